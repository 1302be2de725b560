#include "SilentSink.h"

bool SilentSink::Begin() {
    std::lock_guard lock(mutex_);
    cancelled_ = false;
    start_ = Clock::now();
    consumed_ = 0;
    return true;
}

bool SilentSink::Write(const int16_t* /*samples*/, size_t frames) {
    std::unique_lock lock(mutex_);
    if (cancelled_)
        return false;
    consumed_ += frames;
    if (speed_ <= 0)
        return true;
    // The moment a sound card would have played the last of these frames.
    const auto due =
        start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                     static_cast<double>(consumed_) / (kSampleRate * speed_)));
    wake_.wait_until(lock, due, [this] { return cancelled_; });
    return !cancelled_;
}

bool SilentSink::Drain() {
    std::lock_guard lock(mutex_);
    return !cancelled_;
}

void SilentSink::Cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
}
