// The rip job: converts a list of tracks into output files on a worker thread. Each track goes
// through the same stages, each in a file of its own: the output planner names every file before
// the first read (RipJobPlan.cpp); the reader reads the track with its checksums, de-emphasis and
// loudness (RipJobRead.cpp); a pool of encoders encodes it, streamed or from a temporary WAV file
// (RipJobEncode.cpp, coordinated by RipJobTracks.cpp); the publisher tags it and gives it its
// final name (RipJobPublish.cpp); the verifier checks it against AccurateRip and writes the rip
// log (RipJobVerify.cpp). A rip with one encoder is the pool of one; an image is one output that
// spans the tracks, checksummed at their boundaries (RipJobImage.cpp). The results are the same
// whatever the number of encoders. A failure or Stop ends the job after the current track;
// finished tracks stay. What the job shows is built in RipJobDisplay.cpp.
//
// Every output is written under a hidden temporary name in its folder and renamed to its final
// name only when the track is complete, so a Stop, a failure or a crash never leaves a half file
// under a final name and never touches a file of an earlier rip. Within one job no two tracks get
// the same file: a later duplicate is numbered " (2)", " (3)". A file that already exists from an
// earlier rip is skipped, replaced or kept beside a numbered new one, as the owner chose.
//
// Every track is checksummed as it is read (the copy CRC, AccurateRip v1 and v2, the peak); with
// "test and copy" it is read twice and the CRCs compared. Its loudness is measured as it is read
// too, and its file tagged with its ReplayGain. Once the first track is written the job asks the
// AccurateRip database for the disc on a thread of its own, so reading goes on meanwhile; each
// written track gets its result as soon as both its checksums and the answer are there (a failed
// lookup never fails a track). The album's gain is known only after the last track: once every
// track of the job is written, each file gets the album values as well, by way of a tagged copy
// that replaces it in one step (a file is never left half-tagged). A job that stops or fails
// early leaves its files with their track values only. After the last track the job publishes
// the rip log beside the files.
//
// The job knows no window. The GUI dialog and the CLI create it, start it, draw the snapshots
// UpdateDisplay gives them and call Cancel when the person stops or when the worker reports that
// it has finished. Messages the worker shows go through the UserNotifier.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AccurateRipIds.h"
#include "AccurateRipMatch.h"
#include "CdRipLibrary.h"
#include "Deemphasis.h"
#include "HttpClient.h"
#include "OutputSpace.h"
#include "PublishFile.h"
#include "ReplayGain.h"
#include "RipJobSettings.h"
#include "RipProgress.h"
#include "RipSink.h"
#include "RipStatusLog.h"
#include "TimeEstimate.h"
#include "TrackChecksums.h"
#include "TrackOutcome.h"
#include "TrackRecordList.h"
#include "TrackTagger.h"

class CdRipLibrary;
class CEncoder;
class EncoderPool;
class SettingStore;
class RipSampleSink;
struct CueDataTrack;

// Sectors first .. last (inclusive) that came from the drive uncorrected.
struct SectorRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

// How many sectors the ranges hold.
long SectorCount(const std::vector<SectorRange>& ranges);
// The ranges as "1000-1002, 1500".
std::string SectorRangesText(const std::vector<SectorRange>& ranges);

class CRipJob {
public:
    using EncoderFactory = std::function<std::unique_ptr<CEncoder>()>;

    // Takes the job's settings from the store (on the caller's thread). Tracks are added before
    // Start.
    explicit CRipJob(CdRipLibrary& cd);
    CRipJob(CdRipLibrary& cd, const RipJobSettings& settings);
    ~CRipJob();
    CRipJob(const CRipJob&) = delete;
    CRipJob& operator=(const CRipJob&) = delete;

    // Appends a copy of `record` and adds its length to the job's total.
    void AddTrack(const TrackRecord& record);
    int TrackCount() const { return tracks_.Count(); }
    const TrackRecordList& Tracks() const { return tracks_; }
    // The output folders' file systems that cannot hold what the job plans to write.
    std::vector<SpaceShortfall> SpaceShortfalls() const {
        return FindSpaceShortfalls(settings_, tracks_);
    }
    int TotalSeconds() const { return totalSeconds_; }

    // Creates the encoder of each track; by default CreateEncoder with the job's encoder type.
    // Set before Start.
    void SetEncoderFactory(EncoderFactory factory) { encoderFactory_ = std::move(factory); }
    void SetOnTheFlyAllowed(bool allowed) { settings_.onTheFly = allowed; }
    bool OnTheFlyAllowed() const { return settings_.onTheFly; }
    // What to do with files that exist already; kSkip unless set. Set before Start.
    void SetExistingFiles(ExistingFiles policy) { existing_ = policy; }

    // The tracks whose file exists already, by index; names the files first (creating the
    // encoders), so call it after the last AddTrack and after SetEncoderFactory.
    std::vector<int> ExistingTargets();

    // Called on the worker thread: a status change that wants a display update at once (the new
    // kind and the track's index), a track that has ended (its index and outcome), a track whose
    // AccurateRip result is known (AccurateRip(index) has it from then on), and the end of the
    // worker (the owner then calls Cancel from its own thread). Set before Start.
    std::function<void(int kind, int index)> onStatusChanged;
    std::function<void(int index, TrackOutcome outcome)> onTrackFinished;
    std::function<void(int index)> onTrackVerified;
    std::function<void()> onWorkerFinished;

    // Starts the worker. False when there is no track or a worker already ran.
    bool Start();
    // Asks the worker to stop after the current chunk; returns at once. Any thread.
    void RequestStop();
    // Stop, wait for the worker to finish its track (clean-up included), then one last display
    // update with the idle status, which clears texts and bars. `whileWaiting`, when given, runs
    // every 50 ms of the wait, so a UI thread can keep answering the worker's message boxes.
    RipDisplay Cancel(const std::function<void()>& whileWaiting = {});
    // Waits up to `ms` milliseconds for the worker to finish; true when it has.
    bool WaitFinished(int ms);
    bool Finished() const;

    // The display update (UI thread): updates the job's time estimate with the audio done so far
    // and rebuilds the snapshot.
    RipDisplay UpdateDisplay();

    // After the job (or, for one track, once onTrackFinished reported it): how each track ended,
    // the file it produced or would have produced, the uncorrected sectors of a damaged track
    // and what went wrong with a failed one (with the system's reason).
    TrackOutcome Outcome(int i) const;
    std::string ResultPath(int i) const;
    std::vector<SectorRange> DamagedSectors(int i) const;
    std::string ErrorText(int i) const;
    // The status log of the job's disc.
    std::string StatusLogPath() const;

    // Verification, after the job: the checksums of a track that was read whole (after the
    // second read of "test and copy"), the CRC of its test read, and its AccurateRip result
    // (absent when the lookup was off or the track was not read whole).
    std::optional<TrackChecksums> Checksums(int i) const;
    std::optional<uint32_t> TestCrc(int i) const;
    std::optional<ArVerdict> AccurateRip(int i) const;
    // Why the AccurateRip lookup failed, as the one line the rip shows (its tracks are then "not
    // checked"); "" when it did not fail. Set before the first onTrackVerified it concerns.
    std::string AccurateRipFailure() const;
    // ReplayGain, after the job: a track's own (absent when off or not measured) and the album's
    // (absent unless every track of the job was written).
    std::optional<GainAndPeak> TrackGain(int i) const;
    std::optional<GainAndPeak> AlbumGain() const { return albumGain_; }
    // The disc's AccurateRip ids and the URL of its answer (absent when the disc has no audio
    // track), and the rip log the job published ("" when it wrote none).
    std::optional<AccurateRipIds> AccurateRipDiscIds() const { return arIds_; }
    std::string AccurateRipUrl() const { return arUrl_; }
    std::string RipLogPath() const { return ripLogPath_; }
    // Whether the disc marks track i as recorded with pre-emphasis (its files keep it as read).
    bool PreEmphasis(int i) const;
    // Whether track i's file holds its audio de-emphasised (pre-emphasis and the setting); its
    // checksums stay those of the audio as read.
    bool Deemphasised(int i) const;
    // The CUE sheet the job published (image mode, or track rips with writeCue); "" when none.
    std::string CuePath() const { return cuePath_; }
    bool StopRequested() const { return stopRequested_.load(); }

    // The share of the job's length, in whole percent per track, of the tracks the worker is done
    // with.
    int FinishedPercent() const { return finishedPercent_.load(); }

    // For tests: the most ring slots in use during the last on-the-fly step.
    int LastRingHighWater() const { return lastRingHighWater_.load(); }

private:
    // The worker writes these, the display reads them: the track the worker is at (reading, or
    // waiting for its encoder), how much of the range being read is read, and the job's share
    // of the tracks the worker is done with.
    std::atomic<int> currentTrack_{0};
    std::atomic<int> stepPercent_{0};
    std::atomic<int> finishedPercent_{0};
    // The read must end at the next chunk: the person stopped, or a track failed. The encoders
    // of the tracks read so far each have their own flag (EncodeTask::abort).
    std::atomic<int> endRead_{0};

    // How a step of a track ended.
    enum class StepResult {
        kOk,
        kFailed,      // a step failed after output was begun
        kNotStarted,  // failed before any output
        kAborted,     // Stop
        kExists,      // the file exists and is not to be replaced
    };

    // One track of a rip with several encoders, from its read until it is reported.
    struct EncodeTask {
        std::atomic<bool> started{false};   // the reader got to it
        std::atomic<bool> encoding{false};  // an encoder works on it now
        std::atomic<bool> done{false};      // nothing runs for it any more; step, failure set
        std::atomic<int> abort{0};          // its encoder stops at the next block
        StepResult step = StepResult::kNotStarted;
        std::string failure;   // what went wrong on the encoder's side, reported in order
        std::string path;      // the final file, named for the encoder's side
        PendingFile output;    // the encoder's file until it is published
        PendingFile wav;       // the samples of a track that waits for an encoder
        PendingFile overflow;  // on the fly: what the ring could not hold
        std::unique_ptr<EncoderSink> sink;  // on the fly: the ring and its encoder thread
        // With one encoder this track would have streamed, so an encoder failure would have
        // ended its read: the report makes it look so (no "completed" line, no checksums).
        bool wouldStream = false;
        bool refusedAudio = false;  // its encoder refused audio after the whole track was read
        bool notOpened = false;     // its encoder's stream never opened, after the read
        // With ReplayGain, unless de-emphasised: measured on the encoders' side, as a streamed
        // track's samples pass or from a waiting track's WAV file after its encoding; the
        // track's result takes it when it is reported.
        std::optional<LoudnessMeter> loudness;
    };

    struct TrackResult {
        TrackOutcome outcome = TrackOutcome::kSkipped;
        std::string finalPath;
        std::vector<SectorRange> damage;
        std::string error;
        std::optional<TrackChecksums> checksums;
        std::optional<uint32_t> testCrc;
        std::optional<ArVerdict> accurateRip;
        bool testDiffers = false;               // the test read's CRC is not the copy's
        std::optional<LoudnessMeter> loudness;  // with ReplayGain on, once the track was read
    };

    void RipFunc();
    // Track rips: the reader reads the tracks in order while a pool of `threads` encoders
    // encodes them; each track is reported (tags, publishing, outcome) in order.
    void RipTracks(int threads);
    // The reader's part of track i: the checks, then the track streamed to a free encoder (on
    // the fly) or into a temporary WAV file that waits for one.
    void ReadForEncoder(int i, EncoderPool& pool);
    // Several encoders: track i's loudness is measured by its encoder, which spreads that work
    // over the encoders instead of loading the reader. A de-emphasised track keeps the reader's
    // measurement of the filtered audio.
    bool LoudnessOnEncoderSide(int i) const;
    StepResult StreamTrack(int i, CEncoder& encoder, EncoderPool& pool);
    StepResult SpillTrack(int i, CEncoder& encoder, EncoderPool& pool, bool onTheFly);
    // The encoder's side (a pool thread): the end of a streamed track, a waiting WAV file, and
    // that file's loudness, measured once no track waits for an encoder.
    void FinishStream(int i, StepResult readResult);
    void EncodeSpilled(int i, EncoderPool& pool);
    void MeasureSpilled(int i);
    // Track i's encoding has ended with `step`; a failure stops the reader and every later
    // track, as one encoder's failure ends a one-encoder job after its track.
    void EndTask(int i, StepResult step, std::string failure);
    // EndTask for a track whose encoding ended before any Stop: its step stands.
    void CloseTask(int i, StepResult step, std::string failure);
    // Reports the tracks that have ended, in order, up to the first one still running; `wait`
    // waits for every track the reader started.
    void ReportTasks(bool wait);
    void ReportTask(int i);
    void ReportTaskLines(int i);
    // A track after the first failed one: dropped, or failed with its own message.
    void ReportTaskAfterFailure(int i);
    // The encoders of tracks from `first` on stop at their next block.
    void StopTasksFrom(int first);
    // Track i failed: the reader and the encoders of the tracks after it stop, and those tracks
    // count as never ripped, as after a failure with one encoder.
    void FailFrom(int i);
    // How much of the job's audio is encoded, in seconds of audio (display).
    double AudioSecondsDone(int statusKind, int percent, int current);
    // How much of track i is encoded, in percent (tasksMutex held).
    int EncodedPercent(int i) const;
    // The status log's notes on track i before it is read: its flags, its pre-emphasis and its
    // gap silence.
    void LogTrackNotes(int i);
    // The status log's note of track i's flags (DCP, 4CH, PRE, SCMS), when it has some.
    void LogTrackFlags(int i);
    // The status log's note that track i was recorded with pre-emphasis, when it was.
    void LogPreEmphasis(int i);
    // The status log's note that part of track i is gap silence a cue sheet declares and no
    // file holds (read as digital silence), when it is.
    void LogSilenceInNoFile(int i);
    // The status log's note that the disc's ids are estimated (an enhanced CD image whose data
    // track holds no data), when they are.
    void LogEstimatedIds();
    // Tracks first .. last in read order, marked where their audio is to be de-emphasised (and
    // then measured for ReplayGain as filtered).
    std::vector<DeemphasisSpan> DeemphasisSpans(int first, int last);
    // Track i's outcome from how its steps ended; a failure ends the job.
    void SetOutcome(int i, StepResult step);
    // Track i is done: its share joins the overall progress and the job moves to the next track.
    void FinishTrackStep(int i);
    // Reads track i into `wav`, a private temporary WAV file in the track's folder; the status
    // log names `shownPath` (the WAV file when empty).
    StepResult ReadTrackToWav(int i, PendingFile& wav, const char* format,
                              const std::string& shownPath);
    // The one read loop: the track's sectors from the drive into `sink`, with the status log's
    // lines, the damaged ranges and the read errors.
    // `sums` gets the checksums of a track that was read whole.
    StepResult ReadTrack(int i, RipSampleSink& sink, const char* format, const std::string& path,
                         std::optional<TrackChecksums>& sums);
    // Tracks first .. last (consecutive on the disc) in one read into `sink`; each track's
    // checksums, loudness and damaged ranges are taken at its boundaries. `sums` gets one entry
    // per track, each set when the whole range was read.
    StepResult ReadTracks(int first, int last, RipSampleSink& sink, const char* format,
                          const std::string& path,
                          std::vector<std::optional<TrackChecksums>>& sums);
    // Puts the part of `range` that lies in each of tracks first .. last to its damage.
    void AddDamage(int first, int last, SectorRange range);
    // Image mode: every track of the job in one read into one file of the whole disc, its CUE
    // sheet beside it; each track gets its checksums and outcome as in a track rip.
    void RipImage();
    // Why image mode cannot rip this job ("" when it can).
    std::string ImageRefusal() const;
    // The image's read, encoding, tags and publishing, and its CUE sheet.
    StepResult WriteImage(CEncoder& encoder);
    // The image's tags: the album's, with the album's ReplayGain for track and album.
    void TagImage(const CEncoder& encoder, const PendingFile& output);
    // "artist - album.<extension>", fit for a file name: the image's and the sheet's name.
    std::string DiscFileName(const std::string& extension) const;
    // The CUE sheet of the job's tracks; `imageFile` is "" for track rips.
    std::string CueSheetOfJob(const std::string& imageFile) const;
    // The enhanced CD's data track for the job's sheet, counted from `fileStart` (the disc sector
    // the sheet's last FILE starts at), when the job ends with the last audio track before it.
    CueDataTrack DataTrackOfJob(uint32_t fileStart) const;
    // The TOC's flags of a track (TocFlags); 0 when it has none.
    uint8_t TocFlagsOf(int trackNumber) const;
    // Publishes a sheet beside the files; a failure is reported and leaves the audio alone.
    void PublishCue(const std::string& path, const std::string& text);
    // Track rips with writeCue: the sheet beside the tracks' files, once every track is written.
    void WriteTrackCue();
    // The test read of "test and copy": the sectors of tracks first .. last into nothing but
    // their checksums.
    StepResult TestRead(int first, int last);
    // The comparison after the copy read; a difference is damage.
    void CompareTestCrc(int i);
    // Where track i lies in the disc's TOC; -1 when it is not there.
    int TocIndex(int i) const;
    // The AccurateRip result of every written track that has none yet. Starts the lookup when
    // the first written track needs it; `wait` waits for its answer, else tracks whose answer
    // has not come yet stay for a later call.
    void VerifyTracks(bool wait);
    // After the tracks: the rip log beside the files.
    void PublishRipLog();
    // The release's cover file (cover.jpg) in each folder the job wrote into.
    void PublishCover();
    // Encodes the temporary WAV file into the encoder's output.
    // Where EncodeWav failed.
    enum class EncodeStage { kOpen, kEncode, kClose };
    // The encoder's InitEncoder has run. Sets `percent` as it goes; a failure's text goes to
    // `failure` for the caller to report, and where it happened to `stage`.
    StepResult EncodeWav(CEncoder& encoder, const std::string& wavPath, const std::string& name,
                         const std::string& finalPath, const std::atomic<int>& abort,
                         std::atomic<int>& percent, std::string& failure, EncodeStage& stage);
    // Measures the loudness of a temporary WAV file into `meter`; a failure's text goes to
    // `failure`.
    static StepResult MeasureWav(const std::string& wavPath, LoudnessMeter& meter,
                                 std::string& failure);
    // The tags of track i as its encoder's file carries them (the album gain not yet known).
    TrackTags TagsOf(int i, const CEncoder& encoder) const;
    void TagOutput(int i, CEncoder& encoder, const PendingFile& output);
    // After the tracks: the album's ReplayGain into every file of the job.
    void WriteAlbumGain();
    // Writes `tags` into the published file of track i: in place where they fit its padding,
    // else into a copy that replaces it. False on failure, with `why` set.
    bool RetagPublished(int i, const TrackTags& tags, std::string& why);
    StepResult PublishOutput(int i, PendingFile& output);

    // Names every track's final file: the encoder's extension, duplicates of the job numbered.
    void PlanOutputs();
    // The disc's TOC, ids and drive for verification and the log (at Start, caller's thread).
    void TakeDisc();
    std::string PlannedPath(int i) const;
    // Gives track i the first numbered name that no other track uses and no file has.
    void RenumberOutput(int i, bool avoidExisting);
    bool PathTaken(int i, const std::string& path, bool avoidExisting) const;
    // Whether the final file of track i may be written: kExists, kNotStarted (a folder stands
    // in the way) or kOk (perhaps under a new number).
    StepResult CheckTarget(int i);
    // CheckTarget, then track i's folder and its temporary output file, which `encoder` writes.
    StepResult BeginOutput(int i, CEncoder& encoder, PendingFile& output);

    void SetStatus(int kind);
    // Where track i is now, for the display; SetEnded gives a track its last phase.
    void SetPhase(int i, TrackPhase phase);
    void SetEnded(int i);
    // Track i's row shows it read from its start.
    void StartReading(int i);
    // The files written so far; the status text says so once the tracks have ended.
    int FilesWrittenNow();
    void ShowFilesWritten();
    // Every track's row for the display (tasksMutex held).
    std::vector<TrackProgress> TrackProgressOfJob() const;
    // Copies track i for the display, which must not read records the worker is changing.
    void PublishTrack(int i);
    // A failure of track i: the message, the status log's line and the track's error text.
    void ReportFailure(int i, const std::string& text);
    void ReportReadFailure(int i, const char* what);
    void SignalFinished();
    // What the system says about an error number; `otherwise` when it said nothing.
    static std::string Reason(int error, const char* otherwise);
    // The encoders at work, for the display (statusLock held).
    std::vector<EncoderProgress> EncoderProgressOfTasks();

    // The order of these members follows the job's record.
    int statusKind_ = kStatusIdle;
    CTimeEstimate timeEstimate_;  // the whole job's, from Start
    RipJobSettings settings_;
    ExistingFiles existing_ = ExistingFiles::kSkip;
    std::mutex statusLock_;
    std::thread workerThread_;
    mutable std::mutex finishedMutex_;
    std::condition_variable finishedEvent_;
    bool finished_ = false;
    bool started_ = false;
    bool planned_ = false;
    TrackRecordList tracks_;
    int totalSeconds_ = 0;
    RipDisplay display_;
    TrackRecord displayTrack_;  // the current track as the display sees it (statusLock)

    CdRipLibrary& cd_;
    EncoderFactory encoderFactory_;
    std::vector<std::unique_ptr<CEncoder>> encoders_;  // per track, made by PlanOutputs
    std::atomic<bool> stopRequested_{false};
    // Per track; the worker writes an entry before onTrackFinished, others read it after.
    std::vector<TrackResult> results_;
    RipStatusLog log_;
    std::atomic<int> lastRingHighWater_{0};
    // The disc as verification sees it, taken at Start.
    VerifyToc toc_;
    std::optional<AccurateRipIds> arIds_;
    std::string arUrl_;
    std::future<DiscAnswer> arPending_;  // the lookup under way (worker thread only)
    std::optional<DiscAnswer> arAnswer_;
    std::string arFailure_;  // AccurateRipFailure(), under verdictMutex_
    // Guards each result's `accurateRip`: the worker sets it while a display may read it.
    mutable std::mutex verdictMutex_;
    std::string musicBrainzDiscId_;
    std::array<uint8_t, 100> tocFlags_{};  // TocFlags by track number, taken at Start
    DiscExtras extras_;                    // MCN, ISRCs and pregaps, taken at Start
    std::string cuePath_;                  // the CUE sheet the job published ("" when none)
    std::string drive_;                    // "vendor model revision", or "" for an image
    std::string imagePath_;                // the image, when the disc is one
    std::string ripLogPath_;
    std::optional<GainAndPeak> albumGain_;

    // Several encoders: a task per track (made before the reader starts, never resized while
    // it runs), the first failed track, the next track to report, and each track's encoded
    // share in percent for the display (also with one encoder: its finished tracks).
    std::vector<std::unique_ptr<EncodeTask>> tasks_;
    std::mutex tasksMutex_;  // `done` changes and RequestStop's walk over the tasks
    std::condition_variable taskDone_;
    std::atomic<int> failedFrom_{-1};
    int nextReport_ = 0;
    std::unique_ptr<std::atomic<int>[]> encodedPercent_;
    // Each track's phase, and its outcome once it has ended (the display reads them), and how
    // much of the track being read is read.
    struct TrackState {
        std::atomic<TrackPhase> phase{TrackPhase::kWaiting};
        std::atomic<TrackOutcome> outcome{TrackOutcome::kSkipped};
    };
    std::unique_ptr<TrackState[]> trackStates_;
    std::atomic<int> readingTrack_{-1};
    std::atomic<int> readPercent_{0};
    std::atomic<bool> parallel_{false};  // the track pipeline runs (not an image)
    int poolSize_ = 1;                   // its encoders
};
