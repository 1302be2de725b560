// A test double around the real SilentSink. It injects two things: a stall, holding every run of
// output at a chosen number of sectors until the test moves the gate, so the player's position
// is exact when a test looks at it; and, when asked, a failure of the output after a number of
// sectors. For every run it keeps the number of frames taken and a digest of their samples, and
// when recording is on a copy of the samples too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "SilentSink.h"

class GatedSink : public AudioSink {
public:
    static constexpr int64_t kOpen = -1;
    static constexpr size_t kSectorFrames = 588;

    explicit GatedSink(double speed = 0) : inner_(speed) {}

    bool Begin() override {
        std::lock_guard lock(mutex_);
        cancelled_ = false;
        runFrames_ = 0;
        runs_.emplace_back();
        digests_.push_back({});
        return inner_.Begin();
    }

    bool Write(const int16_t* samples, size_t frames) override {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] {
                return cancelled_ || limit_ == kOpen ||
                       runFrames_ + static_cast<int64_t>(frames) <= limit_;
            });
            if (cancelled_)
                return false;
            if (failAt_ != kOpen && runFrames_ + static_cast<int64_t>(frames) > failAt_)
                return false;
        }
        if (!inner_.Write(samples, frames))
            return false;
        std::lock_guard lock(mutex_);
        if (recording_)
            runs_.back().insert(runs_.back().end(), samples, samples + frames * 2);
        digests_.back().Add(samples, frames * 2);
        runFrames_ += static_cast<int64_t>(frames);
        return true;
    }

    size_t QueuedFrames() override { return 0; }
    bool Drain() override { return inner_.Drain(); }
    void End() override { inner_.End(); }
    void Cancel() override {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        wake_.notify_all();
        inner_.Cancel();
    }
    std::string Name() const override { return "gated " + inner_.Name(); }

    // Holds each run once it has taken `sectors` sectors; kOpen lets everything through.
    void HoldAt(int64_t sectors) {
        {
            std::lock_guard lock(mutex_);
            limit_ = sectors == kOpen ? kOpen : sectors * static_cast<int64_t>(kSectorFrames);
        }
        wake_.notify_all();
    }
    // Writes that would pass `sectors` sectors of a run fail (the output broke).
    void FailAt(int64_t sectors) {
        std::lock_guard lock(mutex_);
        failAt_ = sectors * static_cast<int64_t>(kSectorFrames);
    }
    void Record(bool on) {
        std::lock_guard lock(mutex_);
        recording_ = on;
    }
    // Frame count and FNV-1a digest of the samples of a run.
    struct Digest {
        uint64_t frames = 0;
        uint64_t hash = 14695981039346656037ull;
        void Add(const int16_t* samples, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                const auto value = static_cast<uint16_t>(samples[i]);
                hash = (hash ^ (value & 0xFF)) * 1099511628211ull;
                hash = (hash ^ (value >> 8)) * 1099511628211ull;
            }
            frames += count / 2;
        }
        bool operator==(const Digest&) const = default;
    };
    // The digest of every run so far, oldest first.
    std::vector<Digest> Digests() const {
        std::lock_guard lock(mutex_);
        return digests_;
    }
    // The samples of every run recorded so far, oldest first.
    std::vector<std::vector<int16_t>> Runs() const {
        std::lock_guard lock(mutex_);
        return runs_;
    }

private:
    SilentSink inner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool cancelled_ = false;
    bool recording_ = false;
    int64_t limit_ = kOpen;
    int64_t failAt_ = kOpen;
    int64_t runFrames_ = 0;
    std::vector<std::vector<int16_t>> runs_;
    std::vector<Digest> digests_;
};
