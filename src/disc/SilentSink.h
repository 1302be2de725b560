// An audio output without sound: it takes the samples at the pace a sound card would, so that
// playback on a machine without one (a server, CI) runs, reports its position and ends exactly
// as it would with sound. A speed above 1 consumes faster than real time; 0 as fast as the
// samples come (tests).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "AudioSink.h"

class SilentSink : public AudioSink {
public:
    explicit SilentSink(double speed = 1.0) : speed_(speed) {}

    bool Begin() override;
    bool Write(const int16_t* samples, size_t frames) override;
    size_t QueuedFrames() override { return 0; }
    bool Drain() override;
    void End() override {}
    void Cancel() override;
    std::string Name() const override { return "silent"; }

    double Speed() const { return speed_; }

private:
    using Clock = std::chrono::steady_clock;

    const double speed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool cancelled_ = false;
    Clock::time_point start_;
    uint64_t consumed_ = 0;  // frames taken in this run
};
