// Image mode of the rip job: the job's tracks as one file of the whole disc, read in one pass,
// with a CUE sheet beside it; and the CUE sheet of a track rip.
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "BuildName.h"
#include "CdRipLibrary.h"
#include "CopyDlg.h"
#include "CopyTrace.h"
#include "CueWriter.h"
#include "DiscInfo.h"
#include "EncodeTrace.h"
#include "Encoder.h"
#include "EncoderRegistry.h"
#include "PublishFile.h"
#include "RipSink.h"
#include "SettingStore.h"
#include "SystemError.h"
#include "TocFlagWords.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

std::string CRipJob::DiscFileName(const std::string& extension) const {
    const TrackRecord& first = tracks_.Record(0);
    const std::string name = ReplaceForFileNames(first.artist + " - " + first.album);
    return FitFileName(name, extension) + "." + extension;
}

std::string CRipJob::ImageRefusal() const {
    const CEncoder* encoder = encoders_.front().get();
    if (!encoder)
        return FormatText(Tr("CopyDlg", "无法创建编码器 (类型 %d)").c_str(), settings_.encoderType);
    const std::string& extension = encoder->GetExtension();
    if (extension != "flac" && extension != "wav")
        return FormatText(
            Tr("RipJob", "整盘映像只能写成 FLAC 或 WAV 文件，不能用编码器 %s").c_str(),
            encoder->GetEncoderName().c_str());
    if (tracks_.GetTrackNumber(0) == 0 && tracks_.GetTrackNumber(1) != 1)
        return Tr("RipJob", "隐藏音轨只能与音轨 1 一起写入整盘映像");
    for (int i = 1; i < tracks_.Count(); ++i) {
        if (tracks_.Record(i).startSector != tracks_.Record(i - 1).endSector + 1)
            return FormatText(
                Tr("RipJob", "整盘映像要求所选音轨在光盘上相连：音轨 %d 与音轨 %d 之间有未选的部分")
                    .c_str(),
                tracks_.GetTrackNumber(i - 1), tracks_.GetTrackNumber(i));
    }
    return {};
}

void CRipJob::RipImage() {
    const int count = tracks_.Count();
    tracks_.SetCurrent(0);
    log_.Open(DiscIdText(tracks_.Record(0).discId));
    for (int i = 0; i < count; ++i)
        log_.RemoveTrack(tracks_.GetTrackNumber(i));
    log_.SetTrack(tracks_.GetTrackNumber(0));
    for (int i = 0; i < count; ++i) {
        LogTrackNotes(i);
    }
    LogEstimatedIds();

    StepResult step = StepResult::kNotStarted;
    const std::string why = ImageRefusal();
    if (!why.empty())
        ReportFailure(0, why);
    else
        step = WriteImage(*encoders_.front());
    SetStatus(kStatusIdle);

    for (int i = 0; i < count; ++i) {
        if (i > 0)
            results_[static_cast<size_t>(i)].finalPath = results_.front().finalPath;
        SetOutcome(i, step);
        SetEnded(i);
        currentTrack_ = i;
        if (onTrackFinished)
            onTrackFinished(i, results_[static_cast<size_t>(i)].outcome);
    }
    finishedPercent_ = 100;
    currentTrack_ = count;
}

CRipJob::StepResult CRipJob::WriteImage(CEncoder& encoder) {
    const int last = tracks_.Count() - 1;
    PendingFile output;
    StepResult result = BeginOutput(0, encoder, output);
    if (result != StepResult::kOk)
        return result;
    const std::string finalPath = results_.front().finalPath;

    if (settings_.testAndCopy) {
        result = TestRead(0, last);
        if (result != StepResult::kOk)
            return result;
    }

    SetStatus(kStatusExtracting);
    if (encoder.InitEncoder(tracks_) != 0)
        return StepResult::kNotStarted;
    PublishTrack(0);
    errno = 0;
    if (encoder.OpenStream(tracks_.WorkPathWithoutExtension(0), kRipSampleRate, kRipChannels) !=
        0) {
        ReportFailure(0, FormatText("编码器无法开始: %s (%s)", finalPath.c_str(),
                                    SystemErrorText(errno).c_str()));
        encoder.DeInitEncoder();
        return StepResult::kNotStarted;
    }
    std::vector<std::optional<TrackChecksums>> sums;
    {
        EncoderSink sink(encoder, &endRead_);
        result = ReadTracks(0, last, sink, "FLAC/WAV", finalPath, sums);
    }
    errno = 0;
    const int closed = encoder.CloseStream();
    const int closeError = errno;
    encoder.DeInitEncoder();
    if (result == StepResult::kOk && closed != 0) {
        ReportFailure(0, FormatText("写入文件失败: %s (%s)", finalPath.c_str(),
                                    SystemErrorText(closeError).c_str()));
        return StepResult::kFailed;
    }
    if (result == StepResult::kOk && endRead_.load() != 0)
        result = StepResult::kAborted;
    if (result != StepResult::kOk)
        return result;
    for (int i = 0; i <= last; ++i) {
        TrackResult& track = results_[static_cast<size_t>(i)];
        track.checksums = sums[static_cast<size_t>(i)];
        if (settings_.testAndCopy)
            CompareTestCrc(i);
    }
    TagImage(encoder, output);
    result = PublishOutput(0, output);
    if (result == StepResult::kOk)
        PublishCue(WithoutExtension(results_.front().finalPath) + ".cue",
                   CueSheetOfJob(FileNameOf(results_.front().finalPath)));
    return result;
}

void CRipJob::TagImage(const CEncoder& encoder, const PendingFile& output) {
    std::vector<const LoudnessMeter*> meters;
    for (const TrackResult& result : results_) {
        if (result.loudness)
            meters.push_back(&*result.loudness);
    }
    if (settings_.replayGain && meters.size() == results_.size())
        albumGain_ = LoudnessMeter::Album(meters);
    TrackTags tags = TagsOf(0, encoder);
    tags.title = tracks_.Record(0).album;
    tags.trackNumber = 0;
    tags.trackGain = albumGain_;
    tags.albumGain = albumGain_;
    std::string why;
    if (WriteTrackTags(output.Path(), TagFormatOf(encoder), tags, settings_.tags, &why) ==
        TagResult::kFailed) {
        const std::string text =
            FormatText("无法写入标签: %s (%s)", results_.front().finalPath.c_str(), why.c_str());
        log_.WriteError(text);
        ShowMessage(text, MessageIcon::Warning);
    }
}

std::string CRipJob::CueSheetOfJob(const std::string& imageFile) const {
    const TrackRecord& first = tracks_.Record(0);
    CueDisc disc;
    disc.performer = first.artist;
    disc.title = first.album;
    disc.imageFile = imageFile;
    disc.catalog = extras_.mcn;
    disc.cddbId = first.discId;
    for (int i = 0; i < tracks_.Count(); ++i) {
        const TrackRecord& record = tracks_.Record(i);
        // The hidden track is no track of the sheet but track 1's INDEX 00.
        if (record.trackNumber == 0)
            continue;
        const bool afterHidden = i > 0 && tracks_.GetTrackNumber(i - 1) == 0;
        CueTrack track;
        track.number = record.trackNumber;
        track.title = record.title;
        track.performer = record.artist;
        track.flags = TocFlagsOf(record.trackNumber);
        if (const auto isrc = extras_.isrc.find(record.trackNumber); isrc != extras_.isrc.end())
            track.isrc = isrc->second;
        if (const auto gap = extras_.pregapSectors.find(record.trackNumber);
            gap != extras_.pregapSectors.end() && !imageFile.empty())
            track.pregap = gap->second;
        if (imageFile.empty()) {
            track.file = FileNameOf(results_[static_cast<size_t>(i)].finalPath);
            if (afterHidden)
                track.pregapFile = FileNameOf(results_[static_cast<size_t>(i) - 1].finalPath);
        } else {
            track.start = static_cast<uint32_t>(record.startSector - first.startSector);
            if (afterHidden)
                track.pregap = track.start;
        }
        disc.tracks.push_back(std::move(track));
    }
    const TrackRecord& last = tracks_.Record(tracks_.Count() - 1);
    disc.dataTrack = DataTrackOfJob(
        static_cast<uint32_t>(imageFile.empty() ? last.startSector : first.startSector));
    return CueSheetText(disc);
}

CueDataTrack CRipJob::DataTrackOfJob(uint32_t fileStart) const {
    const int lastAudio = toc_.LastAudio();
    const size_t count = toc_.tracks.size();
    CueDataTrack data;
    if (lastAudio < 0 || static_cast<size_t>(lastAudio) + 2 != count ||
        toc_.tracks[static_cast<size_t>(lastAudio)].number !=
            tracks_.GetTrackNumber(tracks_.Count() - 1))
        return data;
    const VerifyTrack& track = toc_.tracks.back();
    data.number = track.number;
    data.start = track.start - fileStart;
    if (extras_.leadOut == LeadOutKnowledge::kKnown)
        data.sectors = toc_.leadout - track.start;
    return data;
}

uint8_t CRipJob::TocFlagsOf(int trackNumber) const {
    return trackNumber >= 0 && trackNumber < static_cast<int>(tocFlags_.size())
               ? tocFlags_[static_cast<size_t>(trackNumber)]
               : 0;
}

bool CRipJob::PreEmphasis(int i) const {
    return (TocFlagsOf(tracks_.GetTrackNumber(i)) & TocFlags::kPreEmphasis) != 0;
}

bool CRipJob::Deemphasised(int i) const {
    return settings_.deemphasis && PreEmphasis(i);
}

std::vector<DeemphasisSpan> CRipJob::DeemphasisSpans(int first, int last) {
    std::vector<DeemphasisSpan> spans;
    for (int j = first; j <= last; ++j) {
        const TrackRecord& track = tracks_.Record(j);
        std::optional<LoudnessMeter>* loudness =
            settings_.replayGain ? &results_[static_cast<size_t>(j)].loudness : nullptr;
        spans.push_back(
            {(static_cast<uint64_t>(track.endSector) - track.startSector + 1) * kSamplesPerSector,
             Deemphasised(j), loudness});
    }
    return spans;
}

void CRipJob::LogTrackNotes(int i) {
    LogTrackFlags(i);
    LogPreEmphasis(i);
    LogSilenceInNoFile(i);
}

void CRipJob::LogTrackFlags(int i) {
    const std::string words = TocFlagWords(TocFlagsOf(tracks_.GetTrackNumber(i)));
    if (!words.empty())
        log_.WriteInfo(FormatText(Tr("RipJob", "音轨 %d 的标志 (FLAGS)：%s").c_str(),
                                  tracks_.GetTrackNumber(i), words.c_str()));
}

void CRipJob::LogPreEmphasis(int i) {
    if (Deemphasised(i))
        log_.WriteInfo(
            FormatText(Tr("RipJob", "音轨 %d 以预加重录制 (PRE)：已去加重后写入文件").c_str(),
                       tracks_.GetTrackNumber(i)));
    else if (PreEmphasis(i))
        log_.WriteInfo(FormatText(
            Tr("RipJob", "音轨 %d 以预加重录制 (PRE)：文件保存读出的音频，未去加重").c_str(),
            tracks_.GetTrackNumber(i)));
}

void CRipJob::LogSilenceInNoFile(int i) {
    const TrackRecord& track = tracks_.Record(i);
    uint64_t sectors = 0;
    for (const auto& [first, count] : extras_.sectorsInNoFile) {
        const uint64_t from = std::max<uint64_t>(first, static_cast<uint64_t>(track.startSector));
        const uint64_t to =
            std::min<uint64_t>(uint64_t{first} + count, static_cast<uint64_t>(track.endSector) + 1);
        if (from < to)
            sectors += to - from;
    }
    if (sectors > 0)
        log_.WriteInfo(
            FormatText(Tr("RipJob",
                          "音轨 %d 有 %llu 个扇区是 CUE 文件声明的间隙静音（不在任何数据文件中），"
                          "按数字静音读出")
                           .c_str(),
                       track.trackNumber, static_cast<unsigned long long>(sectors)));
}

void CRipJob::LogEstimatedIds() {
    if (const std::string text = EstimatedIdsText(extras_.leadOut); !text.empty())
        log_.WriteInfo(text);
}

void CRipJob::PublishCue(const std::string& path, const std::string& text) {
    const PublishMode mode =
        existing_ == ExistingFiles::kOverwrite ? PublishMode::kReplace : PublishMode::kNoReplace;
    if (PublishContent(path, text, mode)) {
        cuePath_ = path;
        return;
    }
    const std::string message = FormatText(Tr("RipJob", "无法写入 CUE 文件: %s (%s)").c_str(),
                                           path.c_str(), SystemErrorText(errno).c_str());
    log_.WriteError(message);
    ShowMessage(message, MessageIcon::Warning);
}

void CRipJob::WriteTrackCue() {
    if (!settings_.writeCue || tracks_.Count() == 0)
        return;
    // The sheet names the files without a folder: every track must lie beside it, written.
    const std::string dir = DirectoryPartOf(results_.front().finalPath);
    for (const TrackResult& result : results_) {
        if ((!TrackWritten(result.outcome) && result.outcome != TrackOutcome::kExists) ||
            DirectoryPartOf(result.finalPath) != dir)
            return;
    }
    PublishCue(dir + DiscFileName("cue"), CueSheetOfJob({}));
}
