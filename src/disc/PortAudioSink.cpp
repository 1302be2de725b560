/*
 * Plays samples through a PortAudio blocking stream without ever waiting long inside the library.
 * Create starts PortAudio, Begin opens and starts a stream and measures its empty buffer, and
 * Write, QueuedFrames and Drain compare the free space with that measure. The waiting loops poll
 * in short pauses and look at the cancel flag each time round. End drops the stream and may be
 * called repeatedly; the destructor calls it before PortAudio is terminated.
 */
#include "PortAudioSink.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "SilentSink.h"

namespace {

// ALSA and JACK write their complaints (no sound card, no JACK server) to stderr while PortAudio
// probes them; the core library never prints, so they are silenced.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

// Must run before Pa_Initialize, which does the probing; the handlers apply to the whole process.
void SilenceHostLibraries() {
    snd_lib_error_set_handler(&QuietAlsa);
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
}

constexpr auto kPollPause = std::chrono::milliseconds(2);

}  // namespace

std::unique_ptr<PortAudioSink> PortAudioSink::Create() {
    SilenceHostLibraries();
    if (Pa_Initialize() != paNoError)
        return nullptr;
    // The object is made only after Pa_Initialize has succeeded, because its destructor calls
    // Pa_Terminate and the two calls must balance.
    std::unique_ptr<PortAudioSink> sink(new PortAudioSink);
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (info == nullptr)
        return nullptr;  // the destructor terminates PortAudio
    sink->deviceName_ = info->name ? info->name : "";
    return sink;
}

PortAudioSink::~PortAudioSink() {
    End();
    Pa_Terminate();
}

bool PortAudioSink::Begin() {
    End();
    cancelled_ = false;
    PaStream* stream = nullptr;
    if (Pa_OpenDefaultStream(&stream, 0, kChannels, paInt16, kSampleRate,
                             paFramesPerBufferUnspecified, nullptr, nullptr) != paNoError)
        return false;
    stream_ = stream;
    if (Pa_StartStream(stream) != paNoError) {
        End();
        return false;
    }
    // Nothing has been written yet, so the free space now is the whole buffer; later fill levels
    // are measured against it.
    bufferFrames_ = std::max(0L, Pa_GetStreamWriteAvailable(stream));
    const PaStreamInfo* info = Pa_GetStreamInfo(stream);
    // outputLatency is in seconds: 0.1 s becomes a tenth of kSampleRate in frames.
    latencyFrames_ = info ? static_cast<size_t>(info->outputLatency * kSampleRate) : 0;
    return true;
}

bool PortAudioSink::Write(const int16_t* samples, size_t frames) {
    if (stream_ == nullptr)
        return false;
    while (frames > 0) {
        if (cancelled_)
            return false;
        const long available = Pa_GetStreamWriteAvailable(stream_);
        if (available < 0)
            return false;
        if (available == 0) {
            std::this_thread::sleep_for(kPollPause);
            continue;
        }
        // Writing no more than fits keeps Pa_WriteStream from blocking, so a cancel is noticed
        // before the next piece.
        const size_t n = std::min(frames, static_cast<size_t>(available));
        const PaError rc = Pa_WriteStream(stream_, samples, static_cast<unsigned long>(n));
        // An underflow only means the output ran dry for a moment (a slow drive).
        if (rc != paNoError && rc != paOutputUnderflowed)
            return false;
        samples += n * kChannels;
        frames -= n;
    }
    return true;
}

size_t PortAudioSink::QueuedFrames() {
    if (stream_ == nullptr)
        return 0;
    const long available = Pa_GetStreamWriteAvailable(stream_);
    // With a buffer of 4096 frames and 1096 free, 3000 are queued, and the latency is added on
    // top. An empty buffer or a failed query reports 0, without the latency.
    const long buffered = available < 0 ? 0 : std::max(0L, bufferFrames_ - available);
    return static_cast<size_t>(buffered) + (buffered > 0 ? latencyFrames_ : 0);
}

bool PortAudioSink::Drain() {
    while (stream_ != nullptr && !cancelled_) {
        const long available = Pa_GetStreamWriteAvailable(stream_);
        // A failed query ends this wait as well, since the free space would never reach the full
        // buffer.
        if (available < 0 || available >= bufferFrames_)
            break;
        std::this_thread::sleep_for(kPollPause);
    }
    if (cancelled_)
        return false;
    // What left the buffer still has the device's latency to travel.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(latencyFrames_ * 1000000 / kSampleRate);
    while (!cancelled_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollPause);
    return !cancelled_;
}

void PortAudioSink::End() {
    if (stream_ == nullptr)
        return;
    // Aborting discards what is still queued, where Pa_StopStream would play it out first; a
    // caller wanting the tail heard calls Drain before.
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
}

std::unique_ptr<AudioSink> CreateDefaultAudioSink() {
    const char* choice = std::getenv("QUILLOW_AUDIO");
    // Any value but "silent" counts as unset. The silent sink also steps in when PortAudio cannot
    // start or finds no output device, so the caller gets a sink either way.
    if (choice == nullptr || std::strcmp(choice, "silent") != 0) {
        if (auto sink = PortAudioSink::Create())
            return sink;
    }
    return std::make_unique<SilentSink>(1.0);
}
