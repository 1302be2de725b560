#include "CopyDlg.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "CdRipLibrary.h"
#include "CopyTrace.h"
#include "DebugLog.h"
#include "EncodeTrace.h"
#include "Encoder.h"
#include "EncoderRegistry.h"
#include "ISndStreamWav.h"
#include "PublishFile.h"
#include "RipSink.h"
#include "SettingStore.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

// Whole seconds on a monotonic clock, for the status log's durations.
long SecondsNow() {
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

// How much of a temporary WAV file is read at a time (whole encoder blocks).
constexpr int kWavBatchBytes = 1 << 16;

}  // namespace

std::string CRipJob::Reason(int error, const char* otherwise) {
    return error != 0 ? SystemErrorText(error) : otherwise;
}

long SectorCount(const std::vector<SectorRange>& ranges) {
    long count = 0;
    for (const SectorRange& r : ranges)
        count += static_cast<long>(r.last) - r.first + 1;
    return count;
}

std::string SectorRangesText(const std::vector<SectorRange>& ranges) {
    std::string text;
    for (const SectorRange& r : ranges) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(r.first);
        if (r.last != r.first)
            text += "-" + std::to_string(r.last);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The job

CRipJob::CRipJob(CdRipLibrary& cd) : CRipJob(cd, RipJobSettingsFrom(Settings())) {}

CRipJob::CRipJob(CdRipLibrary& cd, const RipJobSettings& settings) : settings_(settings), cd_(cd) {
    RefreshSetupSwitch(Debug().copyDlg, "DebugCopyDlg");
    const int type = settings_.encoderType;
    encoderFactory_ = [type] { return CreateEncoder(type); };
    COPY_TRACE("Leaving CCopyDialog::CCopyDialog");
}

CRipJob::~CRipJob() {
    COPY_TRACE("Entering CCopyDialog::~CCopyDialog");
    if (workerThread_.joinable()) {
        RequestStop();
        workerThread_.join();
    }
    COPY_TRACE("Leaving CCopyDialog::~CCopyDialog");
}

void CRipJob::AddTrack(const TrackRecord& record) {
    const int i = tracks_.Append();
    tracks_.Record(i) = record;
    totalSeconds_ += record.lengthSeconds;
    results_.emplace_back();
    results_.back().finalPath = record.outputPath;
    planned_ = false;
}

bool CRipJob::Start() {
    if (started_ || tracks_.Count() == 0)
        return false;
    started_ = true;
    PlanOutputs();
    TakeDisc();
    encodedPercent_ = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(tracks_.Count()));
    trackStates_ = std::make_unique<TrackState[]>(static_cast<size_t>(tracks_.Count()));
    {
        std::lock_guard<std::mutex> lock(statusLock_);
        timeEstimate_.Reset();
        statusKind_ = kStatusIdle;
        display_ = RipDisplay{};
        display_.caption = InitialRipCaption();
        display_.fileCount = tracks_.Count();
    }
    {
        std::lock_guard<std::mutex> lock(finishedMutex_);
        finished_ = false;
    }
    workerThread_ = std::thread([this] { RipFunc(); });
    return true;
}

void CRipJob::RequestStop() {
    stopRequested_ = true;
    bAbortThread = 1;
    StopTasksFrom(0);
}

bool CRipJob::WaitFinished(int ms) {
    std::unique_lock<std::mutex> lock(finishedMutex_);
    return finishedEvent_.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return finished_; });
}

bool CRipJob::Finished() const {
    std::lock_guard<std::mutex> lock(finishedMutex_);
    return finished_;
}

RipDisplay CRipJob::Cancel(const std::function<void()>& whileWaiting) {
    COPY_TRACE("Entering CCopyDialog::OnCancel");
    RequestStop();
    // The worker itself cannot wait for its own end.
    if (started_ && workerThread_.get_id() != std::this_thread::get_id()) {
        while (!WaitFinished(50)) {
            if (whileWaiting)
                whileWaiting();
        }
        if (workerThread_.joinable())
            workerThread_.join();
    }
    {
        std::lock_guard<std::mutex> lock(statusLock_);
        statusKind_ = kStatusIdle;
    }
    RipDisplay last = UpdateDisplay();
    COPY_TRACE("Leaving CCopyDialog::OnCancel");
    return last;
}

RipDisplay CRipJob::UpdateDisplay() {
    std::lock_guard<std::mutex> lock(statusLock_);
    RipProgressState state;
    state.statusKind = statusKind_;
    state.percentCompleted = percentCompleted.load();
    if (statusKind_ == kStatusConverting && wCurrentTrack.load() < tracks_.Count()) {
        // One encoder converts the current track.
        std::lock_guard<std::mutex> tasksLock(tasksMutex_);
        state.percentCompleted = EncodedPercent(wCurrentTrack.load());
    }
    state.currentIndex = std::min(wCurrentTrack.load(), std::max(tracks_.Count() - 1, 0));
    state.trackCount = tracks_.Count();
    state.totalSeconds = totalSeconds_;
    state.track = &displayTrack_;
    if (started_) {
        state.audioSecondsDone =
            AudioSecondsDone(state.statusKind, state.percentCompleted, state.currentIndex);
        if (parallel_)
            state.encoders = EncoderProgressOfTasks();
        state.running = !Finished();
        std::lock_guard<std::mutex> tasksLock(tasksMutex_);
        state.tracks = TrackProgressOfJob();
    }
    UpdateRipDisplay(state, timeEstimate_, display_);
    return display_;
}

void CRipJob::PublishTrack(int i) {
    std::lock_guard<std::mutex> lock(statusLock_);
    displayTrack_ = tracks_.Record(i);
    displayTrack_.workPath = tracks_.GetWorkPath(i);
}

void CRipJob::SetStatus(int kind) {
    const int i = wCurrentTrack.load();
    {
        std::lock_guard<std::mutex> lock(statusLock_);
        statusKind_ = kind;
        percentCompleted = 0;
        displayTrack_ = tracks_.Record(i);
        displayTrack_.workPath = tracks_.GetWorkPath(i);
        std::vector<TrackProgress> rows;
        {
            std::lock_guard<std::mutex> tasksLock(tasksMutex_);
            rows = TrackProgressOfJob();
        }
        display_.statusText =
            StatusChangeText(kind, tracks_.GetTrackNumber(i), FilesWritten(rows), tracks_.Count());
        if (kind != kStatusIdle && Deemphasised(i))
            display_.statusText += Tr("CopyDlg", "（去加重）");
        display_.fileText = ShortenFileText(tracks_.FileName(i));
    }
    if (onStatusChanged)
        onStatusChanged(kind, i);
}

void CRipJob::SetPhase(int i, TrackPhase phase) {
    trackStates_[static_cast<size_t>(i)].phase = phase;
}

void CRipJob::SetEnded(int i) {
    TrackState& state = trackStates_[static_cast<size_t>(i)];
    state.outcome = results_[static_cast<size_t>(i)].outcome;
    state.phase = TrackPhase::kEnded;
}

std::vector<TrackProgress> CRipJob::TrackProgressOfJob() const {
    std::vector<TrackProgress> rows(static_cast<size_t>(tracks_.Count()));
    for (int i = 0; i < tracks_.Count(); ++i) {
        TrackProgress& row = rows[static_cast<size_t>(i)];
        const TrackState& state = trackStates_[static_cast<size_t>(i)];
        row.trackNumber = tracks_.GetTrackNumber(i);
        row.phase = state.phase.load();
        if (row.phase == TrackPhase::kReading)
            row.percent = i == readingTrack_.load() ? readPercent_.load() : 0;
        else if (row.phase == TrackPhase::kEncoding)
            row.percent = std::min(EncodedPercent(i), 100);
        else if (row.phase == TrackPhase::kEnded)
            row.outcome = state.outcome.load();
    }
    return rows;
}

TrackOutcome CRipJob::Outcome(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return TrackOutcome::kSkipped;
    return results_[static_cast<size_t>(i)].outcome;
}

std::string CRipJob::ResultPath(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return {};
    return results_[static_cast<size_t>(i)].finalPath;
}

std::vector<SectorRange> CRipJob::DamagedSectors(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return {};
    return results_[static_cast<size_t>(i)].damage;
}

std::string CRipJob::ErrorText(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size()))
        return {};
    return results_[static_cast<size_t>(i)].error;
}

std::string CRipJob::StatusLogPath() const {
    if (tracks_.Count() == 0)
        return {};
    RipStatusLog log;
    log.Open(DiscIdText(tracks_.GetDiscId(0)));
    return log.Path();
}

// ---------------------------------------------------------------------------------------------
// The worker

void CRipJob::RipFunc() {
    COPY_TRACE("Entering RipFunc");
    wCurrentTrack = 0;
    bAbortThread = 0;
    if (stopRequested_)
        bAbortThread = 1;  // stopped before the worker got going
    if (settings_.imageMode) {
        if (bAbortThread.load() == 0)
            RipImage();
    } else {
        RipTracks(std::min(settings_.encoderThreads, tracks_.Count()));
        WriteAlbumGain();
        WriteTrackCue();
    }
    cd_.CloseRipper();
    for (int i = 0; i < tracks_.Count(); ++i)
        SetEnded(i);
    VerifyTracks(true);
    PublishRipLog();
    PublishCover();
    COPY_TRACE("RipFunc::Send IDCANCEL message");
    SignalFinished();
    COPY_TRACE("Leaving RipFunc:: IDCANCEL message has been send");
}

void CRipJob::SignalFinished() {
    {
        std::lock_guard<std::mutex> lock(finishedMutex_);
        finished_ = true;
    }
    finishedEvent_.notify_all();
    if (onWorkerFinished)
        onWorkerFinished();
}

void CRipJob::SetOutcome(int i, StepResult step) {
    TrackResult& result = results_[static_cast<size_t>(i)];
    switch (step) {
        case StepResult::kOk:
            result.outcome = result.damage.empty() && !result.testDiffers ? TrackOutcome::kOk
                                                                          : TrackOutcome::kDamaged;
            break;
        case StepResult::kExists:
            result.outcome = TrackOutcome::kExists;
            break;
        case StepResult::kAborted:
            result.outcome = TrackOutcome::kAborted;
            break;
        case StepResult::kFailed:
        case StepResult::kNotStarted:
            COPY_TRACE("RipFunc:: Error occured, set bAbortThread");
            bAbortThread = 1;
            result.outcome = TrackOutcome::kFailed;
            break;
    }
}

void CRipJob::ReportFailure(int i, const std::string& text) {
    COPY_TRACE("RipFunc:: %s", text.c_str());
    results_[static_cast<size_t>(i)].error = text;
    log_.WriteError(text);
    ShowMessage(text, MessageIcon::Error);
}

void CRipJob::ReportReadFailure(int i, const char* what) {
    const std::string text = FormatText(Tr("CopyDlg", "%s音轨 %d (%s)").c_str(), what,
                                        tracks_.GetTrackNumber(i), tracks_.GetTitle(i).c_str());
    results_[static_cast<size_t>(i)].error = text;
    ShowMessage(text, MessageIcon::Error);
}

// ---------------------------------------------------------------------------------------------
// The read loop

CRipJob::StepResult CRipJob::ReadTrack(int i, RipSampleSink& sink, const char* format,
                                       const std::string& path,
                                       std::optional<TrackChecksums>& sums) {
    std::vector<std::optional<TrackChecksums>> all(1);
    const StepResult result = ReadTracks(i, i, sink, format, path, all);
    sums = all.front();
    return result;
}

void CRipJob::AddDamage(int first, int last, SectorRange range) {
    for (int j = first; j <= last; ++j) {
        const TrackRecord& track = tracks_.Record(j);
        const uint32_t from = std::max(range.first, static_cast<uint32_t>(track.startSector));
        const uint32_t to = std::min(range.last, static_cast<uint32_t>(track.endSector));
        if (from > to)
            continue;
        std::vector<SectorRange>& damage = results_[static_cast<size_t>(j)].damage;
        // A run that goes on into the next chunk is one range.
        if (!damage.empty() && damage.back().last + 1 == from)
            damage.back().last = to;
        else
            damage.push_back({from, to});
    }
}

CRipJob::StepResult CRipJob::ReadTracks(int first, int last, RipSampleSink& target,
                                        const char* format, const std::string& path,
                                        std::vector<std::optional<TrackChecksums>>& sums) {
    // The per-track PCM transform on the way to the files; the checksums below see the read.
    DeemphasisSink sink(target, DeemphasisSpans(first, last));
    percentCompleted = 0;
    const long started = SecondsNow();
    log_.WriteInfo(FormatText(Tr("CopyDlg", "正在抓取音轨为 %s (%s) 到文件 %s").c_str(), format,
                              LogDateTime().c_str(), path.c_str()));

    // One accumulator of each kind per track; the read feeds them at the track boundaries.
    std::vector<TrackChecksummer> checksummers;
    std::vector<uint64_t> remaining;
    std::vector<uint64_t> lengths;
    for (int j = first; j <= last; ++j) {
        const TrackRecord& track = tracks_.Record(j);
        const uint64_t samples =
            (static_cast<uint64_t>(track.endSector) - track.startSector + 1) * kSamplesPerSector;
        const int place = TocIndex(j);
        checksummers.emplace_back(samples, TrackPlace{place >= 0 && place == toc_.FirstAudio(),
                                                      place >= 0 && place == toc_.LastAudio()});
        remaining.push_back(samples);
        lengths.push_back(samples);
        TrackResult& result = results_[static_cast<size_t>(j)];
        result.damage.clear();
        result.loudness.reset();
        if (settings_.replayGain && !LoudnessOnEncoderSide(j))
            result.loudness.emplace();
    }
    sums.assign(checksummers.size(), std::nullopt);
    // The display's row of the track being read, and how much of it is read.
    const auto startReading = [this](int j) {
        readPercent_ = 0;
        readingTrack_ = j;
        SetPhase(j, TrackPhase::kReading);
    };
    startReading(first);

    int chunkBytes = 0;
    const auto firstSector = static_cast<uint32_t>(tracks_.Record(first).startSector);
    const auto lastSector = static_cast<uint32_t>(tracks_.Record(last).endSector);
    // The next track of a disc read in order continues the read: restarting it costs paranoia's
    // setup and the re-read of its overlap for every track.
    if (!cd_.ContinueRipper(&chunkBytes, firstSector, lastSector) &&
        cd_.OpenRipper(&chunkBytes, firstSector, lastSector) != 0) {
        log_.WriteError(Tr("CopyDlg", "无法开始读取音轨"));
        ReportReadFailure(first, Tr("CopyDlg", "无法开始读取").c_str());
        sink.Finish(false);
        return StepResult::kFailed;
    }
    bool readFailed = false;
    bool sinkFailed = false;
    std::vector<int16_t> buffer(static_cast<size_t>(chunkBytes) / 2 + 1);
    size_t current = 0;  // the track, counted from `first`, that the next sample belongs to
    for (;;) {
        int got = 0;
        const int status =
            cd_.RipChunk(reinterpret_cast<uint8_t*>(buffer.data()), &got, &bAbortThread);
        if (status == CdRip::kRangeFinished || bAbortThread.load() != 0)
            break;
        if (status == CdRip::kJitterError) {
            SectorRange range;
            cd_.GetJitterErrorRange(&range.first, &range.last);
            log_.WriteJitter(static_cast<int>(range.first), static_cast<int>(range.last));
            AddDamage(first, last, range);
        } else if (status == CdRip::kReadError) {
            // What was read so far is no complete track: the track fails.
            COPY_TRACE("RipToMP3::TAMSEL_ERROR");
            readFailed = true;
            break;
        }
        if (got > 1 && !sink.Put(buffer.data(), static_cast<size_t>(got) / 2)) {
            sinkFailed = true;
            break;
        }
        const int16_t* samples = buffer.data();
        size_t frames = static_cast<size_t>(got) / 4;
        while (frames > 0 && current < checksummers.size()) {
            const size_t take = static_cast<size_t>(std::min<uint64_t>(frames, remaining[current]));
            checksummers[current].Add(samples, take);
            std::optional<LoudnessMeter>& loudness =
                results_[static_cast<size_t>(first) + current].loudness;
            if (loudness)
                loudness->Add(samples, take);
            samples += take * 2;
            frames -= take;
            remaining[current] -= take;
            if (remaining[current] == 0) {
                if (loudness)
                    loudness->End();
                ++current;
                if (current < checksummers.size()) {
                    SetPhase(first + static_cast<int>(current) - 1, TrackPhase::kRead);
                    startReading(first + static_cast<int>(current));
                }
            }
        }
        if (current < checksummers.size()) {
            const uint64_t length = lengths[current];
            readPercent_ =
                length > 0 ? static_cast<int>(100 - remaining[current] * 100 / length) : 0;
        }
        percentCompleted = cd_.GetPercentCompleted();
        // Tracks whose encoding has ended are published while the next one is read.
        if (parallel_)
            ReportTasks(false);
    }

    const bool aborted = bAbortThread.load() != 0;
    if (!sink.Finish(!readFailed && !sinkFailed && !aborted))
        sinkFailed = true;
    const int failedTrack = first + static_cast<int>(std::min(current, checksummers.size() - 1));
    if (readFailed) {
        log_.WriteError(
            FormatText(Tr("CopyDlg", "读取错误，音轨未完成 (%s)").c_str(), LogDateTime().c_str()));
        ReportReadFailure(failedTrack, Tr("CopyDlg", "读取错误，未能完成").c_str());
        return StepResult::kFailed;
    }
    if (sinkFailed) {
        ReportFailure(
            failedTrack,
            FormatText(
                Tr("CopyDlg", "写入文件失败: %s (%s)").c_str(),
                results_[static_cast<size_t>(failedTrack)].finalPath.c_str(),
                Reason(sink.ErrorNumber(), Tr("CopyDlg", "编码器拒绝了音频数据").c_str()).c_str()));
        return StepResult::kFailed;
    }
    if (aborted) {
        log_.WriteAborted(
            FormatText(Tr("CopyDlg", "抓取已中止 (%s)").c_str(), LogDateTime().c_str()));
        return StepResult::kAborted;
    }
    log_.WriteCompleted(FormatText(Tr("CopyDlg", "抓取完成，用时 %s").c_str(),
                                   LogDuration(SecondsNow() - started).c_str()));
    for (size_t k = 0; k < checksummers.size(); ++k)
        sums[k] = checksummers[k].Result();
    return StepResult::kOk;
}

// ---------------------------------------------------------------------------------------------
// The two ways of ripping

void CRipJob::FinishTrackStep(int i) {
    overallPercentBase += totalSeconds_ > 0 ? tracks_.GetLengthSeconds(i) * 100 / totalSeconds_ : 0;
    wCurrentTrack = i + 1;
    COPY_TRACE("RipFunc:: Increased wCurrentTrack to %d", i + 1);
}

CRipJob::StepResult CRipJob::ReadTrackToWav(int i, PendingFile& wav, const char* format,
                                            const std::string& shownPath) {
    SetStatus(kStatusExtracting);
    // Never named after the output: a WAV file of an earlier rip may carry that name.
    if (!wav.Create(tracks_.GetTargetDir(i) + kTemporaryWavName, 0600)) {
        ReportFailure(i,
                      FormatText(Tr("CopyDlg", "无法创建临时文件: %s (%s)").c_str(),
                                 tracks_.GetTargetDir(i).c_str(), SystemErrorText(errno).c_str()));
        return StepResult::kNotStarted;
    }
    PublishTrack(i);
    WavSink sink;
    if (!sink.Open(wav.Path())) {
        ReportFailure(
            i, FormatText(Tr("CopyDlg", "无法创建临时文件: %s (%s)").c_str(), wav.Path().c_str(),
                          Reason(sink.ErrorNumber(), Tr("CopyDlg", "无法创建").c_str()).c_str()));
        return StepResult::kNotStarted;
    }
    return ReadTrack(i, sink, format, shownPath.empty() ? wav.Path() : shownPath,
                     results_[static_cast<size_t>(i)].checksums);
}

CRipJob::StepResult CRipJob::EncodeWav(CEncoder& encoder, const std::string& wavPath,
                                       const std::string& name, const std::string& finalPath,
                                       const std::atomic<int>& abort, std::atomic<int>& percent,
                                       std::string& failure, EncodeStage& stage) {
    stage = EncodeStage::kOpen;
    COPY_TRACE("Entering WavToMpeg ");
    ISndStreamWAV stream;
    if (!stream.OpenStream(wavPath)) {
        failure = FormatText(Tr("CopyDlg", "无法读取临时文件: %s (%s)").c_str(), wavPath.c_str(),
                             Reason(errno, Tr("CopyDlg", "无法打开").c_str()).c_str());
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        encoder.DeInitEncoder();
        return StepResult::kFailed;
    }
    {
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        errno = 0;
        if (encoder.OpenStream(name, static_cast<uint32_t>(stream.GetSampleRate()),
                               static_cast<uint16_t>(stream.GetChannels())) != 0) {
            failure =
                FormatText(Tr("CopyDlg", "编码器无法开始: %s (%s)").c_str(), finalPath.c_str(),
                           Reason(errno, Tr("CopyDlg", "编码器拒绝了音频流").c_str()).c_str());
            encoder.DeInitEncoder();
            return StepResult::kFailed;
        }
    }

    // Whole blocks are read straight into place, many at a time: nothing is moved or read twice.
    const int blockBytes = 2 * static_cast<int>(encoder.m_InBufferSamples);
    const int batchBytes =
        blockBytes > 0 ? std::max(1, kWavBatchBytes / blockBytes) * blockBytes : 0;
    int encodeError = 0;
    bool failed = blockBytes <= 0;
    std::vector<int16_t> buffer(static_cast<size_t>(batchBytes) / 2);
    while (!failed && abort.load() == 0) {
        const int got = stream.Read(reinterpret_cast<uint8_t*>(buffer.data()), batchBytes);
        if (got <= 0)
            break;
        for (int at = 0; at < got && !failed && abort.load() == 0; at += blockBytes) {
            const int count = std::min(blockBytes, got - at);
            errno = 0;
            if (encoder.EncodeChunk(buffer.data() + at / 2, static_cast<uint32_t>(count / 2)) !=
                0) {
                encodeError = errno;
                failed = true;
            }
        }
        percent = std::min(stream.GetPercent(), 100);
    }
    const bool aborted = abort.load() != 0;
    stage = failed ? EncodeStage::kEncode : EncodeStage::kClose;

    stream.CloseStream();
    {
        std::lock_guard<std::mutex> lifecycle(EncoderLifecycleMutex());
        errno = 0;
        const int closed = encoder.CloseStream();
        if (!failed && closed != 0) {
            encodeError = errno;
            failed = true;
        }
        encoder.DeInitEncoder();
    }
    COPY_TRACE("Leaving WavToMpeg (DLL encoder)");
    if (aborted)
        return StepResult::kAborted;
    if (failed) {
        failure =
            FormatText(Tr("CopyDlg", "写入文件失败: %s (%s)").c_str(), finalPath.c_str(),
                       Reason(encodeError, Tr("CopyDlg", "编码器拒绝了音频数据").c_str()).c_str());
        return StepResult::kFailed;
    }
    return StepResult::kOk;
}

CRipJob::StepResult CRipJob::MeasureWav(const std::string& wavPath, LoudnessMeter& meter,
                                        std::string& failure) {
    ISndStreamWAV stream;
    errno = 0;
    if (!stream.OpenStream(wavPath)) {
        failure = FormatText(Tr("CopyDlg", "无法读取临时文件: %s (%s)").c_str(), wavPath.c_str(),
                             Reason(errno, Tr("CopyDlg", "无法打开").c_str()).c_str());
        return StepResult::kFailed;
    }
    std::vector<int16_t> buffer(kWavBatchBytes / sizeof(int16_t));
    int64_t total = 0;
    for (;;) {
        errno = 0;
        const int got = stream.Read(reinterpret_cast<uint8_t*>(buffer.data()), kWavBatchBytes);
        if (got <= 0)
            break;
        meter.Add(buffer.data(), static_cast<size_t>(got) / sizeof(int16_t) / kRipChannels);
        total += got;
    }
    stream.CloseStream();
    if (total < stream.GetLength()) {
        failure = FormatText(Tr("CopyDlg", "无法读取临时文件: %s (%s)").c_str(), wavPath.c_str(),
                             Reason(errno, Tr("CopyDlg", "读取错误，未能完成").c_str()).c_str());
        return StepResult::kFailed;
    }
    return StepResult::kOk;
}
