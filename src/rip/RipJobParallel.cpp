// The rip job with several encoders. The reader (the worker thread) reads the tracks one after
// another at the drive's speed. On the fly, a track streams to a free encoder through its ring,
// and what the ring cannot hold goes on into a temporary file behind it, so the reader never
// waits for that encoder; a track that finds every encoder busy, and with anti-crackle every
// track, is read into a temporary WAV file that the next free encoder takes. Memory stays one
// ring per encoder at work. A waiting track's loudness is measured from its WAV file after it
// is encoded, once no track waits: those short jobs keep every core busy while the last tracks
// encode, where whole tracks would leave one idle.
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
#include "SettingStore.h"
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
        while (wCurrentTrack.load() < tracks_.Count() && bAbortThread.load() == 0) {
            const int i = wCurrentTrack.load();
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

bool CRipJob::LoudnessOnEncoderSide(int i) const {
    return parallel_ && poolSize_ > 1 && settings_.replayGain && !Deemphasised(i);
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
    tracks_.SetCurrent(i);
    const TrackRecord& track = tracks_.Record(i);
    log_.Open(DiscIdText(track.discId));
    log_.RemoveTrack(track.trackNumber);
    log_.SetTrack(track.trackNumber);
    LogPreEmphasis(i);

    CEncoder* encoder = encoders_[static_cast<size_t>(i)].get();
    StepResult step = StepResult::kNotStarted;
    if (!encoder) {
        ReportFailure(i, FormatText(Tr("CopyDlg", "无法创建编码器 (类型 %d)").c_str(),
                                    settings_.encoderType));
        EndTask(i, step, {});
        return;
    }
    step = CheckTarget(i);
    const std::string targetDir = tracks_.GetTargetDir(i);
    if (step == StepResult::kOk) {
        errno = 0;
        if (EnsureDirectory(targetDir) != 0) {
            ReportFailure(
                i, FormatText(Tr("CopyDlg", "无法创建目录: %s (%s)").c_str(), targetDir.c_str(),
                              Reason(errno, Tr("CopyDlg", "无法创建").c_str()).c_str()));
            step = StepResult::kNotStarted;
        }
    }
    if (step == StepResult::kOk) {
        task.path = ResultPath(i);
        if (!task.output.Create(task.path)) {
            ReportFailure(i, FormatText(Tr("CopyDlg", "无法创建文件: %s (%s)").c_str(),
                                        task.path.c_str(), SystemErrorText(errno).c_str()));
            step = StepResult::kNotStarted;
        }
    }
    if (step == StepResult::kOk) {
        tracks_.SetWorkPath(i, task.path);
        encoder->m_OutputPath = task.output.Path();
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

CRipJob::StepResult CRipJob::StreamTrack(int i, CEncoder& encoder, EncoderPool& pool) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    COPY_TRACE("RipFunc::Ripping on the fly");
    SetStatus(kStatusExtracting);
    StepResult result = StepResult::kNotStarted;
    // Beside other encoders the reader never waits for this one: what its ring cannot hold goes
    // on into a temporary file. Alone, it waits for its encoder, as there is nothing else to do.
    const bool detached = poolSize_ > 1;
    bool open = false;
    {
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        if (encoder.InitEncoder(tracks_) == 0) {
            tracks_.SetWorkPath(i, task.path);
            errno = 0;
            open = encoder.OpenStream(tracks_.WorkPathWithoutExtension(i), kRipSampleRate,
                                      kRipChannels) == 0;
            if (!open) {
                ReportFailure(
                    i,
                    FormatText(Tr("CopyDlg", "编码器无法开始: %s (%s)").c_str(), task.path.c_str(),
                               Reason(errno, Tr("CopyDlg", "编码器拒绝了音频流").c_str()).c_str()));
                encoder.DeInitEncoder();
            }
        }
    }
    PublishTrack(i);
    if (open && detached &&
        !task.overflow.Create(tracks_.GetTargetDir(i) + kTemporaryWavName, 0600)) {
        ReportFailure(i,
                      FormatText(Tr("CopyDlg", "无法创建临时文件: %s (%s)").c_str(),
                                 tracks_.GetTargetDir(i).c_str(), SystemErrorText(errno).c_str()));
        open = false;
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        encoder.CloseStream();
        encoder.DeInitEncoder();
    }
    if (open) {
        {
            std::lock_guard<std::mutex> lock(tasksMutex_);
            task.sink = detached ? std::make_unique<EncoderSink>(
                                       encoder, &task.abort, EncoderSink::DetachedSlots(encoder))
                                 : std::make_unique<EncoderSink>(encoder, &task.abort);
            task.encoding = true;
        }
        if (detached)
            task.sink->SetDetached(task.overflow.Descriptor());
        if (LoudnessOnEncoderSide(i)) {
            task.loudness.emplace();
            task.sink->MeasureLoudness(&*task.loudness);
        }
        result =
            ReadTrack(i, *task.sink, "MPEG", task.path, results_[static_cast<size_t>(i)].checksums);
        lastRingHighWater_ = task.sink->MostSlotsUsed();
        if (result == StepResult::kOk)
            SetPhase(i, TrackPhase::kEncoding);  // the encoder takes what its ring still holds
    }
    // A failure on the reader's side stops the reader at once.
    if (result == StepResult::kFailed || result == StepResult::kNotStarted)
        FailFrom(i);
    // The reserved encoder always gets its job, which ends the track whatever happened.
    pool.RunReserved([this, i, result] { FinishStream(i, result); });
    return StepResult::kOk;
}

CRipJob::StepResult CRipJob::SpillTrack(int i, CEncoder& encoder, EncoderPool& pool,
                                        bool onTheFly) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    COPY_TRACE("RipFunc::Ripping to WAV ");
    // The status log tells the way the settings chose, not how busy the encoders were.
    const StepResult result = onTheFly ? ReadTrackToWav(i, task.wav, "MPEG", task.path)
                                       : ReadTrackToWav(i, task.wav, "WAV", {});
    if (result != StepResult::kOk)
        return result;
    {
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        if (encoder.InitEncoder(tracks_) != 0)
            return StepResult::kFailed;
    }
    tracks_.SetWorkPath(i, task.path);
    SetPhase(i, TrackPhase::kRead);
    pool.Queue([this, i, &pool] { EncodeSpilled(i, pool); });
    return StepResult::kOk;
}

void CRipJob::FinishStream(int i, StepResult readResult) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    COPY_TRACE("RipFunc::End of Ripping on the fly error is %d", static_cast<int>(readResult));
    if (!task.sink) {  // the encoder never started
        task.overflow.Discard();
        EndTask(i, readResult, {});
        return;
    }
    CEncoder& encoder = *encoders_[static_cast<size_t>(i)];
    StepResult step = readResult;
    std::string failure;
    const bool encoded = step == StepResult::kOk && task.sink->WaitEncoded();
    if (encoded)
        encodedPercent_[static_cast<size_t>(i)] = 100;  // the display's figure once the ring goes
    if (step == StepResult::kOk && !encoded) {
        task.refusedAudio = true;
        failure = FormatText(
            Tr("CopyDlg", "写入文件失败: %s (%s)").c_str(), task.path.c_str(),
            Reason(task.sink->ErrorNumber(), Tr("CopyDlg", "编码器拒绝了音频数据").c_str())
                .c_str());
        step = StepResult::kFailed;
    }
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        task.sink.reset();  // ends the encoder thread
    }
    if (task.loudness)
        task.loudness->End();
    task.overflow.Discard();
    int closed;
    int closeError;
    {
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        errno = 0;
        closed = encoder.CloseStream();
        closeError = errno;
        encoder.DeInitEncoder();
    }
    if (step == StepResult::kOk && closed != 0) {
        failure =
            FormatText(Tr("CopyDlg", "写入文件失败: %s (%s)").c_str(), task.path.c_str(),
                       Reason(closeError, Tr("CopyDlg", "编码器无法完成文件").c_str()).c_str());
        step = StepResult::kFailed;
    }
    EndTask(i, step, std::move(failure));
}

void CRipJob::EncodeSpilled(int i, EncoderPool& pool) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    CEncoder& encoder = *encoders_[static_cast<size_t>(i)];
    std::string failure;
    StepResult step = StepResult::kAborted;
    if (task.abort.load() == 0) {
        COPY_TRACE("RipFunc::Convert Track/file");
        SetPhase(i, TrackPhase::kEncoding);
        task.encoding = true;
        // Alone, the encoder works while the reader waits for it: the display follows it.
        if (poolSize_ == 1)
            SetStatus(kStatusConverting);
        else if (onStatusChanged)
            onStatusChanged(kStatusConverting, i);
        EncodeStage stage;
        step = EncodeWav(encoder, task.wav.Path(), WithoutExtension(task.path), task.path,
                         task.abort, encodedPercent_[static_cast<size_t>(i)], failure, stage);
        if (step == StepResult::kFailed && task.wouldStream) {
            task.notOpened = stage == EncodeStage::kOpen;
            task.refusedAudio = stage == EncodeStage::kEncode;
        }
    } else {
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        encoder.DeInitEncoder();
    }
    if (step == StepResult::kOk && LoudnessOnEncoderSide(i)) {
        task.encoding = false;
        SetPhase(i, TrackPhase::kMeasuring);
        pool.QueueLast([this, i] { MeasureSpilled(i); });
        return;
    }
    COPY_TRACE("RipFunc Deleting file %s", task.wav.Path().c_str());
    task.wav.Discard();
    EndTask(i, step, std::move(failure));
}

void CRipJob::MeasureSpilled(int i) {
    EncodeTask& task = *tasks_[static_cast<size_t>(i)];
    std::string failure;
    StepResult step = StepResult::kAborted;
    // The track is encoded, so a Stop keeps it: the measurement takes a fraction of a second.
    // The tracks after a failed one are not kept.
    const int failed = failedFrom_.load();
    if (failed < 0 || i < failed) {
        // A meter takes about a megabyte until it ends: made here, not for every queued track.
        task.loudness.emplace();
        step = MeasureWav(task.wav.Path(), *task.loudness, failure);
        task.loudness->End();
    }
    COPY_TRACE("RipFunc Deleting file %s", task.wav.Path().c_str());
    task.wav.Discard();
    CloseTask(i, step, std::move(failure));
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
    bAbortThread = 1;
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
        // As with one encoder, the tracks after a failed one are not ripped: nothing of them
        // stays, in the results, the files or the status log.
        std::string path = std::move(result.finalPath);
        result = TrackResult{};
        result.finalPath = std::move(path);
        log_.RemoveTrack(trackNumber);
        task.output.Discard();
        task.wav.Discard();
        task.overflow.Discard();
        SetEnded(i);
        return;
    }
    log_.SetTrack(trackNumber);
    if (task.notOpened) {  // one encoder would never have read the track
        log_.RemoveTrack(trackNumber);
        LogPreEmphasis(i);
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

std::vector<EncoderProgress> CRipJob::EncoderProgressOfTasks() {
    std::vector<EncoderProgress> encoders;
    std::lock_guard<std::mutex> lock(tasksMutex_);
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->encoding.load())
            encoders.push_back(
                {tracks_.GetTrackNumber(static_cast<int>(i)), EncodedPercent(static_cast<int>(i))});
    }
    return encoders;
}

int CRipJob::EncodedPercent(int i) const {
    const EncodeTask* task =
        i < static_cast<int>(tasks_.size()) ? tasks_[static_cast<size_t>(i)].get() : nullptr;
    if (!task || !task->sink)
        return encodedPercent_[static_cast<size_t>(i)].load();
    const TrackRecord& track = tracks_.Record(i);
    const uint64_t samples = (static_cast<uint64_t>(track.endSector) - track.startSector + 1) *
                             kSamplesPerSector * kRipChannels;
    return samples > 0 ? static_cast<int>(task->sink->SamplesEncoded() * 100 / samples) : 0;
}

double CRipJob::AudioSecondsDone(int statusKind, int percent, int current) {
    double done = 0;
    std::lock_guard<std::mutex> lock(tasksMutex_);
    for (int i = 0; i < tracks_.Count(); ++i) {
        int share = EncodedPercent(i);
        // One encoder (or an image): the current track is encoded as it is read on the fly,
        // else as it is converted from its WAV file.
        if (poolSize_ == 1 && i == current && share < 100 && statusKind != kStatusIdle) {
            const CEncoder* encoder = encoders_[static_cast<size_t>(i)].get();
            const bool onTheFly = encoder && encoder->m_ChunkSupport != 0 && settings_.onTheFly;
            if (statusKind == kStatusConverting || onTheFly)
                share = percent;
        }
        done += tracks_.GetLengthSeconds(i) * std::min(share, 100) / 100.0;
    }
    return done;
}
