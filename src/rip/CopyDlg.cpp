#include "CopyDlg.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AsyncEncoder.h"
#include "AudioFile.h"
#include "CdRipLibrary.h"
#include "DebugLog.h"
#include "Encoder.h"
#include "EncoderRegistry.h"
#include "ISndStreamWav.h"
#include "RipStatusLog.h"
#include "SettingStore.h"
#include "TrackTagger.h"
#include "UserNotifier.h"

namespace {

constexpr uint32_t kRipSampleRate = 44100;
constexpr uint16_t kRipChannels = 2;
constexpr int kRipBits = 16;

#define COPY_TRACE(...) QTRACE(Debug().copyDlg, __VA_ARGS__)

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Whole seconds on a monotonic clock, for the status log's durations.
long SecondsNow() {
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

bool SamePath(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

// Opens the status log of the track's disc and starts the track's lines afresh.
void StartStatusLog(RipStatusLog& log, const TrackRecord& track) {
    log.Open(DiscIdText(track.discId));
    log.RemoveTrack(track.trackNumber);
    log.SetTrack(track.trackNumber);
}

}  // namespace

const char* TrackOutcomeName(TrackOutcome outcome) {
    switch (outcome) {
        case TrackOutcome::kOk:
            return "ok";
        case TrackOutcome::kFailed:
            return "failed";
        case TrackOutcome::kAborted:
            return "aborted";
        case TrackOutcome::kSkipped:
            break;
    }
    return "skipped";
}

// ---------------------------------------------------------------------------------------------
// The job

CRipJob::CRipJob(CdRipLibrary& cd) : cd_(cd) {
    RefreshSetupSwitch(Debug().copyDlg, "DebugCopyDlg");
    onTheFlyAllowed_ = Settings().antiCrackle == 0;
    encoderFactory_ = [] { return CreateEncoder(Settings().encoderType); };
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
    outcomes_.push_back(TrackOutcome::kSkipped);
    plannedPaths_.push_back(record.outputPath);
    writtenPaths_.emplace_back();
}

bool CRipJob::Start() {
    if (started_ || tracks_.Count() == 0)
        return false;
    started_ = true;
    {
        std::lock_guard<std::mutex> lock(statusLock_);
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
    if (resetTimeEstimate.exchange(false))
        timeEstimate_.Reset();
    RipProgressState state;
    state.statusKind = statusKind_;
    state.percentCompleted = percentCompleted.load();
    state.overallPercentBase = overallPercentBase.load();
    state.currentIndex = std::min(wCurrentTrack.load(), std::max(tracks_.Count() - 1, 0));
    state.trackCount = tracks_.Count();
    state.totalSeconds = totalSeconds_;
    state.track = &displayTrack_;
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
        timeEstimate_.Reset();
        displayTrack_ = tracks_.Record(i);
        displayTrack_.workPath = tracks_.GetWorkPath(i);
        display_.statusText =
            StatusChangeText(kind, tracks_.GetTrackNumber(i), i + 1, tracks_.Count());
        display_.fileText = ShortenFileText(tracks_.FileName(i));
    }
    if (onStatusChanged)
        onStatusChanged(kind, i);
}

TrackOutcome CRipJob::Outcome(int i) const {
    if (i < 0 || i >= static_cast<int>(outcomes_.size()))
        return TrackOutcome::kSkipped;
    return outcomes_[static_cast<size_t>(i)];
}

std::string CRipJob::ResultPath(int i) const {
    if (i < 0 || i >= static_cast<int>(plannedPaths_.size()))
        return {};
    const std::string& written = writtenPaths_[static_cast<size_t>(i)];
    return written.empty() ? plannedPaths_[static_cast<size_t>(i)] : written;
}

std::unique_ptr<CEncoder> CRipJob::NewEncoder() {
    std::unique_ptr<CEncoder> encoder = encoderFactory_ ? encoderFactory_() : nullptr;
    if (!encoder)
        ShowMessage(Printf("无法创建编码器 (类型 %d)", Settings().encoderType), MessageIcon::Error);
    return encoder;
}

void CRipJob::DeleteFile(const std::string& path, const char* why) {
    if (path.empty())
        return;
    COPY_TRACE(why, path.c_str());
    // Only files: a directory that happens to carry the name is left alone.
    ::unlink(path.c_str());
}

void CRipJob::NoteOutputOpened(int i, const std::string& path) {
    writtenPaths_[static_cast<size_t>(i)] = path;
    tracks_.SetWorkPath(i, path);
    PublishTrack(i);
}

void CRipJob::DeleteWrittenOutput(int i) {
    DeleteFile(writtenPaths_[static_cast<size_t>(i)],
               "RipFunc::Due to abort, delete generated output file %s");
}

int CRipJob::RipFunc() {
    COPY_TRACE("Entering RipFunc");
    wCurrentTrack = 0;
    bAbortThread = 0;
    if (stopRequested_)
        bAbortThread = 1;  // stopped before the worker got going
    while (wCurrentTrack.load() < tracks_.Count() && bAbortThread.load() == 0) {
        const int i = wCurrentTrack.load();
        ProcessTrack(i);
        const int share = totalSeconds_ > 0 ? tracks_.GetLengthSeconds(i) * 100 / totalSeconds_ : 0;
        overallPercentBase += share;
        wCurrentTrack = i + 1;
        COPY_TRACE("RipFunc:: Increased wCurrentTrack to %d", i + 1);
    }
    COPY_TRACE("RipFunc::Send IDCANCEL message");
    SignalFinished();
    COPY_TRACE("Leaving RipFunc:: IDCANCEL message has been send");
    return 0;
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

void CRipJob::ProcessTrack(int i) {
    COPY_TRACE("Operating on track %d\n", i);
    tracks_.SetCurrent(i);
    trackProducedNoOutput_ = false;
    std::unique_ptr<CEncoder> probe = NewEncoder();
    int result = kStepNotStarted;
    if (probe) {
        currentProbe_ = probe.get();
        result = ConvertTrack(i, *probe);
        SetStatus(kStatusIdle);
        if (result == kStepOk && bAbortThread.load() == 0) {
            COPY_TRACE("RipFunc::Write to play list ");
            result = WriteId3Tag(tracks_, probe->GetEncoderName());
        }
        currentProbe_ = nullptr;
    }
    if (result != kStepOk) {
        COPY_TRACE("RipFunc:: Error occured, set bAbortThread");
        bAbortThread = 1;
    }
    const bool aborting = bAbortThread.load() != 0;
    // The file actually written: an encoder may have chosen another extension than the one in
    // outputPath, and nothing else is ours to delete.
    if (aborting && result != kStepNotStarted)
        DeleteWrittenOutput(i);

    TrackOutcome& outcome = outcomes_[static_cast<size_t>(i)];
    if (!aborting)
        outcome = trackProducedNoOutput_ ? TrackOutcome::kFailed : TrackOutcome::kOk;
    else if (stopRequested_.load() && result != kStepNotStarted)
        outcome = TrackOutcome::kAborted;
    else
        outcome = TrackOutcome::kFailed;
    if (onTrackFinished)
        onTrackFinished(i, outcome);
}

int CRipJob::ConvertTrack(int i, CEncoder& probe) {
    const bool onTheFly = probe.m_ChunkSupport != 0 && onTheFlyAllowed_;
    if (onTheFly)
        COPY_TRACE("On the fly is TRUE");

    const std::string targetDir = tracks_.GetTargetDir(i);
    if (EnsureDirectory(targetDir) != 0) {
        COPY_TRACE("RipFunc::Error creating output dir \"%s\"", targetDir.c_str());
        ShowMessage("无法创建目录:" + targetDir, MessageIcon::Error);
        return kStepNotStarted;
    }

    if (onTheFly) {
        COPY_TRACE("RipFunc::Ripping on the fly");
        SetStatus(kStatusExtracting);
        const int result = RipToMP3();
        COPY_TRACE("RipFunc::End of Ripping on the fly error is %d", result);
        return result;
    }

    COPY_TRACE("RipFunc::Ripping to WAV ");
    SetStatus(kStatusExtracting);
    int result = RipToWav();
    if (result == kStepOk && bAbortThread.load() == 0) {
        COPY_TRACE("RipFunc::Convert Track/file");
        SetStatus(kStatusConverting);
        result = WavToMpeg();
    }
    RemoveTemporaryWav(i);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The temporary WAV file of a two-pass rip

std::string CRipJob::TemporaryWavPath(int i, CEncoder* probe) {
    const std::string path = WithExtension(tracks_.GetOutputPath(i), "wav");
    // An encoder that writes WAV files would write the track's output under this very name and
    // the job would then delete it with the temporary file. The temporary file then goes into a
    // directory of its own under the same file name, so the output keeps its name.
    const bool mayWriteWav = probe && (::strcasecmp(probe->GetExtension().c_str(), "wav") == 0 ||
                                       probe->m_EncoderId == kEncoderSndFile);
    const std::string outputIfWav = tracks_.GetTargetDir(i) + tracks_.FileName(i) + ".wav";
    if (!mayWriteWav || !SamePath(path, outputIfWav))
        return path;
    std::string dir = DirectoryPartOf(path) + ".quillow-rip-XXXXXX";
    if (!::mkdtemp(dir.data()))
        return path + ".wav";  // still another name than the output's
    temporaryDir_ = dir;
    return dir + "/" + path.substr(DirectoryPartOf(path).size());
}

void CRipJob::RemoveTemporaryWav(int i) {
    DeleteFile(tracks_.GetOutputPath(i), "RipFunc Deleting file %s");
    if (!temporaryDir_.empty()) {
        ::rmdir(temporaryDir_.c_str());
        temporaryDir_.clear();
    }
}

void CRipJob::ReportReadFailure(int i, const char* what) {
    ShowMessage(
        Printf("%s音轨 %d (%s)", what, tracks_.GetTrackNumber(i), tracks_.GetTitle(i).c_str()),
        MessageIcon::Error);
}

// ---------------------------------------------------------------------------------------------
// Extraction to WAV

int CRipJob::RipToWav() {
    percentCompleted = 0;
    resetTimeEstimate = true;
    const int i = wCurrentTrack.load();

    const std::string wavPath = TemporaryWavPath(i, currentProbe_);
    tracks_.Record(i).outputPath = wavPath;
    PublishTrack(i);
    const TrackRecord& track = tracks_.Record(i);

    CAudioFile wav;
    if (wav.OpenForWrite(wavPath, kRipSampleRate, kRipBits, kRipChannels) != 0)
        return kStepFailed;

    RipStatusLog log;
    StartStatusLog(log, track);
    const long started = SecondsNow();
    log.WriteInfo(
        Printf("正在抓取音轨为 WAV (%s) 到文件 %s", LogDateTime().c_str(), wavPath.c_str()));

    bool failed = false;
    int chunkBytes = 0;
    if (cd_.OpenRipper(&chunkBytes, static_cast<uint32_t>(track.startSector),
                       static_cast<uint32_t>(track.endSector)) != 0) {
        log.WriteError("无法开始读取音轨");
        ReportReadFailure(i, "无法开始读取");
        failed = true;
    } else {
        std::vector<int16_t> buffer(static_cast<size_t>(chunkBytes) / 2 + 1);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
        for (;;) {
            int got = 0;
            const int status = cd_.RipChunk(bytes, &got, &bAbortThread);
            if (status == CdRip::kRangeFinished || bAbortThread.load() != 0)
                break;
            if (status == CdRip::kJitterError) {
                uint32_t first = 0, last = 0;
                cd_.GetJitterErrorRange(&first, &last);
                log.WriteJitter(static_cast<int>(first), static_cast<int>(last));
            }
            if (status == CdRip::kReadError) {
                // What was read so far is no complete track: the track fails.
                log.WriteError(Printf("读取错误，音轨未完成 (%s)", LogDateTime().c_str()));
                ReportReadFailure(i, "读取错误，未能完成");
                failed = true;
                break;
            }
            if (got > 0 && wav.Write(bytes, got) != (got & ~1)) {
                log.WriteError(Printf("写入文件失败: %s", wavPath.c_str()));
                ShowMessage(Printf("写入文件失败: %s", wavPath.c_str()), MessageIcon::Error);
                failed = true;
                break;
            }
            percentCompleted = cd_.GetPercentCompleted();
        }
        cd_.CloseRipper();
    }

    if (bAbortThread.load() != 0)
        log.WriteAborted(Printf("抓取已中止 (%s)", LogDateTime().c_str()));
    else if (!failed)
        log.WriteCompleted(
            Printf("抓取完成，用时 %s", LogDuration(SecondsNow() - started).c_str()));
    wav.Close();
    if (wav.CloseFailed() && !failed && bAbortThread.load() == 0) {
        ShowMessage(Printf("写入文件失败: %s", wavPath.c_str()), MessageIcon::Error);
        failed = true;
    }
    return bAbortThread.load() != 0 || failed ? kStepFailed : kStepOk;
}

// ---------------------------------------------------------------------------------------------
// On-the-fly ripping and encoding

int CRipJob::RipToMP3() {
    percentCompleted = 0;
    const int i = wCurrentTrack.load();

    std::unique_ptr<CEncoder> encoder = NewEncoder();
    if (!encoder || encoder->InitEncoder(tracks_) != 0)
        return kStepNotStarted;
    PublishTrack(i);
    resetTimeEstimate = true;
    const std::string name = tracks_.WorkPathWithoutExtension(i);
    if (encoder->OpenStream(name, kRipSampleRate, kRipChannels) != 0)
        return kStepNotStarted;
    NoteOutputOpened(i, name + "." + encoder->GetExtension());
    const TrackRecord& track = tracks_.Record(i);

    RipStatusLog log;
    StartStatusLog(log, track);
    const long started = SecondsNow();
    log.WriteInfo(Printf("正在抓取音轨为 MPEG (%s) 到文件 %s", LogDateTime().c_str(),
                         track.outputPath.c_str()));

    // Ends the encoder's stream; a stream that cannot be completed fails the track.
    auto closeEncoder = [&encoder] {
        const int closed = encoder->CloseStream();
        encoder->DeInitEncoder();
        return closed;
    };

    int chunkBytes = 0;
    if (cd_.OpenRipper(&chunkBytes, static_cast<uint32_t>(track.startSector),
                       static_cast<uint32_t>(track.endSector)) != 0) {
        log.WriteError("无法开始读取音轨");
        ReportReadFailure(i, "无法开始读取");
        closeEncoder();
        return kStepFailed;
    }

    const int block = static_cast<int>(encoder->m_InBufferSamples);
    if (block <= 0) {
        // An encoder that asks for no samples per block could never be fed.
        cd_.CloseRipper();
        closeEncoder();
        return kStepFailed;
    }
    bool encoderFailed = false;
    bool readFailed = false;
    {
        CAsyncEncoder async(encoder.get(), &bAbortThread, block, CAsyncEncoder::kSlots);
        // One chunk plus a block's worth of carried samples.
        std::vector<int16_t> buffer(static_cast<size_t>(chunkBytes) / 2 +
                                    static_cast<size_t>(block) + 1);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
        int carry = 0;  // samples kept from the previous chunk
        for (;;) {
            int got = 0;
            const int status = cd_.RipChunk(bytes + carry * 2, &got, &bAbortThread);
            if (status == CdRip::kRangeFinished || bAbortThread.load() != 0)
                break;
            if (status == CdRip::kJitterError) {
                uint32_t first = 0, last = 0;
                cd_.GetJitterErrorRange(&first, &last);
                log.WriteJitter(static_cast<int>(first), static_cast<int>(last));
            } else if (status == CdRip::kReadError) {
                COPY_TRACE("RipToMP3::TAMSEL_ERROR");
                readFailed = true;
                break;
            }
            int available = carry + got / 2;
            percentCompleted = cd_.GetPercentCompleted();
            const int16_t* next = buffer.data();
            while (available >= block) {
                if (async.Write(next, block) != 0) {
                    encoderFailed = true;
                    break;
                }
                next += block;
                available -= block;
            }
            if (encoderFailed)
                break;
            std::memmove(buffer.data(), next, static_cast<size_t>(available) * sizeof(int16_t));
            carry = available;
        }
        if (!encoderFailed && !readFailed) {
            if (carry > 0 && bAbortThread.load() == 0 && async.Write(buffer.data(), carry) != 0)
                encoderFailed = true;
            COPY_TRACE("正在等待完成编码");
            async.WaitForFinished();
            COPY_TRACE("编码已完成");
            // A block the thread failed on after the last Write still fails the track.
            if (async.LastResult() != 0)
                encoderFailed = true;
        }
        cd_.CloseRipper();
        lastRingHighWater_ = async.MostSlotsUsed();
    }

    if (readFailed) {
        log.WriteError(Printf("读取错误，音轨未完成 (%s)", LogDateTime().c_str()));
        ReportReadFailure(i, "读取错误，未能完成");
        closeEncoder();
        return kStepFailed;
    }
    if (encoderFailed) {
        closeEncoder();
        return kStepFailed;
    }
    if (bAbortThread.load() != 0)
        log.WriteAborted(Printf("抓取已中止 (%s)", LogDateTime().c_str()));
    else
        log.WriteCompleted(
            Printf("抓取完成，用时 %s", LogDuration(SecondsNow() - started).c_str()));
    if (closeEncoder() != 0)
        return kStepFailed;
    return bAbortThread.load() != 0 ? kStepFailed : kStepOk;
}

// ---------------------------------------------------------------------------------------------
// Encoding from the temporary file

int CRipJob::WavToMpeg() {
    COPY_TRACE("Entering WavToMpeg ");
    const int i = wCurrentTrack.load();

    std::unique_ptr<CEncoder> encoder = NewEncoder();
    if (!encoder || encoder->InitEncoder(tracks_) != 0)
        return kStepFailed;
    PublishTrack(i);

    const std::string wavPath = tracks_.GetOutputPath(i);
    std::unique_ptr<ISndStream> stream = CreateInputStream(wavPath);
    if (!stream || !stream->OpenStream(wavPath)) {
        ShowMessage("error opening\r\n" + wavPath, MessageIcon::Error);
        // The job goes on, but this track has no output.
        trackProducedNoOutput_ = true;
        if (stream)
            stream->CloseStream();
        encoder->CloseStream();
        encoder->DeInitEncoder();
        return kStepOk;
    }

    resetTimeEstimate = true;
    const std::string name = tracks_.WorkPathWithoutExtension(i);
    if (encoder->OpenStream(name, static_cast<uint32_t>(stream->GetSampleRate()),
                            static_cast<uint16_t>(stream->GetChannels())) != 0)
        return kStepFailed;
    const std::string written = name + "." + encoder->GetExtension();
    NoteOutputOpened(i, written);

    // Any failure after the output was opened leaves a file that must not pass for the track.
    auto fail = [&] {
        stream->CloseStream();
        encoder->CloseStream();
        encoder->DeInitEncoder();
        DeleteFile(written, "删除文件 \"%s\" 异常终止 ");
        return kStepFailed;
    };

    const int readSize = stream->GetReadSize();
    const int blockBytes = 2 * static_cast<int>(encoder->m_InBufferSamples);
    if (readSize <= 0 || blockBytes <= 0)
        return fail();
    std::vector<int16_t> buffer(static_cast<size_t>(readSize + blockBytes) / 2 + 1);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    int fill = 0;
    auto encodeFront = [&](int count) {
        if (encoder->EncodeChunk(buffer.data(), static_cast<uint32_t>(count / 2)) != 0)
            return false;
        fill -= count;
        std::memmove(bytes, bytes + count, static_cast<size_t>(fill));
        percentCompleted = std::min(stream->GetPercent(), 100);
        return true;
    };

    bool aborted = false;
    for (;;) {
        if (bAbortThread.load() != 0) {
            aborted = true;
            break;
        }
        const int got = stream->Read(bytes + fill, readSize);
        if (got <= 0)
            break;
        fill += got;
        while (fill >= blockBytes && bAbortThread.load() == 0) {
            if (!encodeFront(blockBytes))
                return fail();
        }
    }
    if (!aborted) {
        while (fill > 0) {
            if (!encodeFront(std::min(blockBytes, fill)))
                return fail();
        }
    }

    stream->CloseStream();
    const int closed = encoder->CloseStream();
    encoder->DeInitEncoder();
    if (bAbortThread.load() != 0) {
        DeleteFile(written, "删除文件 \"%s\" 异常终止 ");
    } else if (closed != 0) {
        DeleteFile(written, "删除文件 \"%s\" 异常终止 ");
        COPY_TRACE("Leaving WavToMpeg (DLL encoder)");
        return kStepFailed;
    }
    COPY_TRACE("Leaving WavToMpeg (DLL encoder)");
    return kStepOk;
}

// ---------------------------------------------------------------------------------------------
// Tags

int WriteId3Tag(TrackRecordList& tracks, const std::string& encoderName) {
    const int i = tracks.Current();
    const std::string& path = tracks.GetWorkPath(i);
    COPY_TRACE("Entering WriteId3Tag file to tag \"%s\"", path.c_str());
    TrackTags tags = TagsOfRecord(tracks.Record(i));
    tags.encodedBy = encoderName;
    std::string error;
    if (WriteTrackTags(path, tracks.WorkPathExtension(i), tags, TagSettingsFrom(Settings()),
                       &error) == TagResult::kFailed)
        ShowMessage(error, MessageIcon::Warning);
    COPY_TRACE("Leaving WriteId3Tag");
    return 0;
}
