#include "RipJobSettings.h"

#include <algorithm>
#include <thread>

#include "EncoderRegistry.h"
#include "SettingStore.h"

RipJobSettings RipJobSettingsFrom(const SettingStore& settings) {
    return RipJobSettingsFrom(settings, settings.encoderType);
}

RipJobSettings RipJobSettingsFrom(const SettingStore& settings, int encoderType) {
    RipJobSettings values;
    values.encoderType = encoderType;
    values.encoder = LoadEncoderSettings(encoderType, settings.Ini());
    values.ripper = LoadRipperSettings(settings.Ini());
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
