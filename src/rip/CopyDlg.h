// The rip job: converts a list of tracks into output files one after the other on a worker
// thread, either in one pass (read and encode at once) or in two (read to a temporary WAV file,
// then encode it), and tags the files that support it. A failure or Stop ends the job after the
// current track and deletes that track's partial output; finished tracks stay.
//
// The job knows no window. The GUI dialog and the CLI create it, start it, draw the snapshots
// UpdateDisplay gives them and call Cancel when the person stops or when the worker reports that
// it has finished. Messages the worker shows go through the UserNotifier.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RipProgress.h"
#include "TimeEstimate.h"
#include "TrackRecordList.h"

class CdRipLibrary;
class CEncoder;

// How a track of the job ended.
enum class TrackOutcome {
    kSkipped,  // never started (the job ended before it)
    kOk,
    kFailed,   // a step failed
    kAborted,  // stopped by the person
};

const char* TrackOutcomeName(TrackOutcome outcome);  // "ok", "failed", "aborted", "skipped"

class CRipJob {
public:
    // Step results.
    static constexpr int kStepOk = 0;
    static constexpr int kStepFailed = 1;      // failure or abort; partial output is deleted
    static constexpr int kStepNotStarted = 2;  // failed before any output; nothing deleted

    using EncoderFactory = std::function<std::unique_ptr<CEncoder>()>;

    // Reads the job's trace switch; takes on-the-fly permission from the settings ("Anti
    // Crackle" off). Tracks are added before Start.
    explicit CRipJob(CdRipLibrary& cd);
    ~CRipJob();
    CRipJob(const CRipJob&) = delete;
    CRipJob& operator=(const CRipJob&) = delete;

    // Appends a copy of `record` and adds its length to the job's total.
    void AddTrack(const TrackRecord& record);
    int TrackCount() const { return tracks_.Count(); }
    const TrackRecordList& Tracks() const { return tracks_; }
    int TotalSeconds() const { return totalSeconds_; }

    // Creates the encoder of each track and step; by default CreateEncoder with the setting
    // encoderType. Set before Start.
    void SetEncoderFactory(EncoderFactory factory) { encoderFactory_ = std::move(factory); }
    void SetOnTheFlyAllowed(bool allowed) { onTheFlyAllowed_ = allowed; }
    bool OnTheFlyAllowed() const { return onTheFlyAllowed_; }

    // Called on the worker thread: a status change that wants a display update at once (the new
    // kind and the track's index), a track that has ended (its index and outcome), and the end
    // of the worker (the owner then calls Cancel from its own thread). Set before Start.
    std::function<void(int kind, int index)> onStatusChanged;
    std::function<void(int index, TrackOutcome outcome)> onTrackFinished;
    std::function<void()> onWorkerFinished;

    // Starts the worker. False when there is no track or a worker already ran.
    bool Start();
    // Asks the worker to stop after the current chunk; returns at once. Any thread.
    void RequestStop();
    // Stop, wait for the worker to finish its track (deletions included), then one last display
    // update with the idle status, which clears texts and bars. `whileWaiting`, when given, runs
    // every 50 ms of the wait, so a UI thread can keep answering the worker's message boxes.
    RipDisplay Cancel(const std::function<void()>& whileWaiting = {});
    // Waits up to `ms` milliseconds for the worker to finish; true when it has.
    bool WaitFinished(int ms);
    bool Finished() const;

    // The display update (UI thread): restarts the time estimate when a step asked for it,
    // updates it and rebuilds the snapshot.
    RipDisplay UpdateDisplay();

    // After the job: how each track ended and the file it produced or would have produced.
    TrackOutcome Outcome(int i) const;
    std::string ResultPath(int i) const;
    bool StopRequested() const { return stopRequested_.load(); }

    // --- shared job state (the worker writes, the display reads) ---
    std::atomic<int> wCurrentTrack{0};
    std::atomic<int> bAbortThread{0};
    std::atomic<int> percentCompleted{0};
    std::atomic<int> overallPercentBase{0};
    std::atomic<bool> resetTimeEstimate{false};

    // --- the worker and its steps (worker thread) ---
    int RipFunc();
    // Status kind for the display; resets the step's percentage and time estimate.
    void SetStatus(int kind);
    // Reads the current track into a WAV file beside its output (its outputPath becomes that
    // file). 0 read to the end; 1 failed or aborted.
    int RipToWav();
    // Reads and encodes the current track in one pass. 0 done; 1 failed or aborted; 2 the
    // encoder did not start.
    int RipToMP3();
    // Encodes the temporary WAV file of the current track. 0 done or aborted; 1 encoder error.
    int WavToMpeg();

    // For tests: the most ring slots in use during the last on-the-fly step.
    int LastRingHighWater() const { return lastRingHighWater_.load(); }

private:
    std::unique_ptr<CEncoder> NewEncoder();
    void ProcessTrack(int i);
    int ConvertTrack(int i, CEncoder& probe);
    // Remembers the file an encoder opened for the current track and records it as its workPath.
    void NoteOutputOpened(int i, const std::string& path);
    // Deletes the current track's encoded output when one was opened.
    void DeleteWrittenOutput(int i);
    void DeleteFile(const std::string& path, const char* why);
    // The WAV file of a two-pass rip for track i; never the track's output file.
    std::string TemporaryWavPath(int i, CEncoder* probe);
    // Copies track i for the display, which must not read records the worker is changing.
    void PublishTrack(int i);
    void RemoveTemporaryWav(int i);
    void ReportReadFailure(int i, const char* what);
    void SignalFinished();

    // The order of these members follows the job's record.
    int statusKind_ = kStatusIdle;
    CTimeEstimate timeEstimate_;
    bool onTheFlyAllowed_ = true;
    std::mutex statusLock_;
    std::thread workerThread_;
    mutable std::mutex finishedMutex_;
    std::condition_variable finishedEvent_;
    bool finished_ = false;
    bool started_ = false;
    TrackRecordList tracks_;
    int totalSeconds_ = 0;
    RipDisplay display_;
    TrackRecord displayTrack_;  // the current track as the display sees it (statusLock)

    CdRipLibrary& cd_;
    EncoderFactory encoderFactory_;
    std::atomic<bool> stopRequested_{false};
    std::vector<TrackOutcome> outcomes_;
    std::vector<std::string> plannedPaths_;  // outputPath as the job received it
    std::vector<std::string> writtenPaths_;  // the file an encoder opened, per track
    std::string temporaryDir_;               // a directory made for a colliding temporary WAV
    bool trackProducedNoOutput_ = false;
    CEncoder* currentProbe_ = nullptr;  // the encoder that tells the current track's capabilities
    std::atomic<int> lastRingHighWater_{0};
};

// Tags the current track's encoded file (its workPath) in its format, naming `encoderName` as
// the encoder. Always 0: a tag that could not be written is shown but does not fail the track.
// Worker thread.
int WriteId3Tag(TrackRecordList& tracks, const std::string& encoderName);
