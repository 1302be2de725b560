#include "RipProgress.h"

#include <algorithm>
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

std::string TrackProgressText(const TrackProgress& track) {
    switch (track.phase) {
        case TrackPhase::kWaiting:
            return Tr("RipProgress", "等待");
        case TrackPhase::kReading:
            return FillArgs(Tr("RipProgress", "正在读取 %1%"), {std::to_string(track.percent)});
        case TrackPhase::kRead:
            return Tr("RipProgress", "已读取");
        case TrackPhase::kEncoding:
            return FillArgs(Tr("RipProgress", "正在编码 %1%"), {std::to_string(track.percent)});
        case TrackPhase::kMeasuring:
            return Tr("RipProgress", "正在测量响度");
        case TrackPhase::kTagging:
            return Tr("RipProgress", "正在写入标签");
        case TrackPhase::kEnded:
            break;
    }
    return TrackOutcomeText(track.outcome);
}

int FilesWritten(const std::vector<TrackProgress>& tracks) {
    return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [](const TrackProgress& t) {
        return t.phase == TrackPhase::kEnded && TrackWritten(t.outcome);
    }));
}

std::string MinutesSeconds(unsigned seconds) {
    return Format("%02u:%02u", seconds / 60, seconds % 60);
}

std::string TimeLine(const CTimeEstimate& estimate) {
    return Tr("RipProgress", "已用时间 ") + MinutesSeconds(estimate.ElapsedSeconds()) +
           Tr("RipProgress", " ; 剩余时间 ") + MinutesSeconds(estimate.RemainingSeconds()) +
           Tr("RipProgress", " ; 估计时间 ") + MinutesSeconds(estimate.EstimatedSeconds());
}

int OverallPercent(double audioSecondsDone, int totalSeconds) {
    if (totalSeconds <= 0)
        return 0;
    return std::clamp(static_cast<int>(audioSecondsDone * 100 / totalSeconds), 0, 100);
}

std::string EncoderLine(int encoder, const EncoderProgress& progress) {
    return FillArgs(Tr("RipProgress", "编码器 %1：音轨 %2  %3%"),
                    {std::to_string(encoder), std::to_string(progress.trackNumber),
                     std::to_string(progress.percent)});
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

std::string StatusChangeText(int kind, int trackNumber, int filesWritten, int fileCount) {
    if (kind == kStatusExtracting)
        return Format(Tr("RipProgress", "正在准备音轨 %d (文件 %d/%d)").c_str(), trackNumber,
                      filesWritten, fileCount);
    return Format(Tr("RipProgress", "文件 %d/%d").c_str(), filesWritten, fileCount);
}

std::string InitialRipCaption() {
    return Tr("RipProgress", "录制音轨");
}

void UpdateRipDisplay(const RipProgressState& state, CTimeEstimate& estimate, RipDisplay& display) {
    const int overall = OverallPercent(state.audioSecondsDone, state.totalSeconds);
    estimate.Update(overall);
    const std::string timeLine = TimeLine(estimate);
    display.speed =
        estimate.ElapsedSeconds() > 0 ? state.audioSecondsDone / estimate.ElapsedSeconds() : 0;
    display.encoderLines.clear();
    for (size_t k = 0; k < state.encoders.size(); ++k)
        display.encoderLines.push_back(EncoderLine(static_cast<int>(k) + 1, state.encoders[k]));

    display.statusKind = state.statusKind;
    display.fileIndex = state.currentIndex + 1;
    display.fileCount = state.trackCount;
    display.tracks = state.tracks;
    display.filesWritten = FilesWritten(state.tracks);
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
                                     track.trackNumber, display.filesWritten, state.trackCount);
            display.statusText =
                Format(Tr("RipProgress", "正在提取音轨 %d 到:").c_str(), track.trackNumber);
            display.stepPercent = state.percentCompleted;
            display.overallPercent = overall;
            display.timeText = timeLine;
            break;
        case kStatusConverting:
            display.caption = Tr("RipProgress", "正在从临时文件转换");
            display.statusText = Tr("RipProgress", "正在从临时文件转换到");
            display.fileText = track.workPath;
            display.stepPercent = state.percentCompleted;
            display.overallPercent = overall;
            display.timeText = timeLine;
            break;
        default:
            // Between reads, or after the last one, encoders may still be at work.
            if (!state.encoders.empty())
                display.caption = Tr("RipProgress", "正在编码");
            display.stepPercent = 0;
            const bool working = state.running || !state.encoders.empty();
            display.overallPercent = working ? overall : 0;
            if (state.running)
                display.statusText =
                    StatusChangeText(kStatusIdle, 0, display.filesWritten, state.trackCount);
            if (working)
                display.timeText = timeLine;
            else
                display.timeText.clear();
            break;
    }
}
