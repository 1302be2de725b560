#include "ID3Tag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "CopyDlg.h"
#include "Id3Genres.h"
#include "SettingStore.h"
#include "TempHome.h"
#include "TrackRecordList.h"

namespace {

TEST(Id3GenresTest, NamesAndTableAgree) {
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"Rock", 17},       {"Blues", 0},      {"Dance Hall", 125}, {"Folk/Rock", 81},
                 {"A capella", 123}, {"Jazz+Funk", 29}, {"Drum & Bass", 127}};
    for (const Case& c : cases) {
        if (c.number < kId3GenreTableSize) {
            EXPECT_EQ(Id3GenreTable()[FindId3GenreIndex(c.name)].number, c.number) << c.name;
        }
        EXPECT_EQ(Id3GenreName(c.number), c.name);
    }
    // Every named genre up to 125 comes back as its own number.
    for (int n = 0; n < kId3GenreTableSize; ++n)
        EXPECT_EQ(Id3GenreTable()[FindId3GenreIndex(Id3GenreName(n))].number, n) << n;
}

TEST(Id3GenresTest, UnknownNamesTakeTheFirstEntry) {
    EXPECT_STREQ(Id3GenreTable()[0].name, "A capella");
    for (const std::string& name :
         {std::string("rock"), std::string(""), Id3GenreName(126), Id3GenreName(147)})
        EXPECT_EQ(FindId3GenreIndex(name), 0) << name;
    EXPECT_EQ(Id3GenreName(147), "SynthPop");
    EXPECT_EQ(Id3GenreName(148), "");
    EXPECT_EQ(Id3GenreName(-1), "");
}

TEST(Id3GenresTest, TableHoldsEachNumberOnceInNameOrder) {
    std::set<int> numbers;
    for (int i = 0; i < kId3GenreTableSize; ++i) {
        numbers.insert(Id3GenreTable()[i].number);
        if (i > 0) {
            EXPECT_LT(std::string(Id3GenreTable()[i - 1].name), Id3GenreTable()[i].name);
        }
    }
    EXPECT_EQ(numbers.size(), 126u);
    EXPECT_EQ(*numbers.rbegin(), 125);
}

class Id3TagTest : public ::testing::Test {
protected:
    std::string MakeFile(const std::string& content) {
        const std::string path = home.File("song.mp3");
        WriteWholeFile(path, content);
        return path;
    }
    TempHome home;
};

TEST_F(Id3TagTest, RecordIsBlankPaddedAndCut) {
    ID3Tag tag("x");
    tag.SetTitle("Song");
    tag.SetArtist(std::string(40, 'a'));
    tag.SetAlbum("");
    tag.SetYear("20245");
    tag.SetGenre("Rock");
    const std::string r = tag.BuildRecord();
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(r.substr(0, 3), "TAG");
    EXPECT_EQ(r.substr(3, 30), "Song" + std::string(26, ' '));
    EXPECT_EQ(r.substr(33, 30), std::string(30, 'a'));
    EXPECT_EQ(r.substr(63, 30), std::string(30, ' '));
    EXPECT_EQ(r.substr(93, 4), "2024");
    EXPECT_EQ(r.substr(97, 30), std::string(30, ' '));
    EXPECT_EQ(static_cast<unsigned char>(r[127]), 17);

    tag.SetYear("98");
    EXPECT_EQ(tag.BuildRecord().substr(93, 4), "98  ");
}

TEST_F(Id3TagTest, AppendsOnceThenReplaces) {
    const std::string audio(1000, '\x11');
    const std::string path = MakeFile(audio);
    ID3Tag first(path);
    first.SetTitle("One");
    ASSERT_TRUE(first.SaveTag());
    EXPECT_EQ(std::filesystem::file_size(path), 1128u);

    ID3Tag second(path);
    second.SetTitle("Two");
    ASSERT_TRUE(second.SaveTag());
    const std::string content = ReadWholeFile(path);
    ASSERT_EQ(content.size(), 1128u);
    EXPECT_EQ(content.substr(0, 1000), audio);
    EXPECT_EQ(content.substr(1003, 3), "Two");
}

TEST_F(Id3TagTest, ShortFilesGetTheTagAtTheirEnd) {
    for (size_t size : {size_t{0}, size_t{2}, size_t{127}}) {
        const std::string path = MakeFile(std::string(size, 'x'));
        ID3Tag tag(path);
        ASSERT_TRUE(tag.SaveTag());
        const std::string content = ReadWholeFile(path);
        ASSERT_EQ(content.size(), size + 128) << size;
        EXPECT_EQ(content.substr(size, 3), "TAG");
    }
}

TEST_F(Id3TagTest, MissingFileIsNotCreated) {
    ID3Tag tag(home.File("none.mp3"));
    EXPECT_FALSE(tag.SaveTag());
    EXPECT_FALSE(std::filesystem::exists(home.File("none.mp3")));
}

}  // namespace
