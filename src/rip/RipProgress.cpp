#include "RipProgress.h"

#include <cstdio>
#include <vector>

#include "TrackRecord.h"
#include "Translate.h"

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Byte offsets at which the code points of `text` start.
std::vector<size_t> CodePointStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    return starts;
}

}  // namespace

std::string MinutesSeconds(unsigned seconds) {
    return Format("%02u:%02u", seconds / 60, seconds % 60);
}

std::string TimeLine(const CTimeEstimate& estimate) {
    return Tr("RipProgress", "已用时间 ") + MinutesSeconds(estimate.ElapsedSeconds()) +
           Tr("RipProgress", " ; 剩余时间 ") + MinutesSeconds(estimate.RemainingSeconds()) +
           Tr("RipProgress", " ; 估计时间 ") + MinutesSeconds(estimate.EstimatedSeconds());
}

int OverallPercent(int overallPercentBase, int lengthSeconds, int percentCompleted,
                   int totalSeconds) {
    if (totalSeconds <= 0)
        return overallPercentBase;
    return overallPercentBase + lengthSeconds * percentCompleted / totalSeconds;
}

std::string ShortenFileText(const std::string& text) {
    constexpr size_t kLongest = 65;
    constexpr size_t kTail = 60;
    const std::vector<size_t> starts = CodePointStarts(text);
    if (starts.size() <= kLongest)
        return text;
    size_t headChars = 2;
    for (size_t c = 0; c < starts.size(); ++c) {
        if (text[starts[c]] == ':') {
            headChars = c + 2;
            break;
        }
    }
    const size_t headEnd = headChars < starts.size() ? starts[headChars] : text.size();
    const size_t tailStart = starts[starts.size() - kTail];
    return text.substr(0, headEnd) + " ... " + text.substr(tailStart);
}

std::string StatusChangeText(int kind, int trackNumber, int fileIndex, int fileCount) {
    if (kind == kStatusExtracting)
        return Format(Tr("RipProgress", "正在准备音轨 %d (文件 %d/%d)").c_str(), trackNumber,
                      fileIndex, fileCount);
    return Format(Tr("RipProgress", "文件 %d/%d").c_str(), fileIndex, fileCount);
}

std::string InitialRipCaption() {
    return Tr("RipProgress", "录制音轨");
}

void UpdateRipDisplay(const RipProgressState& state, CTimeEstimate& estimate, RipDisplay& display) {
    estimate.Update(state.percentCompleted);
    const std::string timeLine = TimeLine(estimate);

    display.statusKind = state.statusKind;
    display.fileIndex = state.currentIndex + 1;
    display.fileCount = state.trackCount;
    display.elapsedSeconds = estimate.ElapsedSeconds();
    display.remainingSeconds = estimate.RemainingSeconds();
    display.estimatedSeconds = estimate.EstimatedSeconds();
    display.caption.clear();

    static const TrackRecord kNoTrack;
    const TrackRecord& track = state.track ? *state.track : kNoTrack;
    display.trackNumber = track.trackNumber;

    switch (state.statusKind) {
        case kStatusExtracting:
            display.fileText = track.outputPath;
            display.caption = Format(Tr("RipProgress", "正在提取音轨 %d (文件 %d/%d)").c_str(),
                                     track.trackNumber, state.currentIndex + 1, state.trackCount);
            display.statusText =
                Format(Tr("RipProgress", "正在提取音轨 %d 到:").c_str(), track.trackNumber);
            display.stepPercent = state.percentCompleted;
            display.overallPercent = OverallPercent(state.overallPercentBase, track.lengthSeconds,
                                                    state.percentCompleted, state.totalSeconds);
            display.timeText = timeLine;
            break;
        case kStatusConverting:
            display.caption = Tr("RipProgress", "正在从临时文件转换");
            display.statusText = Tr("RipProgress", "正在从临时文件转换到");
            display.fileText = track.workPath;
            display.stepPercent = state.percentCompleted;
            display.overallPercent = 0;
            display.timeText = timeLine;
            break;
        default:
            display.stepPercent = 0;
            display.overallPercent = 0;
            display.timeText.clear();
            break;
    }
}
