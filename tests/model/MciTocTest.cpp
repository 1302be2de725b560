// The per-drive TOC cross-check over disc images, the disc identity that names Cdplayer.ini
// sections, and reading a disc through the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CdioRipLibrary.h"
#include "DebugLog.h"
#include "DiscLookup.h"
#include "IniFile.h"
#include "MCI_CD.h"
#include "MyQuillowDoc.h"
#include "SettingStore.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

// A ripping library that reports a TOC chosen by the test, and a chosen drive list, so the
// library and the drives can be made to disagree. It reads no audio.
class ScriptedTocLibrary : public CdRipLibrary {
public:
    std::vector<CdRipTocEntry> toc;  // tracks, then the lead-out
    std::vector<std::string> drives;
    int readStatus = 0;
    int active = 0;

    int InitLibrary(const std::string&) override { return 0; }
    int GetNumDrives() override { return static_cast<int>(drives.size()); }
    int GetActiveDrive() override { return active; }
    void SetActiveDrive(int index) override {
        if (index >= 0 && index < GetNumDrives())
            active = index;
    }
    void GetDriveParams(DriveParams*) override {}
    int IsUnitReady() override { return 1; }
    int SetTrayOpen(int) override { return 0; }
    void StopDisc() override {}
    int ReadToc() override { return readStatus; }
    int GetNumTocEntries() override { return toc.empty() ? 0 : static_cast<int>(toc.size()) - 1; }
    CdRipTocEntry GetTocEntry(int index) override {
        return index >= 0 && index < static_cast<int>(toc.size()) ? toc[index] : CdRipTocEntry{};
    }
    int OpenRipper(int*, uint32_t, uint32_t) override { return 1; }
    int RipChunk(uint8_t*, int*, const std::atomic<int>*) override { return CdRip::kReadError; }
    void GetJitterErrorRange(uint32_t*, uint32_t*) override {}
    int GetPercentCompleted() override { return 0; }
    int GetPeakValue() override { return 0; }
    int GetNumJitterErrors() override { return 0; }
    int GetRipCounter() override { return 0; }
    void CloseRipper() override {}
    int AddImage(const std::string&) override { return -1; }
    std::string GetActiveDrivePath() override { return drives.empty() ? "" : drives[active]; }
};

std::vector<CdRipTocEntry> TocOf(const std::vector<uint32_t>& starts, uint32_t leadOut) {
    std::vector<CdRipTocEntry> toc;
    for (size_t i = 0; i < starts.size(); ++i)
        toc.push_back({starts[i], 0, static_cast<uint8_t>(i + 1)});
    toc.push_back({leadOut, 0, kLeadOutTrackNumber});
    return toc;
}

TEST(CdPlayerIdentityTest, FollowsTheWindowsCdPlayerRule) {
    struct Case {
        std::vector<uint32_t> starts;  // tracks, then the lead-out
        uint32_t identity;
    };
    const Case cases[] = {
        // 00:02:00 + 03:22:00 + 06:42:00
        {{0, 15000, 30000, 45000}, 0x094200},
        // Two tracks add the disc length in frames and the first track's frames.
        {{0, 15000, 30000}, 0x031800 + 30000},
        {{32, 20000, 40000}, 0x000220 + 0x041C32 + 32 + (40000 - 32)},
        // One track adds the disc length only.
        {{0, 15000}, 0x000200 + 15000},
        {{0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        EXPECT_EQ(CdPlayerDiscIdentity(c.starts.data(), static_cast<int>(c.starts.size()) - 1),
                  c.identity);
    }
}

class MciTocTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.Path() + "/config/quillow");
        first = MakeImage("first", {{400, 450, 600}, testdisc::DataTrack::kNone});
        second = MakeImage("second", {{300, 300, 300, 200}, testdisc::DataTrack::kLast});
    }

    std::string MakeImage(const std::string& name, const testdisc::Layout& layout) {
        const std::string base = home.Path() + "/" + name;
        std::string error;
        EXPECT_TRUE(testdisc::WriteTestDisc(base, layout, &error)) << error;
        return testdisc::CuePath(base);
    }

    void SetTrace(int on) { IniFile(Settings().IniPath()).WriteInt("Debug", "DebugMCITOC", on); }
    void EnableTrace() { SetTrace(1); }
    std::string Log() const { return ReadWholeFile(DebugLogPath()); }

    TempHome home;
    std::string first;   // starts 0, 400, 850; lead-out 1450
    std::string second;  // starts 0, 300, 600, 900 (data); lead-out 1100
};

TEST_F(MciTocTest, ReadsADrivesToc) {
    MciToc toc;
    ASSERT_TRUE(ReadMciToc(second, 'C', toc));
    EXPECT_EQ(toc.trackCount, 4);
    const std::vector<uint32_t> starts(toc.startSectors.begin(), toc.startSectors.begin() + 5);
    EXPECT_EQ(starts, (std::vector<uint32_t>{0, 300, 600, 900, 1100}));
    EXPECT_EQ(toc.lastSectors[0], 299u);
    EXPECT_EQ(toc.lastSectors[3], 1099u);
    EXPECT_EQ(toc.identity, 0x200u + 0x600u + 0xA00u + 0xE00u);

    EXPECT_FALSE(ReadMciToc(home.Path() + "/missing.cue", 'D', toc));
}

TEST_F(MciTocTest, TheDriveMatchingTheSecondEntrySuppliesTheIdentity) {
    EnableTrace();
    const uint32_t library[] = {0, 300, 600, 900, 1100};
    MciToc match;
    ASSERT_TRUE(GetMCIToc(library, 4, {first, second}, match));
    EXPECT_EQ(match.trackCount, 4);
    EXPECT_EQ(match.identity, 0x2000u);
    const std::string log = Log();
    EXPECT_NE(log.find("Entering GetMCIToc"), std::string::npos);
    EXPECT_NE(log.find("CD-DRIVE C 是一个 CDROM 设备"), std::string::npos);
    EXPECT_NE(log.find("Found matching TOC for drive D Tracks from 0 to 4"), std::string::npos);
    EXPECT_NE(log.find("音轨 2: 开始 300 停止 599"), std::string::npos);
    EXPECT_NE(log.find("曲目 4 不是一个音轨"), std::string::npos);
    EXPECT_NE(log.find("时间总计: 1100"), std::string::npos);
    EXPECT_NE(log.find("光盘 ID: 00002000"), std::string::npos);
    EXPECT_NE(log.find("NumTOC Entries is : 4"), std::string::npos);
    EXPECT_NE(log.find("MCI_CD"), std::string::npos);
    EXPECT_NE(log.find("Leaving GetMCIToc"), std::string::npos);
}

TEST_F(MciTocTest, ASessionGapAboveTheDriveStillMatches) {
    const uint32_t library[] = {0, 400 + kSessionGapSectors, 850, 1450};
    MciToc match;
    ASSERT_TRUE(GetMCIToc(library, 3, {first}, match));
    EXPECT_EQ(match.startSectors[1], 400u);

    const uint32_t below[] = {0, 400 - 150, 850, 1450};
    EXPECT_FALSE(GetMCIToc(below, 3, {first}, match));
}

TEST_F(MciTocTest, AnEmptyTocOpensNoDrive) {
    EnableTrace();
    const uint32_t library[] = {0, 0};
    MciToc match;
    EXPECT_FALSE(GetMCIToc(library, 0, {first, second}, match));
    EXPECT_EQ(Log().find("CD-DRIVE"), std::string::npos);
    EXPECT_NE(Log().find("Leaving GetMCIToc"), std::string::npos);
}

TEST_F(MciTocTest, WithoutTraceSwitchNothingIsLogged) {
    SetTrace(0);
    const uint32_t library[] = {0, 400, 850, 1450};
    MciToc match;
    EXPECT_TRUE(GetMCIToc(library, 3, {first}, match));
    EXPECT_EQ(Log().find("GetMCIToc"), std::string::npos);
}

TEST_F(MciTocTest, ReadTocTakesTheMatchingDrivesSectorsAndCount) {
    ScriptedTocLibrary library;
    // The library sees three tracks and a lead-out one sector short; the drive sees four.
    library.toc = TocOf({0, 300, 600}, 899);
    library.toc[2].flags = TocFlags::kDataTrack;
    library.drives = {first, second};
    library.readStatus = 7;
    DiscInfo disc;
    disc.entries[10].trackNumber = 11;  // left from an earlier disc
    EXPECT_EQ(disc.ReadToc(library), 7);
    EXPECT_EQ(disc.trackCount, 4);
    EXPECT_EQ(disc.entries[3].startSector, 900u);
    EXPECT_EQ(disc.entries[4].startSector, 1100u);
    EXPECT_EQ(disc.entries[2].flags, TocFlags::kDataTrack);  // flags stay the library's
    EXPECT_EQ(disc.entries[3].trackNumber, kLeadOutTrackNumber);
    EXPECT_EQ(disc.entries[10].trackNumber, 0);
    EXPECT_EQ(disc.volumeId, 0x2000u);
    EXPECT_EQ(disc.volumeIdText, "2000");
    EXPECT_EQ(library.active, 0);  // the active drive is back where it was
}

TEST_F(MciTocTest, WithoutAMatchTheLibraryTocStays) {
    ScriptedTocLibrary library;
    library.toc = TocOf({0, 15000, 30000}, 45000);
    library.drives = {first, home.Path() + "/missing.cue"};
    DiscInfo disc;
    disc.volumeId = 0x1234;
    EXPECT_EQ(disc.ReadToc(library), 0);
    EXPECT_EQ(disc.trackCount, 3);
    EXPECT_EQ(disc.entries[1].startSector, 15000u);
    EXPECT_EQ(disc.entries[3].trackNumber, kLeadOutTrackNumber);
    EXPECT_EQ(disc.volumeId, 0u);
    EXPECT_EQ(disc.volumeIdText, "0");
    EXPECT_EQ(disc.ComputeDiscId(), 0x0C025803u);
}

TEST_F(MciTocTest, DocumentReadsOnlyAfterTheLibraryStarted) {
    CdioRipLibrary library;
    ASSERT_EQ(library.InitLibrary(Settings().IniPath()), 0);
    const int index = library.AddImage(first);
    ASSERT_GE(index, 0);
    library.SetActiveDrive(index);
    WriteWholeFile(CdPlayerIniPath(), "[2000]\nArtist=Windows Player\n0=Uno\n1=Dos\n");
    ScopedLookupHooks restore;
    LookupHooks() = DiscLookupHooks{};

    CMyQuillowDoc doc(library);
    EXPECT_EQ(doc.ReadDisc(), -1);
    EXPECT_EQ(doc.Disc().trackCount, 0);

    doc.SetLibraryStarted(true);
    EXPECT_EQ(doc.ReadDisc(), 0);
    const DiscInfo& disc = doc.Disc();
    EXPECT_EQ(disc.trackCount, 3);
    // 00:02:00 + 00:07:25 + 00:13:25
    EXPECT_EQ(disc.volumeIdText, "1632");
    EXPECT_EQ(disc.artist, "unknow artist");  // the section above is another disc's
    EXPECT_EQ(disc.titleSource, TitleSource::Defaults);

    WriteWholeFile(CdPlayerIniPath(), "[1632]\nArtist=Windows Player\n0=Uno\n1=Dos\n");
    doc.ReadDisc();
    EXPECT_EQ(disc.artist, "Windows Player");
    EXPECT_EQ(disc.GetTrackTitle(1), "Dos");
    EXPECT_EQ(disc.GetTrackTitle(2), "音轨 03");
    EXPECT_EQ(disc.titleSource, TitleSource::CdPlayer);
    EXPECT_NE(disc.discId, 0u);
}

}  // namespace
