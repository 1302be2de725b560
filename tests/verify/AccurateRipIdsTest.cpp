// AccurateRip disc ids and dBAR addresses against the values other projects publish for real
// discs, including an enhanced CD (data session last) and a mixed-mode CD (data track first).
#include <gtest/gtest.h>

#include "AccurateRipIds.h"

namespace {

// Track starts as LBAs counted from 0 (the 150-sector lead-in removed).
VerifyToc MakeToc(std::vector<uint32_t> starts, uint32_t leadout, int dataTrack = 0) {
    VerifyToc toc;
    for (size_t i = 0; i < starts.size(); ++i)
        toc.tracks.push_back(
            {static_cast<int>(i) + 1, starts[i], static_cast<int>(i) + 1 == dataTrack});
    toc.leadout = leadout;
    return toc;
}

struct PublishedDisc {
    const char* name;
    VerifyToc toc;
    const char* id;    // "NNN-id1-id2-cddb"
    const char* path;  // under the server
};

}  // namespace

TEST(AccurateRipIds, MatchThePublishedIdsOfRealDiscs) {
    const PublishedDisc discs[] = {
        // Ladyhawke, "Ladyhawke" (12 audio tracks and a data session). whipper's table tests
        // (whipper/test/test_image_table.py, LadyhawkeTestCase): ids verified against EAC's
        // request, CDDB id against freedb.
        {"enhanced CD, Ladyhawke",
         MakeToc({0, 15537, 31691, 50866, 66466, 81202, 99409, 115920, 133093, 149847, 161560,
                  177682, 207106},
                 210385, 13),
         "012-0013bd5a-00b8d489-c60af50d", "a/5/d/dBAR-012-0013bd5a-00b8d489-c60af50d.bin"},
        // Recoil, "Liquid" (10 audio tracks, data track at LSN 281585, lead-out 333651): the ids
        // dBpoweramp and EAC compute, in ARver's doc/data_track.md.
        {"enhanced CD, Liquid",
         MakeToc({0, 12617, 40337, 63075, 93260, 117965, 151715, 184190, 215110, 247305, 281585},
                 333651, 11),
         "010-00164419-00b9f6e2-9e11600b", "9/1/4/dBAR-010-00164419-00b9f6e2-9e11600b.bin"},
        // "Mortal Kombat Trilogy" (data track 1, 28 audio tracks): EAC's id in ARver's
        // doc/data_track.md; the audio tracks count from 1 in the ids.
        {"mixed-mode CD, Mortal Kombat Trilogy",
         MakeToc({0,      66578,  76352,  85813,  93610,  103898, 115916, 124593, 134056, 142766,
                  151702, 160570, 169275, 178581, 188309, 196561, 206204, 214695, 223536, 225596,
                  226234, 232518, 239297, 239781, 244839, 254114, 259916, 261072, 261524},
                 261826, 1),
         "028-00517a54-05a845d2-af0da31d", "4/5/a/dBAR-028-00517a54-05a845d2-af0da31d.bin"},
    };
    for (const PublishedDisc& disc : discs) {
        SCOPED_TRACE(disc.name);
        const AccurateRipIds ids = ComputeAccurateRipIds(disc.toc);
        EXPECT_EQ(AccurateRipIdText(ids), disc.id);
        EXPECT_EQ(DbarUrl("http://db.example/ar", ids),
                  std::string("http://db.example/ar/") + disc.path);
        EXPECT_EQ(DbarUrl(kDefaultAccurateRipServer, ids),
                  std::string("http://www.accuraterip.com/accuraterip/") + disc.path);
    }
}

TEST(AccurateRipIds, OneTrackDiscAndTrackOneAtSectorZero) {
    // A lone track at 0: id2 counts its start as 1; lead-out 1000 counts twice.
    const AccurateRipIds ids = ComputeAccurateRipIds(MakeToc({0}, 1000));
    EXPECT_EQ(ids.audioTracks, 1);
    EXPECT_EQ(ids.id1, 1000u);
    EXPECT_EQ(ids.id2, 1u * 1 + 1000u * 2);
    // CDDB: digit sum of (0 + 150) / 75 = 2, length (1150 / 75) - 2 = 13 s, one track.
    EXPECT_EQ(ids.cddb, (2u << 24) | (13u << 8) | 1u);
}

TEST(AccurateRipIds, TrackEndsStopBeforeAnEnhancedCdsDataSession) {
    const VerifyToc toc = MakeToc({0, 12617, 281585}, 333651, 3);
    EXPECT_EQ(toc.FirstAudio(), 0);
    EXPECT_EQ(toc.LastAudio(), 1);
    EXPECT_EQ(toc.End(0), 12617u);
    EXPECT_EQ(toc.End(1), 281585u - 11400u);
    EXPECT_EQ(toc.End(2), 333651u);
    // A data track first (mixed mode) ends where the audio begins.
    const VerifyToc mixed = MakeToc({0, 66578, 76352}, 90000, 1);
    EXPECT_EQ(mixed.FirstAudio(), 1);
    EXPECT_EQ(mixed.End(0), 66578u);
}
