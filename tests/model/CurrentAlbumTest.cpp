// The current album lives in the document, and its keys in setup.ini stay where and what they
// were: a file written before the album left the setting store reads the same values, and a
// save of the store and the album writes the same keys in the same places.
#include "CurrentAlbum.h"

#include <gtest/gtest.h>

#include <string>

#include "IniFile.h"
#include "SettingStore.h"
#include "TempHome.h"

namespace {

class CurrentAlbumTest : public ::testing::Test {
protected:
    void Restart() {
        Settings().Reset(home.Path(), Settings().appDir, home.Path() + "/my music/");
        Settings().Load();
    }
    // The program's exit: the store and the album in one write.
    void SaveBoth(const CurrentAlbum& album) {
        IniFile& ini = Settings().Ini();
        IniBatch batch(ini);
        Settings().Save();
        SaveCurrentAlbum(ini, album);
        ASSERT_TRUE(batch.End());
    }

    TempHome home;
};

// An earlier program's file: [General] with the album's keys among the others.
constexpr const char* kEarlierFile =
    "[General]\nAnti Crackle=0\nFileExt=mp3\nArtist=王菲\nAlbum=Faye Wong\nComment=\n"
    "Year=1999\nGenre=24\nMP3OutputDir=/music/\n";

TEST_F(CurrentAlbumTest, AFileWrittenBeforeLoadsTheSameValues) {
    WriteWholeFile(home.File("setup.ini"), kEarlierFile);
    Restart();
    const CurrentAlbum album = LoadCurrentAlbum(Settings().Ini());
    EXPECT_EQ(album.artist, "王菲");
    EXPECT_EQ(album.album, "Faye Wong");
    EXPECT_EQ(album.year, 1999);
    EXPECT_EQ(album.genre, 24);
    EXPECT_FALSE(album.yearGiven);
    EXPECT_FALSE(album.genreGiven);
}

TEST_F(CurrentAlbumTest, SavingWritesTheSameKeysInTheirPlaces) {
    WriteWholeFile(home.File("setup.ini"), kEarlierFile);
    Restart();
    CurrentAlbum album = LoadCurrentAlbum(Settings().Ini());
    album.artist = "Eagles";
    album.year = 1994;
    SaveBoth(album);
    const std::string text = ReadWholeFile(home.File("setup.ini"));
    EXPECT_EQ(text.rfind("[General]\nAnti Crackle=0\nFileExt=mp3\nArtist=Eagles\nAlbum=Faye Wong\n"
                         "Comment=\nYear=1994\nGenre=24\nMP3OutputDir=/music/\n",
                         0),
              0u)
        << text;
    Restart();
    const CurrentAlbum again = LoadCurrentAlbum(Settings().Ini());
    EXPECT_EQ(again.artist, "Eagles");
    EXPECT_EQ(again.year, 1994);
}

// The store alone (the command line saves it so) keeps the album's keys as the file holds them.
TEST_F(CurrentAlbumTest, TheStoreAloneKeepsTheAlbumsKeys) {
    WriteWholeFile(home.File("setup.ini"), kEarlierFile);
    Restart();
    Settings().Save();
    Settings().encoderThreads = 2;
    Settings().SaveChanged();
    const CurrentAlbum album = LoadCurrentAlbum(Settings().Ini());
    EXPECT_EQ(album.artist, "王菲");
    EXPECT_EQ(album.year, 1999);
}

TEST_F(CurrentAlbumTest, DamagedValuesLoadWithinBounds) {
    const struct {
        std::string content;
        int year;
    } cases[] = {
        {"[General]\nYear=abc\n", 0},
        {"[General]\nArtist=" + std::string(50000, 'a') + "\nYear=1999x\n", 1999},
        {"", kDefaultAlbumYear},
    };
    for (const auto& c : cases) {
        WriteWholeFile(home.File("setup.ini"), c.content);
        const CurrentAlbum album = LoadCurrentAlbum(IniFile(home.File("setup.ini")));
        EXPECT_LE(album.artist.size(), 1023u);
        EXPECT_EQ(album.year, c.year) << c.content.substr(0, 40);
    }
}

}  // namespace
