// Tables of contents that no disc can have are refused before anything uses them: the track and
// the fault are named, the track list stays empty and no disc id is computed.
#include "TocCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CdioRipLibrary.h"
#include "DiscInfo.h"
#include "MyQuillowDoc.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

using K = DiscProblemKind;

// Tracks 1 .. n at `starts`, the last value being the lead-out.
DiscInfo Toc(const std::vector<uint32_t>& starts) {
    DiscInfo disc;
    disc.trackCount = static_cast<int>(starts.size()) - 1;
    for (size_t i = 0; i < starts.size(); ++i) {
        disc.entries[i].startSector = starts[i];
        disc.entries[i].trackNumber =
            i + 1 == starts.size() ? kLeadOutTrackNumber : static_cast<uint8_t>(i + 1);
    }
    return disc;
}

TEST(TocCheckTest, ImpossibleTablesNameTheTrackAndTheFault) {
    struct Case {
        std::vector<uint32_t> starts;
        K kind;
        int track;
        uint32_t sector;
        int otherTrack;
        uint32_t otherSector;
    } cases[] = {
        {{0, 300, 600, 900}, K::kNone, 0, 0, 0, 0},
        {{0, 300, 300, 900}, K::kStartNotIncreasing, 3, 300, 2, 300},
        {{0, 600, 300, 900}, K::kStartNotIncreasing, 3, 300, 2, 600},
        {{0, 300, 600, 450}, K::kLeadOutTooEarly, kLeadOutTrackNumber, 450, 3, 600},
        {{0, 300, 600, 0}, K::kLeadOutTooEarly, kLeadOutTrackNumber, 0, 3, 600},
        {{0}, K::kNoTracks, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DiscProblem p = CheckToc(Toc(c.starts));
        EXPECT_EQ(p.kind, c.kind) << c.starts.size();
        EXPECT_EQ(p.track, c.track);
        EXPECT_EQ(p.sector, c.sector);
        EXPECT_EQ(p.otherTrack, c.otherTrack);
        EXPECT_EQ(p.otherSector, c.otherSector);
    }
    const DiscProblem order = CheckToc(Toc({0, 600, 300, 900}));
    EXPECT_NE(DiscProblemText(order, TextLanguage::kEnglish)
                  .find("track 3 starts at sector 300, not after track 2 (sector 600)"),
              std::string::npos);
    EXPECT_NE(DiscProblemText(order, TextLanguage::kChinese).find("音轨 3 从扇区 300 开始"),
              std::string::npos);
    const DiscProblem end = CheckToc(Toc({0, 300, 600, 450}));
    EXPECT_NE(DiscProblemText(end, TextLanguage::kEnglish)
                  .find("the disc ends at sector 450, not after the start of track 3 (sector 600)"),
              std::string::npos);
}

// A .bin shorter than its cue sheet (or empty, as an unreadable one reads) puts libcdio's
// lead-out before the last track's start.
TEST(TocCheckTest, ImagesWhoseDataFallsShortAreRefusedWithoutADiscId) {
    struct Case {
        uintmax_t binSectors;  // the .bin is cut to this many sectors; 900 keeps it whole
        bool refused;
    } cases[] = {{900, false}, {450, true}, {0, true}};
    for (const Case& c : cases) {
        TempHome home;
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), {{300, 300, 300}}));
        std::filesystem::resize_file(home.File("disc.bin"), c.binSectors * testdisc::kSectorBytes);
        CdioRipLibrary library;
        ASSERT_EQ(library.InitLibrary(home.File("setup.ini")), 0);
        const int index = library.AddImage(home.File("disc.cue"));
        ASSERT_GE(index, 0);
        library.SetActiveDrive(index);
        CMyQuillowDoc doc(library);
        doc.SetLibraryStarted(true);
        const DiscInfo& disc = doc.Disc();
        if (!c.refused) {
            EXPECT_EQ(doc.ReadDisc(), 0);
            EXPECT_EQ(disc.trackCount, 3);
            EXPECT_FALSE(disc.tocProblem);
            continue;
        }
        EXPECT_EQ(doc.ReadDisc(), DiscInfo::kTocRefused) << c.binSectors;
        EXPECT_EQ(disc.trackCount, 0);
        EXPECT_EQ(disc.discId, 0u);
        EXPECT_EQ(disc.tocProblem.kind, K::kLeadOutTooEarly);
        EXPECT_EQ(disc.tocProblem.sector, c.binSectors);
        EXPECT_EQ(disc.tocProblem.otherTrack, 3);
        EXPECT_EQ(disc.StartSector(1), -1) << "no track of the refused TOC is left";
    }
}

}  // namespace
