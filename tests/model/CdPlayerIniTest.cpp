// Reading titles from the Windows CD player database in the configuration directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DiscFixture.h"
#include "TempHome.h"

namespace {

class CdPlayerIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.Path() + "/config/quillow");
        disc = MakeDisc({{0, 15000, 30000}, 45000, {}});
        disc.volumeId = 0x94200;
        disc.UpdateVolumeIdText();
    }
    void WriteIni(const std::string& text) { WriteWholeFile(CdPlayerIniPath(), text); }

    TempHome home;
    DiscInfo disc;
};

TEST_F(CdPlayerIniTest, LivesInTheConfigurationDirectory) {
    EXPECT_EQ(CdPlayerIniPath(), home.Path() + "/config/quillow/Cdplayer.ini");
}

TEST_F(CdPlayerIniTest, FullSectionFillsTheDisc) {
    WriteIni(
        "[1234]\nArtist=Someone Else\n"
        "[94200]\r\nArtist=Eagles\r\n标题=Hell Freezes Over\r\nCategory=24\r\nYear=1994\r\n"
        "0=Get Over It\r\n1=Love Will Keep Us Alive\r\n2=The Girl from Yesterday\r\n3=Extra\r\n");
    EXPECT_TRUE(disc.ReadCdPlayerIni());
    EXPECT_EQ(disc.artist, "Eagles");
    EXPECT_EQ(disc.title, "Hell Freezes Over");
    EXPECT_EQ(disc.genreIndex, 24);
    EXPECT_EQ(disc.year, "1994");
    EXPECT_EQ(disc.GetTrackTitle(0), "Get Over It");
    EXPECT_EQ(disc.GetTrackTitle(2), "The Girl from Yesterday");
    EXPECT_EQ(disc.GetTrackTitle(3), "音轨 04");  // past the disc's tracks nothing is read
}

TEST_F(CdPlayerIniTest, TrackTitlesWithoutArtistAnswerFalse) {
    WriteIni("[94200]\n1=Only The Second\n");
    EXPECT_FALSE(disc.ReadCdPlayerIni());
    EXPECT_EQ(disc.artist, "unknow artist");
    EXPECT_EQ(disc.GetTrackTitle(1), "Only The Second");
    EXPECT_EQ(disc.titleSource, TitleSource::CdPlayer);
}

TEST_F(CdPlayerIniTest, ArtistAloneKeepsTheOtherDefaults) {
    WriteIni("[94200]\nArtist=Solo\n");
    DiscInfo defaults = disc;
    defaults.SetDefaults();
    EXPECT_TRUE(disc.ReadCdPlayerIni());
    EXPECT_EQ(disc.artist, "Solo");
    EXPECT_EQ(disc.title, "unknow title");
    EXPECT_EQ(disc.genreIndex, 17);
    EXPECT_EQ(disc.year, defaults.year);
}

TEST_F(CdPlayerIniTest, EmptyValuesNeverClearADefault) {
    WriteIni("[94200]\nArtist=\n标题=\nYear=\n0=\n");
    EXPECT_FALSE(disc.ReadCdPlayerIni());
    EXPECT_EQ(disc.artist, "unknow artist");
    EXPECT_EQ(disc.title, "unknow title");
    EXPECT_EQ(disc.GetTrackTitle(0), "音轨 01");
    EXPECT_EQ(disc.titleSource, TitleSource::Defaults);
}

TEST_F(CdPlayerIniTest, CategoryTakesItsLowEightBits) {
    struct Case {
        const char* value;
        int genre;
    };
    const Case cases[] = {{"273", 17}, {"rock", 0}, {"80", 80}, {"", 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WriteIni(std::string("[94200]\nCategory=") + c.value + "\n");
        disc.ReadCdPlayerIni();
        EXPECT_EQ(disc.genreIndex, c.genre);
    }
}

TEST_F(CdPlayerIniTest, WithoutIdentitySectionZeroIsRead) {
    disc.volumeId = 0;
    disc.UpdateVolumeIdText();
    EXPECT_EQ(disc.volumeIdText, "0");
    WriteIni("[0]\nArtist=No Drive Matched\n");
    EXPECT_TRUE(disc.ReadCdPlayerIni());
    EXPECT_EQ(disc.artist, "No Drive Matched");
}

TEST_F(CdPlayerIniTest, MissingFileOrSectionAnswersFalse) {
    EXPECT_FALSE(disc.ReadCdPlayerIni());
    WriteIni("[ABCDEF]\nArtist=Other Disc\n");
    EXPECT_FALSE(disc.ReadCdPlayerIni());
    EXPECT_EQ(disc.artist, "unknow artist");
}

TEST_F(CdPlayerIniTest, LongValuesAreCutAtACharacterBoundary) {
    std::string longTitle;
    for (int i = 0; i < 100; ++i)
        longTitle += "音";  // 3 bytes each
    WriteIni("[94200]\nArtist=" + std::string(300, 'a') + "\n0=" + longTitle + "\n");
    disc.ReadCdPlayerIni();
    EXPECT_EQ(disc.artist, std::string(254, 'a'));
    EXPECT_EQ(disc.GetTrackTitle(0).size(), 252u);  // 84 whole characters
}

TEST_F(CdPlayerIniTest, TitlesWrittenInAWindowsCodePageArriveAsUtf8) {
    // "音乐" in GBK, and "Café" in Latin-1.
    WriteIni("[94200]\nArtist=\xD2\xF4\xC0\xD6\n0=Caf\xE9\n");
    disc.ReadCdPlayerIni();
    EXPECT_EQ(disc.artist, "音乐");
    EXPECT_EQ(disc.GetTrackTitle(0), "Café");
}

}  // namespace
