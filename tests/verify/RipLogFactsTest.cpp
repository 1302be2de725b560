// What a later check reads back from a rip log: the TOC and each track's file and copy CRC, from
// a log as the rip writes it, and nothing that throws or misleads from logs edited by hand.
#include <gtest/gtest.h>

#include "RipLog.h"
#include "RipLogFacts.h"

namespace {

// Track 1 is a data track, so the TOC holds three tracks but only 2 and 3 have rip entries. Track
// 3 has an empty file name and a CRC of all ones, so a reader that used either as a mark for
// "missing" would be caught. Both tests format this log and read it back.
RipLogData MixedModeRip() {
    RipLogData data;
    data.programVersion = "0.1.0";
    data.date = "2026-12-15 16:30:49";
    data.toc.tracks = {{1, 0, true}, {2, 12000, false}, {3, 30000, false}};
    data.toc.leadout = 41000;
    for (int n : {2, 3}) {
        RipLogTrack track;
        track.number = n;
        track.fileName = n == 2 ? "02 第二首.flac" : "";
        track.checksums.crc32 = n == 2 ? 0x0a1b2c3du : 0xffffffffu;
        track.status = "ok";
        data.tracks.push_back(track);
    }
    return data;
}

}  // namespace

TEST(RipLogFacts, ALogAsTheRipWritesIt) {
    const std::optional<RipLogFacts> facts = ReadRipLogFacts(FormatRipLog(MixedModeRip()));
    ASSERT_TRUE(facts);
    ASSERT_EQ(facts->toc.tracks.size(), 3u);
    EXPECT_TRUE(facts->toc.tracks[0].data);
    EXPECT_FALSE(facts->toc.tracks[1].data);
    EXPECT_EQ(facts->toc.tracks[2].number, 3);
    EXPECT_EQ(facts->toc.tracks[2].start, 30000u);
    EXPECT_EQ(facts->toc.leadout, 41000u);
    // The entries are keyed by disc track number, not by position: the first ripped track is
    // at(2).
    ASSERT_EQ(facts->tracks.size(), 2u);
    EXPECT_EQ(facts->tracks.at(2).fileName, "02 第二首.flac");
    EXPECT_EQ(facts->tracks.at(2).crc, 0x0a1b2c3du);
    EXPECT_EQ(facts->tracks.at(3).fileName, "");
    EXPECT_EQ(facts->tracks.at(3).crc, 0xffffffffu);
}

TEST(RipLogFacts, EditedLogsGiveOnlyWhatTheySayPlainly) {
    const std::string log = FormatRipLog(MixedModeRip());
    // Swaps the first match only. If the log's wording changes and `from` is not found, replace
    // throws std::out_of_range, so a case cannot pass on an unedited log.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = log;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        bool isLog;
        size_t tocTracks;
        size_t tracks;
    };
    // The last two numbers are the TOC tracks and track entries expected to survive. A bad start
    // costs its own TOC row (3 to 2) and a bad track number its own entry (2 to 1), but without a
    // readable lead-out the whole TOC is dropped while both entries stay.
    const Case cases[] = {
        {"not a rip log", "Quillow 0.1.0 something else\n音轨 2\n", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"a start past any number", replaced("|     12000 |", "| 99999999999999999999 |"), true, 2,
         2},
        {"a track number past any number", replaced("\n音轨 2\n", "\n音轨 99999999999999\n"), true,
         3, 1},
        {"a lead-out that is no number", replaced(": 41000", ": 4l000"), true, 0, 2},
        {"no lead-out", replaced("  导出区 (lead-out): 41000\n", ""), true, 0, 2},
    };
    for (const Case& c : cases) {
        const std::optional<RipLogFacts> facts = ReadRipLogFacts(c.text);
        EXPECT_EQ(facts.has_value(), c.isLog) << c.what;
        if (!facts)
            continue;
        EXPECT_EQ(facts->toc.tracks.size(), c.tocTracks) << c.what;
        EXPECT_EQ(facts->tracks.size(), c.tracks) << c.what;
    }
    // A CRC that is no CRC is no CRC.
    const std::optional<RipLogFacts> bad = ReadRipLogFacts(replaced("0A1B2C3D", "0A1B2C3G"));
    ASSERT_TRUE(bad);
    // G is no hex digit. The entry itself must remain, or at(2) would throw.
    EXPECT_FALSE(bad->tracks.at(2).crc);
}
