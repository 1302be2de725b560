// Sound through PortAudio's default output device, written with its blocking interface in small
// pieces so that Cancel takes effect within a few milliseconds.
//
// PortAudio is started by Create and stopped by the destructor; the stream exists from Begin to
// End. All PortAudio calls but those two come from the player's thread.
#pragma once

#include <atomic>
#include <memory>

#include "AudioSink.h"

class PortAudioSink : public AudioSink {
public:
    // nullptr when PortAudio cannot start or the machine has no output device.
    static std::unique_ptr<PortAudioSink> Create();
    ~PortAudioSink() override;
    PortAudioSink(const PortAudioSink&) = delete;
    PortAudioSink& operator=(const PortAudioSink&) = delete;

    bool Begin() override;
    bool Write(const int16_t* samples, size_t frames) override;
    size_t QueuedFrames() override;
    bool Drain() override;
    void End() override;
    void Cancel() override { cancelled_ = true; }
    std::string Name() const override { return "PortAudio: " + deviceName_; }

private:
    PortAudioSink() = default;

    void* stream_ = nullptr;  // PaStream
    long bufferFrames_ = 0;   // what the stream holds when nothing is queued
    size_t latencyFrames_ = 0;
    std::atomic<bool> cancelled_{false};
    std::string deviceName_;
};
