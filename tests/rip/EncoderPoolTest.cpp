// The encoder pool's order of work: tracks in the order they were queued, and the short jobs
// that may wait only once no track waits.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>

#include "EncoderPool.h"

namespace {

// One thread, held busy while the jobs are handed over, then let go: the order the jobs run in
// is the pool's alone. A job of QueueLast that a job queues itself still waits for the tracks
// queued before it ends.
TEST(EncoderPoolTest, JobsThatMayWaitRunAfterEveryQueuedTrack) {
    std::mutex mutex;
    std::string order;
    auto note = [&](char c) {
        std::lock_guard<std::mutex> lock(mutex);
        order += c;
    };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        EncoderPool pool(1);
        pool.Queue([released] { released.wait(); });
        pool.QueueLast([&] { note('x'); });
        pool.Queue([&] {
            note('a');
            pool.QueueLast([&] { note('y'); });
        });
        pool.Queue([&] { note('b'); });
        release.set_value();
        pool.WaitIdle();
        EXPECT_EQ(order, "abxy");
        // With nothing queued, such a job runs at once.
        pool.QueueLast([&] { note('z'); });
    }
    EXPECT_EQ(order, "abxyz");
}

}  // namespace
