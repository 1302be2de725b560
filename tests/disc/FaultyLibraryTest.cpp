// The faults the test double injects reach a caller as the real library would report them, and
// an abort stops a rip within one chunk.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FaultyCdRipLibrary.h"
#include "RipHelpers.h"

namespace {

class FaultyLibraryTest : public DiscImageTest {
protected:
    void SetUp() override { UseImage({{600, 400}, testdisc::DataTrack::kNone}); }

    FaultyCdRipLibrary faulty_{library_};
};

}  // namespace

TEST_F(FaultyLibraryTest, NotReadyForTheFirstQueries) {
    faulty_.faults.notReadyQueries = 2;
    EXPECT_EQ(faulty_.IsUnitReady(), 0);
    EXPECT_EQ(faulty_.IsUnitReady(), 0);
    EXPECT_EQ(faulty_.IsUnitReady(), 1);
    EXPECT_EQ(faulty_.UnitReadyQueries(), 3);
    EXPECT_NE(faulty_.Describe().find("not ready"), std::string::npos);
}

TEST_F(FaultyLibraryTest, OpenRipperFailure) {
    faulty_.faults.failOpenRipper = true;
    EXPECT_EQ(RipRange(faulty_, 600, 700).openResult, 1);
}

TEST_F(FaultyLibraryTest, InjectedJitterErrorArrivesWithItsRangeAndRealData) {
    faulty_.faults.jitterRanges = {{650, 655}};
    const RipOutcome rip = RipRange(faulty_, 600, 799);
    ASSERT_EQ(rip.jitterRanges.size(), 1u);
    EXPECT_EQ(rip.jitterRanges[0], std::make_pair(650u, 655u));
    EXPECT_EQ(rip.jitterCount, 1);
    EXPECT_TRUE(rip.data == testdisc::ExpectedBytes(layout_, 600, 799));
    EXPECT_EQ(rip.results.back(), CdRip::kRangeFinished);
}

TEST_F(FaultyLibraryTest, ReadErrorEndsTheRangeWithTheSectorsBeforeIt) {
    faulty_.faults.readErrorSectors = {700};
    const RipOutcome rip = RipRange(faulty_, 600, 799);
    EXPECT_EQ(rip.results.back(), CdRip::kReadError);
    EXPECT_TRUE(rip.data == testdisc::ExpectedBytes(layout_, 600, 699));
}

TEST_F(FaultyLibraryTest, RaisedAbortDeliversNothing) {
    std::atomic<int> abort{1};
    int chunk = 0;
    ASSERT_EQ(library_.OpenRipper(&chunk, 600, 700), 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    int bytes = -1;
    EXPECT_EQ(library_.RipChunk(buffer.data(), &bytes, &abort), CdRip::kChunkRead);
    EXPECT_EQ(bytes, 0);
    library_.CloseRipper();
}

// The UI thread raises the flag while a slow drive is in the middle of a chunk.
TEST_F(FaultyLibraryTest, AbortFromAnotherThreadStopsWithinOneChunk) {
    faulty_.faults.chunkDelay = std::chrono::milliseconds(40);
    std::atomic<int> abort{0};
    int chunk = 0;
    ASSERT_EQ(faulty_.OpenRipper(&chunk, 600, 999), 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    int fullChunks = 0;
    int lastBytes = 0;
    std::thread ui;
    for (;;) {
        const int result = faulty_.RipChunk(buffer.data(), &lastBytes, &abort);
        if (result == CdRip::kRangeFinished || abort.load() != 0)
            break;
        ++fullChunks;
        if (fullChunks == 2)
            ui = std::thread([&abort] {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                abort = 1;
            });
    }
    ui.join();
    faulty_.CloseRipper();
    // The chunk in flight when the flag went up came back short instead of finishing.
    EXPECT_GE(fullChunks, 2);
    EXPECT_LT(lastBytes, chunk);
}

TEST_F(FaultyLibraryTest, AbortInsideAChunkReturnsWhatWasRead) {
    std::atomic<int> abort{0};
    // Raised by the first low-level read, while the chunk's first sector is being read.
    library_.SetReadFaultFilter([&abort](uint32_t, long sectors) -> long {
        abort = 1;
        return sectors;
    });
    int chunk = 0;
    ASSERT_EQ(library_.OpenRipper(&chunk, 600, 700), 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    int bytes = -1;
    EXPECT_EQ(library_.RipChunk(buffer.data(), &bytes, &abort), CdRip::kChunkRead);
    EXPECT_LT(bytes, chunk);
    EXPECT_EQ(bytes % CdioRipper::kSectorBytes, 0);
    library_.CloseRipper();
}

TEST(CdRipLibraryAccessTest, InstalledLibraryReplacesTheDefault) {
    CdRipLibrary& standard = TheCdRipLibrary();
    CdioRipLibrary real;
    FaultyCdRipLibrary faulty(real);
    EXPECT_EQ(SetCdRipLibrary(&faulty), nullptr);
    EXPECT_EQ(&TheCdRipLibrary(), &faulty);
    EXPECT_EQ(SetCdRipLibrary(nullptr), &faulty);
    EXPECT_EQ(&TheCdRipLibrary(), &standard);
}
