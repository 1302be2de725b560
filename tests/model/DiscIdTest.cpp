// The CDDB disc id and the per-track figures derived from the table of contents. Ids are
// checked against libcddb's own computation as an independent reference.
#include <cddb/cddb.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DiscFixture.h"

namespace {

// libcddb's id of the layout for a disc length of `seconds`. libcddb derives the id's length field
// from the disc length its caller gives, so an id equal to ours shows that our length is the one
// the CDDB programs send and write.
uint32_t LibcddbDiscId(const TocLayout& layout, int seconds) {
    std::unique_ptr<cddb_disc_t, void (*)(cddb_disc_t*)> disc(cddb_disc_new(), cddb_disc_destroy);
    for (uint32_t start : layout.starts) {
        cddb_track_t* track = cddb_track_new();
        cddb_track_set_frame_offset(track, static_cast<int>(start + 150));
        cddb_disc_add_track(disc.get(), track);  // the disc owns the track now
    }
    cddb_disc_set_length(disc.get(), seconds);
    cddb_disc_calc_discid(disc.get());
    return cddb_disc_get_discid(disc.get());
}

TocLayout WithDataTrack(TocLayout layout, int trackNumber) {
    layout.dataTracks.push_back(trackNumber);
    return layout;
}

struct DiscIdCase {
    const char* name;
    TocLayout layout;
    uint32_t expectedId;  // 0: only the cross-check with libcddb
    int expectedSeconds;  // -1: not pinned
};

std::vector<DiscIdCase> DiscIdCases() {
    return {
        {"three tracks", {{0, 15000, 30000}, 45000, {}}, 0x0C025803u, 602},
        {"one track", {{0}, 15000, {}}, 0x0200C801u, 202},
        // (44850 + 150) / 75 = 600 exactly: one sector less would give 599 and another id.
        {"lead-out on a whole second", {{0, 15000, 30000}, 44850, {}}, 0x0C025603u, 600},
        {"99 tracks", EvenTracks(99, 3000), 0, -1},
        // An enhanced CD: audio, then a data track after the second session's gap.
        {"data track last", WithDataTrack({{0, 20000, 40000, 71400}, 90000, {}}, 4), 0, 1202},
        {"data track first", WithDataTrack({{0, 30000, 45000}, 60000, {}}, 1), 0, 802},
        {"past 74 minutes", EvenTracks(20, 17990), 0, (359800 + 150) / 75},
        {"hidden first-track pregap", {{32, 20000}, 40000, {}}, 0, 535},
    };
}

TEST(DiscIdTest, MatchesTheReferenceComputation) {
    for (const DiscIdCase& c : DiscIdCases()) {
        SCOPED_TRACE(c.name);
        DiscInfo disc = MakeDisc(c.layout);
        const uint32_t id = disc.ComputeDiscId();
        EXPECT_EQ(id, LibcddbDiscId(c.layout, disc.totalSeconds));
        if (c.expectedId != 0) {
            EXPECT_EQ(id, c.expectedId);
        }
        if (c.expectedSeconds >= 0) {
            EXPECT_EQ(disc.totalSeconds, c.expectedSeconds);
        }
        EXPECT_EQ(static_cast<int>(id & 0xFF), disc.trackCount);
    }
}

TEST(DiscIdTest, DiscLengthPastSeventyFourMinutesFitsTheLengthField) {
    DiscInfo disc = MakeDisc(EvenTracks(20, 17990));
    const uint32_t id = disc.ComputeDiscId();
    // (359800 + 150) / 75 - 150 / 75 = 4797 seconds, far past 74 minutes (4440 s).
    EXPECT_EQ((id >> 8) & 0xFFFF, 4797u);
}

TEST(DiscIdTest, EmptyTocGivesZeroLengthAndCount) {
    DiscInfo disc;
    EXPECT_EQ(disc.ComputeDiscId() & 0x00FFFFFFu, 0u);
}

TEST(TrackFiguresTest, LengthTextAndSecondsOfOneTrack) {
    struct Case {
        uint32_t sectors;
        const char* text;
        int seconds;
    };
    const Case cases[] = {
        {4500, "1:00.00", 60},  // 4500 sectors are one minute
        {75, "0:01.00", 1},     // one second
        {1, "0:00.01", 0},      // a single sector
        {74, "0:00.74", 0},
        {15000, "3:20.00", 200},  // the length the toc command prints for the example disc
        {336000, "74:40.00", 4480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectors);
        DiscInfo disc = MakeDisc({{0, c.sectors}, c.sectors + 1000, {}});
        EXPECT_EQ(disc.LengthText(1), c.text);
        EXPECT_EQ(disc.LengthSeconds(1), c.seconds);
    }
}

TEST(TrackFiguresTest, SectorsAndKindByTrackNumber) {
    DiscInfo disc = MakeDisc(WithDataTrack({{0, 15000, 30000}, 45000, {}}, 3));
    EXPECT_TRUE(disc.IsAudioTrack(1));
    EXPECT_TRUE(disc.IsAudioTrack(2));
    EXPECT_FALSE(disc.IsAudioTrack(3));
    EXPECT_FALSE(disc.IsAudioTrack(4));  // not on the disc
    EXPECT_FALSE(disc.IsAudioTrack(0xAA));

    EXPECT_EQ(disc.StartSector(2), 15000);
    // The audio session ends 11400 sectors before the data track after it (an enhanced CD).
    EXPECT_EQ(disc.LastSector(2), 30000 - 11400 - 1);
    EXPECT_EQ(disc.LastSector(3), 44999);  // up to the lead-out
    EXPECT_EQ(disc.StartSector(4), -1);
    EXPECT_EQ(disc.LastSector(4), -1);
    EXPECT_EQ(disc.StartSector(0xAA), -1);  // the lead-out is no track
}

TEST(TrackFiguresTest, LastSectorStopsAtALeadOutEntry) {
    // A TOC whose count runs past its lead-out entry: the search ends at the lead-out.
    DiscInfo disc = MakeDisc({{0, 15000}, 30000, {}});
    disc.trackCount = 3;
    disc.entries[3].trackNumber = 3;
    disc.entries[3].startSector = 40000;
    EXPECT_EQ(disc.LastSector(2), 29999);
    EXPECT_EQ(disc.LastSector(3), -1);
}

TEST(TrackFiguresTest, TracksNumberedFromTheTocNotFromTheIndex) {
    // A disc whose first track is numbered 2 (the TOC's numbers are what counts).
    DiscInfo disc = MakeDisc({{0, 15000}, 30000, {}});
    disc.entries[0].trackNumber = 2;
    disc.entries[1].trackNumber = 3;
    EXPECT_EQ(disc.StartSector(1), -1);
    EXPECT_EQ(disc.StartSector(3), 15000);
    EXPECT_EQ(disc.LastSector(2), 14999);
}

}  // namespace
