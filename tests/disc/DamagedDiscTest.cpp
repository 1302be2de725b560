// Unreadable sectors below paranoia: whatever paranoia cannot correct is reported as jitter
// errors whose ranges cover every sector that came out different from the disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "FaultyCdRipLibrary.h"
#include "RipHelpers.h"

namespace {

std::vector<uint32_t> Run(uint32_t first, uint32_t count) {
    std::vector<uint32_t> sectors(count);
    for (uint32_t i = 0; i < count; ++i)
        sectors[i] = first + i;
    return sectors;
}

bool Covered(uint32_t sector, const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [sector](const auto& r) { return r.first <= sector && sector <= r.second; });
}

struct DamageCase {
    const char* name;
    std::vector<uint32_t> damaged;
    int paranoiaMode;
    int readOffset;
};

const DamageCase kCases[] = {
    {"OneSector", {1000}, CdioRipLibrary::kParanoiaFull, 0},
    {"LongScratch", Run(1100, 40), CdioRipLibrary::kParanoiaFull, 0},
    {"TwoSpots", {700, 1300}, CdioRipLibrary::kParanoiaFull, 0},
    {"AtTrackStart", {600}, CdioRipLibrary::kParanoiaFull, 0},
    {"WithReadOffset", {1000}, CdioRipLibrary::kParanoiaFull, 700},
    {"PlainReads", {1000, 1001}, CdioRipLibrary::kParanoiaPlain, 0},
    {"OverlapOnly", {1000}, CdioRipLibrary::kParanoiaOverlap, 0},
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedDiscTest : public DiscImageTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override { UseImage({{600, 900}, testdisc::DataTrack::kNone}); }
};

}  // namespace

TEST_P(DamagedDiscTest, EveryWrongSectorLiesInAReportedRange) {
    const DamageCase& c = GetParam();
    SetKey(CdioRipLibrary::kParanoiaModeKey, c.paranoiaMode);
    SetKey(CdioRipLibrary::kReadOffsetKey, c.readOffset);
    FaultyCdRipLibrary faulty(library_);
    faulty.faults.damagedSectors = c.damaged;
    SCOPED_TRACE(faulty.Describe());

    const uint32_t first = 600, last = 1499;
    const RipOutcome rip = RipRange(faulty, first, last);
    ASSERT_EQ(rip.openResult, 0);
    ASSERT_EQ(rip.results.back(), CdRip::kRangeFinished);
    ASSERT_EQ(rip.data.size(), (last - first + 1) * size_t{testdisc::kSectorBytes});

    const auto errors = std::count(rip.results.begin(), rip.results.end(), CdRip::kJitterError);
    EXPECT_GT(errors, 0);
    EXPECT_EQ(rip.jitterCount, errors);
    EXPECT_EQ(static_cast<long>(rip.jitterRanges.size()), errors);

    // Damaged drive sectors shift by the offset: sector d feeds output sectors around
    // d - offset / 588.
    const int shift = c.readOffset / testdisc::kFramesPerSector;
    for (uint32_t d : c.damaged)
        EXPECT_TRUE(Covered(d - shift, rip.jitterRanges)) << "damaged sector " << d;
    const std::vector<uint8_t> expected = ShiftedBytes(layout_, first, last, c.readOffset);
    for (uint32_t s : DifferingSectors(rip.data, expected, first))
        EXPECT_TRUE(Covered(s, rip.jitterRanges)) << "sector " << s << " is wrong, unreported";

    // Ranges stay near the damage rather than condemning the track.
    uint32_t reported = 0;
    for (const auto& [a, b] : rip.jitterRanges) {
        EXPECT_LE(a, b);
        reported += b - a + 1;
    }
    EXPECT_LE(reported, c.damaged.size() + 64 * 2);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedDiscTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An abort while paranoia is still retrying a damaged sector ends the chunk at once.
TEST_F(DiscImageTest, AbortCutsShortRetriesOnADamagedSector) {
    UseImage({{600, 900}, testdisc::DataTrack::kNone});
    std::atomic<int> abort{0};
    library_.SetReadFaultFilter([&abort](uint32_t begin, long sectors) -> long {
        if (begin <= 650 && 650 < begin + sectors) {
            abort = 1;
            return 650 - begin;
        }
        return sectors;
    });
    int chunk = 0;
    ASSERT_EQ(library_.OpenRipper(&chunk, 640, 700), 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    int bytes = -1;
    EXPECT_EQ(library_.RipChunk(buffer.data(), &bytes, &abort), CdRip::kChunkRead);
    EXPECT_LT(bytes, chunk);
    library_.CloseRipper();
}

// A rip reads a disc track after track: the next track continues the read where the last one
// ended. With a read offset the read runs ahead into the next track, so damage found there while
// the last track was delivered is reported with the next one; the samples are those of one read
// of both.
TEST_F(DamagedDiscTest, ContinuedRangeKeepsTheDamageFoundAheadOfIt) {
    SetKey(CdioRipLibrary::kReadOffsetKey, 700);  // drive sector d feeds output d - 1 and d - 2
    FaultyCdRipLibrary faulty(library_);
    faulty.faults.damagedSectors = {601};
    SCOPED_TRACE(faulty.Describe());

    RipOutcome one;
    ASSERT_EQ(faulty.OpenRipper(&one.chunkBytes, 0, 599), 0);
    ReadOpenRange(faulty, one);
    ASSERT_EQ(one.results.back(), CdRip::kRangeFinished);
    RipOutcome two;
    EXPECT_FALSE(faulty.ContinueRipper(&two.chunkBytes, 601, 1499)) << "not adjacent";
    ASSERT_TRUE(faulty.ContinueRipper(&two.chunkBytes, 600, 1499));
    ReadOpenRange(faulty, two);
    faulty.CloseRipper();
    ASSERT_EQ(two.results.back(), CdRip::kRangeFinished);

    EXPECT_TRUE(Covered(599, one.jitterRanges));
    EXPECT_TRUE(Covered(600, two.jitterRanges)) << "the damage read ahead is lost";
    EXPECT_EQ(two.percents.back(), 100);
    std::vector<uint8_t> both = one.data;
    both.insert(both.end(), two.data.begin(), two.data.end());
    const std::vector<uint8_t> expected = ShiftedBytes(layout_, 0, 1499, 700);
    ASSERT_EQ(both.size(), expected.size());
    for (uint32_t s : DifferingSectors(both, expected, 0))
        EXPECT_TRUE(Covered(s, s < 600 ? one.jitterRanges : two.jitterRanges)) << s;

    // A range that was not read to its end is not continued.
    RipOutcome cut;
    ASSERT_EQ(faulty.OpenRipper(&cut.chunkBytes, 0, 599), 0);
    EXPECT_FALSE(faulty.ContinueRipper(&cut.chunkBytes, 600, 1499));
    faulty.CloseRipper();
}
