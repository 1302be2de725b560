// dBAR answers: every pressing read, v1 and v2 matched per track, and each result.
#include <gtest/gtest.h>

#include <algorithm>

#include "AccurateRipMatch.h"
#include "DbarBytes.h"
#include "TestDisc.h"
#include "TrackChecksums.h"

using verifytest::Chunk;
using verifytest::ThreeTrackIds;

namespace {

// Pressing A holds v1 sums, pressing B v2 sums; track 3 of B was never ripped (confidence 0).
std::string TwoPressings() {
    const AccurateRipIds ids = ThreeTrackIds();
    return Chunk(ids, {{7, 0xaaaa0001}, {7, 0xaaaa0002}, {6, 0xaaaa0003}}) +
           Chunk(ids, {{12, 0xbbbb0001}, {11, 0xbbbb0002}, {0, 0}});
}

}  // namespace

TEST(AccurateRipMatch, ReadsEveryPressing) {
    const DiscAnswer answer = ParseDbar(TwoPressings(), ThreeTrackIds());
    ASSERT_EQ(answer.lookup, DiscLookup::kFound) << answer.reason;
    ASSERT_EQ(answer.pressings.size(), 2u);
    EXPECT_EQ(answer.pressings[1].tracks[1].confidence, 11);
    EXPECT_EQ(answer.pressings[1].tracks[1].crc, 0xbbbb0002u);
    EXPECT_EQ(answer.pressings[0].tracks[2].frame450Crc, 0x12345678u);
}

TEST(AccurateRipMatch, EachTrackGetsItsResult) {
    const DiscAnswer answer = ParseDbar(TwoPressings(), ThreeTrackIds());
    struct Case {
        const char* name;
        int position;
        uint32_t v1, v2;
        ArResult result;
        int confidence, v1Confidence, v2Confidence;
    };
    const Case cases[] = {
        {"v2 matches", 0, 0x11111111, 0xbbbb0001, ArResult::kAccurate, 12, 0, 12},
        {"v1 matches", 1, 0xaaaa0002, 0x22222222, ArResult::kAccurate, 7, 7, 0},
        {"v1 and v2 match different pressings", 0, 0xaaaa0001, 0xbbbb0001, ArResult::kAccurate, 19,
         7, 12},
        {"no match: the best confidence", 1, 0x1, 0x2, ArResult::kNotAccurate, 11, 0, 0},
        {"only the pressing that has the track", 2, 0x1, 0x2, ArResult::kNotAccurate, 6, 0, 0},
        {"a zero entry never matches", 2, 0, 0, ArResult::kNotAccurate, 6, 0, 0},
        {"a track past the answer", 3, 0x1, 0x2, ArResult::kNotInDatabase, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArVerdict v = MatchTrack(answer, c.position, c.v1, c.v2);
        EXPECT_EQ(v.result, c.result);
        EXPECT_EQ(v.confidence, c.confidence);
        EXPECT_EQ(v.v1Confidence, c.v1Confidence);
        EXPECT_EQ(v.v2Confidence, c.v2Confidence);
    }
    EXPECT_EQ(ArVerdictText(MatchTrack(answer, 0, 0, 0xbbbb0001)), "准确（可信度 12）");
    EXPECT_EQ(ArVerdictText(MatchTrack(answer, 1, 0, 0)), "不准确（数据库中最高可信度 11）");
    EXPECT_STREQ(ArResultKey(ArResult::kNotAccurate), "not accurate");
}

TEST(AccurateRipMatch, BadAnswersFailTheLookupAndSayWhy) {
    const AccurateRipIds ids = ThreeTrackIds();
    AccurateRipIds other = ids;
    other.id2 += 1;
    const std::string good = TwoPressings();
    struct Case {
        const char* name;
        std::string bytes;
        DiscLookup lookup;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"empty", "", DiscLookup::kNotInDatabase, "空"},
        {"cut inside an entry", good.substr(0, good.size() - 4), DiscLookup::kFailed, "截断"},
        {"cut inside a header", good + std::string(5, '\0'), DiscLookup::kFailed, "段头"},
        {"another disc's ids", Chunk(other, {{1, 1}, {1, 2}, {1, 3}}), DiscLookup::kFailed,
         "不属于"},
        {"another track count", Chunk(ids, {{1, 1}, {1, 2}}), DiscLookup::kFailed, "不属于"},
        {"an HTML page", "<html><body>Not here</body></html>", DiscLookup::kFailed, "不属于"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscAnswer answer = ParseDbar(c.bytes, ids);
        EXPECT_EQ(answer.lookup, c.lookup);
        EXPECT_TRUE(answer.pressings.empty());
        EXPECT_NE(answer.reason.find(c.reasonPart), std::string::npos) << answer.reason;
        const ArVerdict v = MatchTrack(answer, 0, 1, 1);
        EXPECT_EQ(v.result, c.lookup == DiscLookup::kFailed ? ArResult::kLookupFailed
                                                            : ArResult::kNotInDatabase);
        EXPECT_EQ(v.reason, answer.reason);
    }
}

// What a rip of a damaged disc comes to: the sectors the drive could not read arrive as silence
// (as the fault-injecting drive delivers them), the database holds the good pressing's sums.
TEST(AccurateRipMatch, SilencedSectorsAreNeverAccurate) {
    const testdisc::Layout layout{{300, 250, 320}, testdisc::DataTrack::kNone};
    VerifyToc toc;
    for (int t = 1; t <= layout.TrackCount(); ++t)
        toc.tracks.push_back({t, layout.TrackStart(t), false});
    toc.leadout = layout.LeadOut();
    const AccurateRipIds ids = ComputeAccurateRipIds(toc);

    auto checksums = [&](int t, std::vector<int16_t> pcm) {
        TrackChecksummer sum(pcm.size() / 2, {t == 1, t == layout.TrackCount()});
        sum.Add(pcm.data(), pcm.size() / 2);
        return sum.Result();
    };
    std::vector<verifytest::Entry> v1Pressing, v2Pressing;
    for (int t = 1; t <= layout.TrackCount(); ++t) {
        const TrackChecksums good = checksums(
            t, testdisc::ExpectedPcm(layout, layout.TrackStart(t), layout.TrackStart(t + 1) - 1));
        v1Pressing.push_back({4, good.accurateRipV1});
        v2Pressing.push_back({9, good.accurateRipV2});
    }
    const DiscAnswer answer = ParseDbar(Chunk(ids, v1Pressing) + Chunk(ids, v2Pressing), ids);
    ASSERT_EQ(answer.lookup, DiscLookup::kFound) << answer.reason;

    for (int t = 1; t <= layout.TrackCount(); ++t) {
        SCOPED_TRACE(t);
        std::vector<int16_t> pcm =
            testdisc::ExpectedPcm(layout, layout.TrackStart(t), layout.TrackStart(t + 1) - 1);
        const TrackChecksums clean = checksums(t, pcm);
        const ArVerdict good = MatchTrack(answer, t - 1, clean.accurateRipV1, clean.accurateRipV2);
        EXPECT_EQ(good.result, ArResult::kAccurate);
        EXPECT_EQ(good.confidence, 13);
        // One unreadable sector in the middle of the track, delivered as silence.
        const size_t sector = pcm.size() / 2 / 588 / 2;
        std::fill(pcm.begin() + sector * 588 * 2, pcm.begin() + (sector + 1) * 588 * 2, 0);
        const TrackChecksums damaged = checksums(t, pcm);
        const ArVerdict verdict =
            MatchTrack(answer, t - 1, damaged.accurateRipV1, damaged.accurateRipV2);
        EXPECT_EQ(verdict.result, ArResult::kNotAccurate);
        EXPECT_EQ(verdict.confidence, 9);
        EXPECT_NE(damaged.crc32, clean.crc32);
    }
}
