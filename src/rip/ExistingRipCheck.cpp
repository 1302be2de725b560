/*
 * Checks an opened rip in one pass: the database's answer is fetched first, then the audio is read
 * block by block into a checksummer, and FinishTracks turns the tracks it has completed into
 * results. Run does this on the calling thread and reports through onTrack and onProgress. Only
 * the percentage is atomic, so the results and failure texts are to be read after Run returns.
 * Summary and the text functions work from the stored results.
 */
#include "ExistingRipCheck.h"

#include "AccurateRipSession.h"
#include "DiscChecksums.h"
#include "SettingStore.h"
#include "Translate.h"

namespace {

// Sectors read at a time: a cancel is seen within one such block.
constexpr long kBlockSectors = 64;

}  // namespace

ExistingRipCheckSettings ExistingRipCheckSettingsFrom(const SettingStore& settings,
                                                      bool offsetSearch) {
    ExistingRipCheckSettings values;
    values.http = HttpOptionsFromSettings(settings, settings.emailAddress);
    values.accurateRipServer = settings.accurateRipServer;
    values.offsetSearch = offsetSearch;
    return values;
}

// rip_ is declared before audio_, so it already owns the rip when AudioTracks is called; the
// parameter is empty by then. Without an audio track ids_ and url_ keep their defaults, and Run
// refuses the rip.
ExistingRipCheck::ExistingRipCheck(std::unique_ptr<ExistingRip> rip,
                                   ExistingRipCheckSettings settings)
    : rip_(std::move(rip)), settings_(std::move(settings)), audio_(rip_->AudioTracks()) {
    if (rip_->Toc().FirstAudio() >= 0) {
        ids_ = ComputeAccurateRipIds(rip_->Toc());
        url_ = DbarUrl(AccurateRipServerOf(settings_.accurateRipServer), ids_);
    }
}

CheckRun ExistingRipCheck::Run(const std::atomic<bool>& cancel) {
    if (audio_.empty()) {
        readFailure_ = Tr("ExistingRipCheck", "这份抓轨没有音频音轨");
        return CheckRun::kReadFailed;
    }
    AccurateRipLookup& lookup =
        SessionAccurateRipLookup(settings_.http, settings_.accurateRipServer);
    const DiscAnswer answer = lookup.Fetch(ids_, &cancel);
    // Tested before the answer is looked at, so a cancelled fetch isn't recorded as a lookup
    // failure. A lookup that did fail doesn't end the run: checksums and the comparison with the
    // log need no answer.
    if (cancel.load())
        return CheckRun::kCancelled;
    if (answer.lookup == DiscLookup::kFailed)
        lookupFailure_ = answer.message;

    // Span starts count from the first audio track, not from the disc's start: with tracks at
    // sectors 100 and 1100, the second span begins 1000 sectors in. Whatever lies between two
    // audio tracks is read and added as well, which keeps these positions right.
    const uint32_t first = audio_.front().firstSector;
    const uint32_t end = audio_.back().firstSector + audio_.back().sectors;
    std::vector<DiscTrackSpan> spans;
    for (size_t i = 0; i < audio_.size(); ++i)
        spans.push_back({uint64_t{audio_[i].firstSector - first} * kSamplesPerSector,
                         uint64_t{audio_[i].sectors} * kSamplesPerSector,
                         {i == 0, i + 1 == audio_.size()}});
    DiscChecksummer sums(std::move(spans), settings_.offsetSearch);

    std::vector<int16_t> block(kBlockSectors * ImageSource::kSectorBytes / 2);
    for (uint32_t lba = first; lba < end;) {
        if (cancel.load())
            return CheckRun::kCancelled;
        const long count = std::min<long>(kBlockSectors, end - lba);
        const long read =
            rip_->Source().ReadSectors(lba, count, reinterpret_cast<uint8_t*>(block.data()));
        if (read != count) {
            // Names the first sector that is missing: 5 sectors read of a block at 1000 gives
            // 1005, a negative result gives 1000. Nothing of an incomplete block reaches the
            // checksums.
            readFailure_ = FillArgs(Tr("ExistingRipCheck", "无法读取这份抓轨的第 %1 扇区"),
                                    {std::to_string(read < 0 ? lba : lba + read)});
            return CheckRun::kReadFailed;
        }
        sums.Add(block.data(), static_cast<size_t>(count) * kSamplesPerSector);
        lba += static_cast<uint32_t>(count);
        const int percent = static_cast<int>(uint64_t{lba - first} * 100 / (end - first));
        // onProgress is called only when the whole percent changes: of 10000 sectors, the first
        // block of 64 still gives 0 and stays silent.
        if (percent_.exchange(percent) != percent && onProgress)
            onProgress(percent);
        FinishTracks(sums, answer);
    }
    sums.Finish();
    // Takes up the tracks that only Finish completed.
    FinishTracks(sums, answer);
    return CheckRun::kFinished;
}

// The size of tracks_ is the index of the next track to report, so repeated calls go on where the
// last one stopped and no track is reported twice. The spans were made in the order of audio_, so
// one index serves both.
void ExistingRipCheck::FinishTracks(const DiscChecksummer& sums, const DiscAnswer& answer) {
    while (tracks_.size() < sums.FinishedTracks()) {
        const size_t i = tracks_.size();
        CheckedTrack track;
        track.number = audio_[i].number;
        track.sums = sums.Sums(i).atZero;
        // The answer is matched by the place in the whole table of contents, data tracks included:
        // behind a leading data track, audio track 0 has tocIndex 1.
        track.accurateRip = MatchTrackOffsets(answer, audio_[i].tocIndex, sums.Sums(i));
        if (const auto& log = rip_->RipLog()) {
            if (auto logged = log->tracks.find(track.number); logged != log->tracks.end())
                track.loggedCrc = logged->second.crc;
        }
        tracks_.push_back(track);
        // The reference points into tracks_, which may reallocate when the next track is added; a
        // callback that passes the result to another thread must copy it.
        if (onTrack)
            onTrack(tracks_.back());
    }
}

// Covers the tracks finished so far, so after a cancel or a read failure the totals can be smaller
// than the rip's number of audio tracks.
CheckSummary ExistingRipCheck::Summary() const {
    CheckSummary summary;
    std::vector<OffsetVerdict> verdicts;
    for (const CheckedTrack& t : tracks_) {
        ++summary.tracks;
        summary.Add(t.accurateRip.verdict);
        summary.differFromLog += t.CrcDiffersFromLog() ? 1 : 0;
        verdicts.push_back(t.accurateRip);
    }
    summary.offset = MostSharedOffset(verdicts);
    return summary;
}

std::string CheckedTrackText(const OffsetVerdict& verdict) {
    if (verdict.verdict.result == ArResult::kLookupFailed)
        return Tr("ExistingRipCheck", "查询失败");
    // Only a match away from offset 0 is worded here; an accurate result at 0 takes the common
    // text below.
    if (verdict.verdict.result == ArResult::kAccurate && verdict.offset != 0)
        return FillArgs(
            Tr("ExistingRipCheck", "准确（偏移 %1，可信度 %2）"),
            {std::to_string(verdict.offset), std::to_string(verdict.verdict.confidence)});
    return ArVerdictText(verdict.verdict);
}

std::string CheckSummaryText(const CheckSummary& summary) {
    std::string text =
        FillArgs(Tr("ExistingRipCheck",
                    "共 %1 首音轨：准确 %2 首，不准确 %3 首，数据库中没有 %4 首，未能查询 %5 首"),
                 {std::to_string(summary.tracks), std::to_string(summary.accurate),
                  std::to_string(summary.notAccurate), std::to_string(summary.notInDatabase),
                  std::to_string(summary.lookupFailed)});
    if (summary.offset)
        text += FillArgs(
            Tr("ExistingRipCheck", "；%1 首在偏移 %2 处准确（可信度 %3）"),
            {std::to_string(summary.offset->tracks), std::to_string(summary.offset->offset),
             std::to_string(summary.offset->confidence)});
    if (summary.differFromLog > 0)
        text += FillArgs(Tr("ExistingRipCheck", "；%1 首的 CRC 与抓轨日志不同"),
                         {std::to_string(summary.differFromLog)});
    return text;
}
