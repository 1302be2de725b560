#include "RipJobSettings.h"

#include <algorithm>
#include <thread>

#include "SettingStore.h"

RipJobSettings RipJobSettingsFrom(const SettingStore& settings) {
    RipJobSettings values;
    values.encoderType = settings.encoderType;
    values.onTheFly = settings.antiCrackle == 0;
    values.tags = TagSettingsFrom(settings);
    values.testAndCopy = settings.testAndCopy != 0;
    values.accurateRipLookup = settings.accurateRipLookup != 0;
    values.accurateRipServer = settings.accurateRipServer;
    values.http = HttpOptionsFromSettings(settings, settings.emailAddress);
    values.namingTemplate = settings.fileFormat;
    values.replayGain = settings.replayGain != 0;
    values.imageMode = settings.imageMode != 0;
    values.writeCue = settings.writeCue != 0;
    values.deemphasis = settings.deemphasis != 0;
    values.encoderThreads = EncoderThreadCount(settings.encoderThreads);
    values.cores = ProcessorCores();
    return values;
}

int EncoderThreadCount(int setting) {
    if (setting <= 0)
        setting = ProcessorCores();
    return std::clamp(setting, 1, kMaxEncoderThreads);
}

int ProcessorCores() {
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}
