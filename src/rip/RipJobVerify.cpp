// The rip job's verification: the disc as AccurateRip and the log see it, the test read of
// "test and copy", the AccurateRip results after the tracks and the rip log beside the files.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "AccurateRipSession.h"
#include "BuildName.h"
#include "CdRipLibrary.h"
#include "CdioRipLibrary.h"
#include "CopyDlg.h"
#include "EncodeTrace.h"
#include "Encoder.h"
#include "LocalTime.h"
#include "MusicBrainzDiscId.h"
#include "RipLog.h"
#include "RipSink.h"
#include "SettingStore.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

const char* ParanoiaModeName(int level) {
    switch (level) {
        case CdioRipLibrary::kParanoiaPlain:
            return "plain reads";
        case CdioRipLibrary::kParanoiaOverlap:
            return "overlapped reads";
        default:
            return "full verification";
    }
}

// The encoder's settings under their setup.ini names.
std::string EncoderSettingsText(const CEncoder& encoder) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "BitRate=%d MinBitRate=%d MaxBitRate=%d SampleRate=%d Mode=%d Version=%d",
                  encoder.m_BitRate, encoder.m_MinBitRate, encoder.m_MaxBitRate,
                  encoder.m_SampleRate, encoder.m_Mode, encoder.m_Version);
    return text;
}

std::string ProgramDateTime() {
    return LocalTimeText("%Y-%m-%d %H:%M:%S");
}

}  // namespace

void CRipJob::TakeDisc() {
    toc_ = VerifyToc{};
    // Reading the disc's track list may have visited the other drives, which drops the library's
    // copy of the TOC: read it again then.
    if (cd_.GetNumTocEntries() == 0)
        cd_.ReadToc();
    const int count = cd_.GetNumTocEntries();
    std::vector<CdRipTocEntry> entries;
    tocFlags_.fill(0);
    for (int e = 0; e < count; ++e) {
        const CdRipTocEntry entry = cd_.GetTocEntry(e);
        entries.push_back(entry);
        if (entry.trackNumber < tocFlags_.size())
            tocFlags_[entry.trackNumber] = entry.flags;
        toc_.tracks.push_back(
            {entry.trackNumber, entry.startSector, (entry.flags & TocFlags::kDataTrack) != 0});
    }
    toc_.leadout = cd_.GetTocEntry(count).startSector;
    musicBrainzDiscId_ = MusicBrainzDiscId(MusicBrainzTocOf(entries, toc_.leadout));
    extras_ = cd_.GetDiscExtras();

    arIds_.reset();
    arUrl_.clear();
    if (toc_.FirstAudio() >= 0) {
        arIds_ = ComputeAccurateRipIds(toc_);
        arUrl_ = DbarUrl(AccurateRipServerOf(settings_.accurateRipServer), *arIds_);
    }
    const std::string path = cd_.GetActiveDrivePath();
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        imagePath_ = path;
        drive_.clear();
    } else {
        DriveParams params{};
        cd_.GetDriveParams(&params);
        drive_ = params.name;
        imagePath_.clear();
    }
}

int CRipJob::TocIndex(int i) const {
    const int number = tracks_.GetTrackNumber(i);
    for (size_t e = 0; e < toc_.tracks.size(); ++e) {
        if (toc_.tracks[e].number == number && !toc_.tracks[e].data)
            return static_cast<int>(e);
    }
    return -1;
}

std::optional<TrackChecksums> CRipJob::Checksums(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return {};
    return results_[static_cast<size_t>(i)].checksums;
}

std::optional<uint32_t> CRipJob::TestCrc(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return {};
    return results_[static_cast<size_t>(i)].testCrc;
}

std::string CRipJob::AccurateRipFailure() const {
    std::lock_guard<std::mutex> lock(verdictMutex_);
    return arFailure_;
}

std::optional<ArVerdict> CRipJob::AccurateRip(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return {};
    std::lock_guard<std::mutex> lock(verdictMutex_);
    return results_[static_cast<size_t>(i)].accurateRip;
}

CRipJob::StepResult CRipJob::TestRead(int first, int last) {
    SetStatus(kStatusExtracting);
    PublishTrack(first);
    DiscardSink sink;
    std::vector<std::optional<TrackChecksums>> sums;
    const StepResult result = ReadTracks(first, last, sink, Tr("RipJobVerify", "测试").c_str(),
                                         Tr("RipJobVerify", "（不写入）"), sums);
    for (size_t k = 0; k < sums.size(); ++k) {
        if (sums[k])
            results_[static_cast<size_t>(first) + k].testCrc = sums[k]->crc32;
    }
    return result;
}

void CRipJob::CompareTestCrc(int i) {
    TrackResult& result = results_[static_cast<size_t>(i)];
    if (!result.testCrc || !result.checksums || *result.testCrc == result.checksums->crc32)
        return;
    result.testDiffers = true;
    result.error =
        FormatText(Tr("RipJobVerify", "测试读取的 CRC %08X 与复制的 CRC %08X 不同").c_str(),
                   *result.testCrc, result.checksums->crc32);
    log_.WriteError(result.error);
}

void CRipJob::VerifyTracks(bool wait) {
    if (!arIds_ || !settings_.accurateRipLookup)
        return;
    auto waiting = [this](const TrackResult& r, int i) {
        return TrackWritten(r.outcome) && r.checksums && !r.accurateRip && TocIndex(i) >= 0;
    };
    bool any = false;
    for (size_t i = 0; i < results_.size(); ++i)
        any = any || waiting(results_[i], static_cast<int>(i));
    if (!any)
        return;
    if (!arAnswer_) {
        if (!arPending_.valid()) {
            AccurateRipLookup& lookup =
                SessionAccurateRipLookup(settings_.http, settings_.accurateRipServer);
            arPending_ = std::async(std::launch::async, [this, &lookup, ids = *arIds_] {
                return lookup.Fetch(ids, &stopRequested_);
            });
        }
        if (!wait && arPending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        arAnswer_ = arPending_.get();
        // Said once for the rip; the detail goes to the status log and the rip log.
        if (arAnswer_->lookup == DiscLookup::kFailed) {
            log_.WriteError("AccurateRip: " + arAnswer_->reason);
            std::lock_guard<std::mutex> lock(verdictMutex_);
            arFailure_ = arAnswer_->message;
        }
    }
    for (size_t i = 0; i < results_.size(); ++i) {
        TrackResult& r = results_[i];
        if (!waiting(r, static_cast<int>(i)))
            continue;
        ArVerdict verdict = MatchTrack(*arAnswer_, TocIndex(static_cast<int>(i)),
                                       r.checksums->accurateRipV1, r.checksums->accurateRipV2);
        // Sectors that were not read correctly leave no proof, whatever the sums say.
        if (verdict.result == ArResult::kAccurate && r.outcome == TrackOutcome::kDamaged) {
            verdict.result = ArResult::kNotAccurate;
            verdict.reason = Tr("RipJobVerify", "音轨有未能正确读取的部分");
        }
        {
            std::lock_guard<std::mutex> lock(verdictMutex_);
            r.accurateRip = verdict;
        }
        if (onTrackVerified)
            onTrackVerified(static_cast<int>(i));
    }
}

void CRipJob::PublishRipLog() {
    int first = -1;
    for (size_t i = 0; i < results_.size() && first < 0; ++i) {
        if (TrackWritten(results_[i].outcome))
            first = static_cast<int>(i);
    }
    if (first < 0)
        return;

    RipLogData data;
    data.programVersion = QUILLOW_VERSION;
    data.date = ProgramDateTime();
    data.drive = drive_;
    data.imagePath = imagePath_;
    if (const auto* cdio = dynamic_cast<const CdioRipLibrary*>(&cd_)) {
        data.readOffset = cdio->ReadOffset();
        data.paranoiaMode = ParanoiaModeName(cdio->ParanoiaLevel());
    }
    data.testAndCopy = settings_.testAndCopy;
    if (const CEncoder* encoder = encoders_[static_cast<size_t>(first)].get()) {
        data.encoder = encoder->GetEncoderName();
        data.encoderSettings = EncoderSettingsText(*encoder);
    }
    data.namingTemplate = settings_.namingTemplate;
    data.toc = toc_;
    data.musicBrainzDiscId = musicBrainzDiscId_;
    data.mcn = extras_.mcn;
    data.accurateRipIds = arIds_;
    data.accurateRipUrl = arUrl_;
    for (size_t i = 0; i < results_.size(); ++i) {
        const TrackResult& r = results_[i];
        RipLogTrack track;
        track.number = tracks_.GetTrackNumber(static_cast<int>(i));
        if (TrackWritten(r.outcome))
            track.fileName = std::filesystem::path(r.finalPath).filename().string();
        track.checksums = r.checksums.value_or(TrackChecksums{});
        track.testCrc = r.testCrc;
        track.accurateRip = r.accurateRip;
        for (const SectorRange& range : r.damage)
            track.damagedSectors.emplace_back(range.first, range.last);
        track.status = TrackOutcomeName(r.outcome);
        if (const auto isrc = extras_.isrc.find(track.number); isrc != extras_.isrc.end())
            track.isrc = isrc->second;
        track.preEmphasis = PreEmphasis(static_cast<int>(i));
        track.deemphasised = Deemphasised(static_cast<int>(i));
        data.tracks.push_back(std::move(track));
    }

    const TrackRecord& record = tracks_.Record(first);
    const std::string name =
        FitFileName(ReplaceForFileNames(record.artist + " - " + record.album), "log");
    const std::string dir = tracks_.GetTargetDir(first);
    const std::string text = FormatRipLog(data);
    // A log of an earlier rip stays; this one gets the next free number.
    for (int n = 1; n < 100; ++n) {
        const std::string path =
            dir + name + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".log";
        if (PublishContent(path, text, PublishMode::kNoReplace)) {
            ripLogPath_ = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    // The tracks stand without it; the person learns why it is missing.
    const std::string message = FormatText(Tr("RipJobVerify", "无法写入抓取日志: %s (%s)").c_str(),
                                           dir.c_str(), SystemErrorText(errno).c_str());
    log_.WriteError(message);
    ShowMessage(message, MessageIcon::Error);
}
