// Checks a rip that exists against AccurateRip: each track's copy CRC, its AccurateRip result at
// offset 0 or, with the offset search, at the offset it matches, and the rip log's CRCs when
// Quillow's log lies beside the files. One pass over the audio; the disc's answer is fetched
// first, as a rip fetches it (proxy, time-out, the session's cache).
//
// How a front-end drives it:
//   1. ExistingRip::Open(path) on any thread (it reads the sheet and sniffs files, no audio);
//      show its error sentence as it is when it fails.
//   2. Construct an ExistingRipCheck with it and a snapshot of the settings; Ids() and Url() are
//      known at once (put them in the window's header).
//   3. Call Run() on a worker thread, never the UI thread: it blocks on the network and the
//      decoder. onTrack is called on that worker once per audio track, in disc order, as soon as
//      the track's result is final (a window posts it to the UI thread and fills its row);
//      Percent() may be read from any thread for a progress bar.
//   4. To cancel, set the atomic flag given to Run(); the read stops within one block (about a
//      tenth of a second of audio) and Run() returns kCancelled.
//   5. After Run() returns: Tracks(), Summary(), LookupFailure(); WriteVerifyLog (VerifyLog.h)
//      writes the log beside the rip.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccurateRipIds.h"
#include "ArTally.h"
#include "ExistingRip.h"
#include "HttpClient.h"
#include "OffsetMatch.h"

class DiscChecksummer;

struct ExistingRipCheckSettings {
    HttpOptions http;               // the network settings a rip uses
    std::string accurateRipServer;  // "" is the database's own address
    bool offsetSearch = true;
};

class SettingStore;
// The settings a check reads, from the store: the network settings and server a rip uses. The
// lookup switch of the rips is not read: checking a rip is asking the database.
ExistingRipCheckSettings ExistingRipCheckSettingsFrom(const SettingStore& settings,
                                                      bool offsetSearch);

struct CheckedTrack {
    int number = 0;
    TrackChecksums sums;                // at offset 0: the copy CRC and AccurateRip v1, v2
    OffsetVerdict accurateRip;          // the result, the confidence and the offset it was found at
    std::optional<uint32_t> loggedCrc;  // the rip log's copy CRC of the track, when it has one
    bool CrcDiffersFromLog() const { return loggedCrc && *loggedCrc != sums.crc32; }
};

enum class CheckRun {
    kFinished,
    kCancelled,
    kReadFailed,  // the rip's audio could not be read; ReadFailure() says why
};

struct CheckSummary : ArTally {
    int tracks = 0;
    int differFromLog = 0;
    std::optional<SharedOffset> offset;  // the offset most accurate tracks share
};

class ExistingRipCheck {
public:
    ExistingRipCheck(std::unique_ptr<ExistingRip> rip, ExistingRipCheckSettings settings);

    const ExistingRip& Rip() const { return *rip_; }
    const AccurateRipIds& Ids() const { return ids_; }
    const std::string& Url() const { return url_; }

    // Called on Run()'s thread with each track's result as soon as it is final.
    std::function<void(const CheckedTrack&)> onTrack;
    // Called on Run()'s thread whenever Percent() has grown.
    std::function<void(int percent)> onProgress;

    // See the steps above. Runs once.
    CheckRun Run(const std::atomic<bool>& cancel);

    // 0 .. 100 of the audio read; any thread.
    int Percent() const { return percent_.load(); }

    // After Run(): the audio tracks that were finished, in disc order.
    const std::vector<CheckedTrack>& Tracks() const { return tracks_; }
    CheckSummary Summary() const;
    // The lookup's one-line message when it failed ("" otherwise).
    const std::string& LookupFailure() const { return lookupFailure_; }
    const std::string& ReadFailure() const { return readFailure_; }

private:
    void FinishTracks(const DiscChecksummer& sums, const DiscAnswer& answer);

    std::unique_ptr<ExistingRip> rip_;
    ExistingRipCheckSettings settings_;
    std::vector<RipAudioTrack> audio_;
    AccurateRipIds ids_;
    std::string url_;
    std::atomic<int> percent_{0};
    std::vector<CheckedTrack> tracks_;
    std::string lookupFailure_;
    std::string readFailure_;
};

// "accurate", "accurate (offset 6)", "not accurate", ... with the confidence, as the terminal
// and the verification log show a track's result, in the language of the run.
std::string CheckedTrackText(const OffsetVerdict& verdict);
// The summary line: how many tracks are accurate, at which offset, and with what confidence.
std::string CheckSummaryText(const CheckSummary& summary);
