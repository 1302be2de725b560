// The silent output keeps the pace of a sound card: real time, a multiple of it, or none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "SilentSink.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsToWrite(SilentSink& sink, int frames) {
    std::vector<int16_t> samples(588 * 2);
    const auto start = Clock::now();
    EXPECT_TRUE(sink.Begin());
    for (int done = 0; done < frames; done += 588)
        EXPECT_TRUE(sink.Write(samples.data(), 588));
    EXPECT_TRUE(sink.Drain());
    sink.End();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(SilentSinkTest, TakesSamplesAtTheChosenPace) {
    SilentSink realTime(1.0);
    const double quarter = SecondsToWrite(realTime, 44100 / 4);
    EXPECT_GE(quarter, 0.24);
    EXPECT_LT(quarter, 1.0);

    SilentSink tenTimes(10.0);
    const double second = SecondsToWrite(tenTimes, 44100);
    EXPECT_GE(second, 0.095);
    EXPECT_LT(second, 0.6);

    SilentSink unpaced(0);
    EXPECT_LT(SecondsToWrite(unpaced, 44100 * 60), 0.5);
}

TEST(SilentSinkTest, CancelEndsAWaitingWriteAtOnceUntilTheNextRun) {
    SilentSink sink(1.0);
    std::vector<int16_t> tenSeconds(441000 * 2);
    ASSERT_TRUE(sink.Begin());
    const auto start = Clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        sink.Cancel();
    });
    EXPECT_FALSE(sink.Write(tenSeconds.data(), 441000));
    canceller.join();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    EXPECT_FALSE(sink.Write(tenSeconds.data(), 1));
    EXPECT_FALSE(sink.Drain());

    ASSERT_TRUE(sink.Begin());
    EXPECT_TRUE(sink.Write(tenSeconds.data(), 441));
}

}  // namespace
