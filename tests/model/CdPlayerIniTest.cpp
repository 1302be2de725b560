// Reading titles from the Windows CD player database in the configuration directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DiscFixture.h"
#include "LegacyText.h"
#include "SettingStore.h"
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

TEST_F(CdPlayerIniTest, ASectionIsDecodedInOneCodePage) {
    struct Case {
        const char* iconvName;
        std::string artist;
        std::string album;
        std::vector<std::string> tracks;
        std::string setting;
    };
    const Case cases[] = {
        {"GB18030", "王菲", "唱游", {"打错了", "守望麦田", "人间"}, "auto"},
        {"BIG5", "王菲", "唱遊", {"打錯了", "守望麥田", "人間"}, "auto"},
        {"SHIFT_JIS",
         "ナムコ",
         "ゲームミュージック",
         {"ゼビウス", "パックマン", "ギャラガ"},
         "auto"},
        {"WINDOWS-1252", "Björk", "Homogenic", {"Jóga", "Bachelorette", "Pluto"}, "auto"},
        // Too short for a guess: GB18030 unless the setting names the code page.
        {"WINDOWS-1252", "Aïi", "Live", {"One", "Two", "Three"}, "windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artist);
        Settings().cddbCharset = c.setting;
        std::string ini = "[94200]\nArtist=" + c.artist + "\n标题=" + c.album + "\n";
        for (size_t i = 0; i < c.tracks.size(); ++i)
            ini += std::to_string(i) + "=" + c.tracks[i] + "\n";
        // The key "标题" stays UTF-8 as the program looks it up; only the values are encoded.
        std::string encoded;
        size_t start = 0;
        for (size_t end; (end = ini.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = ini.substr(start, end - start);
            const size_t equals = line.find('=');
            encoded += equals == std::string::npos
                           ? line + "\n"
                           : line.substr(0, equals + 1) +
                                 EncodedAs(line.substr(equals + 1), c.iconvName) + "\n";
        }
        WriteIni(encoded);
        EXPECT_TRUE(disc.ReadCdPlayerIni());
        EXPECT_EQ(disc.artist, c.artist);
        EXPECT_EQ(disc.title, c.album);
        for (size_t i = 0; i < c.tracks.size(); ++i)
            EXPECT_EQ(disc.GetTrackTitle(static_cast<int>(i)), c.tracks[i]);
    }
}

TEST_F(CdPlayerIniTest, YearAndCategoryCountAsGivenOnlyWhenTheSectionHasThem) {
    WriteIni("[94200]\nArtist=Solo\n");
    disc.ReadCdPlayerIni();
    EXPECT_FALSE(disc.yearGiven);
    EXPECT_FALSE(disc.genreGiven);
    WriteIni("[94200]\nArtist=Solo\nYear=1994\nCategory=17\n");
    disc.ReadCdPlayerIni();
    EXPECT_TRUE(disc.yearGiven);
    EXPECT_TRUE(disc.genreGiven);
    EXPECT_EQ(disc.genreIndex, 17);
}

}  // namespace
