// Helpers of the playback tests: waiting for a condition, collecting the player's completion
// codes, and comparing long runs of samples without printing them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Polls `done` until it holds or `timeout` passes; the final answer of `done`.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The completion codes a player delivered, in order. Any thread may post.
class Notices {
public:
    void Post(uint32_t code) {
        {
            std::lock_guard lock(mutex_);
            codes_.push_back(code);
        }
        wake_.notify_all();
    }
    std::vector<uint32_t> Codes() const {
        std::lock_guard lock(mutex_);
        return codes_;
    }
    // Waits until `count` codes have arrived.
    bool WaitForCount(size_t count, std::chrono::seconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, timeout, [&] { return codes_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<uint32_t> codes_;
};

// Equal samples, reporting the size or the first difference rather than the whole runs.
inline ::testing::AssertionResult SameSamples(const std::vector<int16_t>& actual,
                                              const std::vector<int16_t>& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << actual.size() << " samples instead of " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "sample " << i << " (frame " << i / 2 << ") is "
                                                 << actual[i] << ", not " << expected[i];
    }
    return ::testing::AssertionSuccess();
}
