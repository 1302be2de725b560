// The one-pass offset search against AccurateRip v1 computed straight from its definition at
// each offset, over small discs of noise whose tracks are shorter or longer than the search.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "DiscChecksums.h"
#include "OffsetMatch.h"

namespace {

constexpr int64_t kW = kMaxSearchOffset;
constexpr uint64_t kSkip = 5 * 588;

struct Disc {
    std::vector<int16_t> pcm;  // interleaved, the whole audio run
    std::vector<DiscTrackSpan> spans;
};

Disc NoiseDisc(const std::vector<uint64_t>& lengths, unsigned seed) {
    Disc disc;
    uint64_t at = 0;
    for (size_t t = 0; t < lengths.size(); ++t) {
        disc.spans.push_back({at, lengths[t], {t == 0, t + 1 == lengths.size()}});
        at += lengths[t];
    }
    std::mt19937 random(seed);
    disc.pcm.resize(2 * at);
    for (int16_t& s : disc.pcm)
        s = static_cast<int16_t>(random());
    return disc;
}

// v1 of `span` read `offset` samples later, from the definition: sample words outside the disc
// are silence.
uint32_t ReferenceV1(const Disc& disc, const DiscTrackSpan& span, int64_t offset) {
    const int64_t total = static_cast<int64_t>(disc.pcm.size() / 2);
    const uint64_t n = span.samples;
    uint64_t v1 = 0;
    for (uint64_t pos = 1; pos <= n; ++pos) {
        if ((span.place.firstAudio && pos < kSkip) || (span.place.lastAudio && pos + kSkip > n))
            continue;
        const int64_t at = static_cast<int64_t>(span.first + pos - 1) + offset;
        if (at < 0 || at >= total)
            continue;
        const uint64_t word = static_cast<uint16_t>(disc.pcm[2 * at]) |
                              static_cast<uint64_t>(static_cast<uint16_t>(disc.pcm[2 * at + 1]))
                                  << 16;
        v1 += word * pos;
    }
    return static_cast<uint32_t>(v1);
}

// The disc streamed in blocks of pseudo-random sizes, as a decoder hands them over.
DiscChecksummer Stream(const Disc& disc, bool search, unsigned seed) {
    DiscChecksummer sums(disc.spans, search);
    std::mt19937 random(seed);
    const size_t frames = disc.pcm.size() / 2;
    for (size_t at = 0; at < frames;) {
        const size_t block = std::min<size_t>(frames - at, 1 + random() % 7000);
        sums.Add(disc.pcm.data() + 2 * at, block);
        at += block;
    }
    sums.Finish();
    return sums;
}

}  // namespace

// First, middle and last track (the 5-sector exclusions at the disc's ends), tracks longer and
// shorter than the search window, at the window's edges, around 0 and at 0.
TEST(DiscChecksums, EveryOffsetEqualsTheSumFromTheDefinition) {
    const Disc disc = NoiseDisc({20000, 4100, 9000, 15000}, 7);
    const DiscChecksummer sums = Stream(disc, true, 3);
    ASSERT_EQ(sums.FinishedTracks(), disc.spans.size());
    for (size_t t = 0; t < disc.spans.size(); ++t) {
        for (int offset : {-2940, -2939, -1000, -1, 0, 1, 777, 2939, 2940}) {
            SCOPED_TRACE("track " + std::to_string(t + 1) + " offset " + std::to_string(offset));
            EXPECT_EQ(sums.Sums(t).V1At(offset), ReferenceV1(disc, disc.spans[t], offset));
        }
    }
}

// All 5,881 offsets of one track, so that no step of the recurrence goes astray.
TEST(DiscChecksums, WholeSearchOfAMiddleTrack) {
    const Disc disc = NoiseDisc({7000, 6500, 7000}, 11);
    const DiscChecksummer sums = Stream(disc, true, 5);
    for (int64_t offset = -kW; offset <= kW; ++offset)
        ASSERT_EQ(sums.Sums(1).V1At(static_cast<int>(offset)),
                  ReferenceV1(disc, disc.spans[1], offset))
            << "offset " << offset;
}

// One track is both first and last; one shorter than 10 sectors counts nothing at any offset.
TEST(DiscChecksums, SingleTrackDiscs) {
    for (uint64_t length : {uint64_t{30000}, uint64_t{5000}}) {
        const Disc disc = NoiseDisc({length}, 13);
        const DiscChecksummer sums = Stream(disc, true, 1);
        for (int offset : {-2940, -1, 0, 1, 2940})
            EXPECT_EQ(sums.Sums(0).V1At(offset), ReferenceV1(disc, disc.spans[0], offset))
                << length << " offset " << offset;
    }
}

// Offset 0 gives what a rip's own checksummer gives; a track is final as soon as the stream has
// passed the search window after it, before the stream ends.
TEST(DiscChecksums, OffsetZeroIsTheRipsOwnSumsAndTracksFinishAsTheStreamGoes) {
    const Disc disc = NoiseDisc({12000, 12000, 12000}, 17);
    for (bool search : {false, true}) {
        DiscChecksummer sums(disc.spans, search);
        sums.Add(disc.pcm.data(), 12000 + 2940);
        EXPECT_EQ(sums.FinishedTracks(), 1u);
        sums.Add(disc.pcm.data() + 2 * (12000 + 2940), 36000 - 12000 - 2940);
        sums.Finish();
        for (size_t t = 0; t < 3; ++t) {
            const DiscTrackSpan& span = disc.spans[t];
            TrackChecksummer own(span.samples, span.place);
            own.Add(disc.pcm.data() + 2 * span.first, span.samples);
            const TrackChecksums expected = own.Result();
            EXPECT_EQ(sums.Sums(t).atZero.accurateRipV1, expected.accurateRipV1);
            EXPECT_EQ(sums.Sums(t).atZero.accurateRipV2, expected.accurateRipV2);
            EXPECT_EQ(sums.Sums(t).atZero.crc32, expected.crc32);
            EXPECT_EQ(sums.Sums(t).v1.empty(), !search);
        }
    }
}

namespace {

DiscAnswer Answer(const std::vector<std::vector<DbarEntry>>& pressings) {
    DiscAnswer answer;
    answer.lookup = DiscLookup::kFound;
    for (const auto& tracks : pressings)
        answer.pressings.push_back({AccurateRipIds{}, tracks});
    return answer;
}

}  // namespace

TEST(OffsetMatch, VerdictsAtZeroAndElsewhere) {
    DiscTrackSums sums;
    sums.atZero.accurateRipV1 = 100;
    sums.atZero.accurateRipV2 = 200;
    sums.v1.assign(2 * kW + 1, 1);
    sums.v1[kW] = 100;
    sums.v1[kW + 6] = 600;    // offset +6
    sums.v1[kW - 6] = 600;    // offset -6, as likely: the nearer to 0 wins, then the later
    sums.v1[kW - 30] = 3000;  // offset -30
    struct Case {
        const char* what;
        std::vector<std::vector<DbarEntry>> pressings;
        ArResult result;
        int confidence;
        int offset;
    };
    const Case cases[] = {
        {"v2 at zero", {{{5, 200, 0}}}, ArResult::kAccurate, 5, 0},
        {"zero wins over another offset",
         {{{5, 100, 0}}, {{50, 3000, 0}}},
         ArResult::kAccurate,
         5,
         0},
        {"another offset", {{{7, 3000, 0}}, {{2, 999, 0}}}, ArResult::kAccurate, 7, -30},
        {"the most rips", {{{7, 3000, 0}}, {{9, 600, 0}}}, ArResult::kAccurate, 9, 6},
        {"nowhere", {{{4, 999, 0}}, {{2, 998, 0}}}, ArResult::kNotAccurate, 4, 0},
        {"no rip counted", {{{0, 3000, 0}}}, ArResult::kNotInDatabase, 0, 0},
    };
    for (const Case& c : cases) {
        const OffsetVerdict v = MatchTrackOffsets(Answer(c.pressings), 0, sums);
        EXPECT_EQ(v.verdict.result, c.result) << c.what;
        EXPECT_EQ(v.verdict.confidence, c.confidence) << c.what;
        EXPECT_EQ(v.offset, c.offset) << c.what;
    }
    // Without a search only offset 0 counts.
    DiscTrackSums plain = sums;
    plain.v1.clear();
    EXPECT_EQ(MatchTrackOffsets(Answer({{{7, 3000, 0}}}), 0, plain).verdict.result,
              ArResult::kNotAccurate);
}

TEST(OffsetMatch, MostSharedOffsetAndItsConfidence) {
    auto accurate = [](int offset, int confidence) {
        OffsetVerdict v;
        v.verdict.result = ArResult::kAccurate;
        v.verdict.confidence = confidence;
        v.offset = offset;
        return v;
    };
    OffsetVerdict wrong;
    wrong.verdict.result = ArResult::kNotAccurate;
    wrong.verdict.confidence = 40;
    const std::optional<SharedOffset> shared = MostSharedOffset(
        {accurate(6, 12), accurate(0, 30), accurate(6, 9), wrong, accurate(6, 15)});
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->offset, 6);
    EXPECT_EQ(shared->tracks, 3);
    EXPECT_EQ(shared->confidence, 9);
    EXPECT_EQ(MostSharedOffset({accurate(-3, 2), accurate(3, 2)})->offset, 3);
    EXPECT_FALSE(MostSharedOffset({wrong}));
}
