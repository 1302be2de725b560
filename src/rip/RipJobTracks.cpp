// The rip job's track pipeline: the reader (the worker thread) reads the tracks one after
// another at the drive's speed while a pool of encoders encodes them. On the fly, a track
// streams to a free encoder through its ring; with several encoders what the ring cannot hold
// goes on into a temporary file behind it, so the reader never waits for that encoder. A track
// that finds every encoder busy, and with anti-crackle every track, is read into a temporary WAV
// file that the next free encoder takes. Memory stays one ring per encoder at work. With one
// encoder each track is written before the next is read.
//
// Everything a track leaves in the job's results, in the status log and in the display's
// messages is done in the tracks' order on the reader's thread (ReportTasks), so a rip gives the
// same results whatever order its encoders finish in. The encoders' side only encodes, measures,
// closes the file and sets the track's step and failure text.
#include <cerrno>

#include "CopyDlg.h"
#include "CopyTrace.h"
#include "EncodeTrace.h"
#include "Encoder.h"
#include "EncoderPool.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

void CRipJob::RipTracks(int threads) {
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.clear();
        for (int i = 0; i < tracks_.Count(); ++i)
            tasks_.push_back(std::make_unique<EncodeTask>());
        poolSize_ = threads;
        parallel_ = true;
    }
    if (stopRequested_)
        StopTasksFrom(0);
    nextReport_ = 0;
    {
        EncoderPool pool(threads);
        while (currentTrack_.load() < tracks_.Count() && endRead_.load() == 0) {
            const int i = currentTrack_.load();
            ReadForEncoder(i, pool);
            // One encoder: each track is written before the next is read, so the reader's
            // share of the machine goes to that encoder and a Stop finds no track read ahead;
            // the display follows that track until it is written.
            if (threads > 1)
                SetStatus(kStatusIdle);
            ReportTasks(threads == 1);
            if (threads == 1) {
                pool.WaitIdle();  // the encoder is free for the next track's stream
                SetStatus(kStatusIdle);
            }
            FinishTrackStep(i);
        }
        cd_.CloseRipper();
        // With every track read and fewer encoders than cores, a core would idle while tracks
        // wait for an encoder. With as many, a third thread on the cores would only share them,
        // and the track it started last would end the job alone. One encoder stays one.
        while (threads > 1 && threads < settings_.cores && pool.RunQueuedHere())
            ReportTasks(false);
        ReportTasks(true);
    }
    std::lock_guard<std::mutex> lock(tasksMutex_);
    parallel_ = false;
}

void CRipJob::FinishTrackStep(int i) {
    finishedPercent_ += totalSeconds_ > 0 ? tracks_.GetLengthSeconds(i) * 100 / totalSeconds_ : 0;
    currentTrack_ = i + 1;
    COPY_TRACE("RipFunc:: Increased wCurrentTrack to %d", i + 1);
}

void CRipJob::StopTasksFrom(int first) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < tasks_.size(); ++i)
        tasks_[i]->abort = 1;
}

void CRipJob::ReadForEncoder(int i, EncoderPool& pool) {
    COPY_TRACE("Operating on track %d\n", i);
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    task.started = true;
    StartReading(i);  // its checks and its encoder's start are part of its read
    tracks_.SetCurrent(i);
    const TrackRecord& track = tracks_.Record(i);
    log_.Open(DiscIdText(track.discId));
    log_.RemoveTrack(track.trackNumber);
    log_.SetTrack(track.trackNumber);
    LogTrackNotes(i);
    LogEstimatedIds();

    CEncoder* encoder = encoders_[static_cast<size_t>(i)].get();
    StepResult step = StepResult::kNotStarted;
    if (!encoder) {
        ReportFailure(i, FormatText(Tr("CopyDlg", "无法创建编码器 (类型 %d)").c_str(),
                                    settings_.encoderType));
        EndTask(i, step, {});
        return;
    }
    step = BeginOutput(i, *encoder, task.output);
    if (step == StepResult::kOk) {
        task.path = ResultPath(i);
        if (settings_.testAndCopy)
            step = TestRead(i, i);
    }
    if (step != StepResult::kOk) {
        EndTask(i, step, {});
        return;
    }
    const bool onTheFly = encoder->m_ChunkSupport != 0 && settings_.onTheFly;
    if (onTheFly)
        COPY_TRACE("On the fly is TRUE");
    task.wouldStream = onTheFly;
    if (onTheFly && pool.TryReserve())
        step = StreamTrack(i, *encoder, pool);
    else
        step = SpillTrack(i, *encoder, pool, onTheFly);
    if (step != StepResult::kOk)
        EndTask(i, step, {});
}

void CRipJob::EndTask(int i, StepResult step, std::string failure) {
    // A Stop that came before the encoder had all the audio leaves the final name alone.
    if (step == StepResult::kOk && tasks_[static_cast<size_t>(i)]->abort.load() != 0)
        step = StepResult::kAborted;
    CloseTask(i, step, std::move(failure));
}

void CRipJob::CloseTask(int i, StepResult step, std::string failure) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    if (step == StepResult::kFailed || step == StepResult::kNotStarted)
        FailFrom(i);
    encodedPercent_[static_cast<size_t>(i)] = 100;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        task.step = step;
        task.failure = std::move(failure);
        task.encoding = false;
        task.done = true;
    }
    taskDone_.notify_all();
}

void CRipJob::FailFrom(int i) {
    int expected = -1;
    while (!failedFrom_.compare_exchange_weak(expected, i) && (expected < 0 || expected > i)) {
    }
    StopTasksFrom(i + 1);
    endRead_ = 1;
}

void CRipJob::ReportTasks(bool wait) {
    while (nextReport_ < static_cast<int>(tasks_.size())) {
        EncodeTask& task = *tasks_[static_cast<size_t>(nextReport_)];
        if (!task.started.load())
            return;  // the reader never got to it: it stays skipped
        {
            std::unique_lock<std::mutex> lock(tasksMutex_);
            if (!task.done.load() && !wait)
                return;
            taskDone_.wait(lock, [&task] { return task.done.load(); });
        }
        ReportTask(nextReport_++);
    }
}

void CRipJob::ReportTask(int i) {
    // The reader may be in the middle of another track's lines.
    const int readerTrack = log_.Track();
    ReportTaskLines(i);
    log_.SetTrack(readerTrack);
}

void CRipJob::ReportTaskLines(int i) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    TrackResult& result = results_[static_cast<size_t>(i)];
    const int trackNumber = tracks_.GetTrackNumber(i);
    encodedPercent_[static_cast<size_t>(i)] = 100;
    const int failed = failedFrom_.load();
    if (failed >= 0 && i > failed) {
        ReportTaskAfterFailure(i);
        return;
    }
    log_.SetTrack(trackNumber);
    if (task.notOpened) {  // one encoder would never have read the track
        log_.RemoveTrack(trackNumber);
        LogTrackNotes(i);
        LogEstimatedIds();
        result.checksums.reset();
    } else if (task.refusedAudio) {  // one encoder's read would have ended with the failure
        log_.RemoveTrack(trackNumber, 'C');
        result.checksums.reset();
    }
    if (task.loudness) {
        result.loudness = std::move(task.loudness);
        task.loudness.reset();
    }
    StepResult step = task.step;
    if (!task.failure.empty())
        ReportFailure(i, task.failure);
    if (step == StepResult::kOk) {
        SetPhase(i, TrackPhase::kTagging);
        if (settings_.testAndCopy)
            CompareTestCrc(i);
        TagOutput(i, *encoders_[static_cast<size_t>(i)], task.output);
        step = PublishOutput(i, task.output);
        if (step == StepResult::kFailed)
            FailFrom(i);
    }
    task.output.Discard();
    task.wav.Discard();
    task.overflow.Discard();
    SetOutcome(i, step);
    SetEnded(i);
    if (onTrackFinished)
        onTrackFinished(i, result.outcome);
    VerifyTracks(false);
}

void CRipJob::ReportTaskAfterFailure(int i) {
    // As with one encoder, the tracks after a failed one are not ripped: nothing of them stays,
    // in the results, the files or the status log. One that failed on its own before the job
    // ended (a full disk fails them all) says so.
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    TrackResult& result = results_[static_cast<size_t>(i)];
    const int trackNumber = tracks_.GetTrackNumber(i);
    std::string path = std::move(result.finalPath);
    const std::string readFailure = std::move(result.error);  // already shown
    result = TrackResult{};
    result.finalPath = std::move(path);
    log_.RemoveTrack(trackNumber);
    task.output.Discard();
    task.wav.Discard();
    task.overflow.Discard();
    const bool failedItself = task.step == StepResult::kFailed;
    if (failedItself) {
        log_.SetTrack(trackNumber);
        if (!task.failure.empty()) {
            ReportFailure(i, task.failure);
        } else if (!readFailure.empty()) {
            result.error = readFailure;
            log_.WriteError(readFailure);
        }
        SetOutcome(i, StepResult::kFailed);
    }
    SetEnded(i);
    if (failedItself && onTrackFinished)
        onTrackFinished(i, result.outcome);
}
