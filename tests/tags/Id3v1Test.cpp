// The ID3v1.1 tag: the genre names and numbers, the record's layout, the code page of each field
// and where the tag goes in the file.
#include "ID3Tag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Id3Genres.h"
#include "TagReader.h"
#include "TempHome.h"

namespace {

TEST(Id3GenresTest, NamesAndNumbersAgreeInAnyCase) {
    const struct {
        const char* name;
        int number;
    } cases[] = {{"Rock", 17},        {"rock", 17},
                 {"BLUES", 0},        {"Dance Hall", 125},
                 {"Folk/Rock", 81},   {"A capella", 123},
                 {"Jazz+Funk", 29},   {"SynthPop", 147},
                 {"Celtic Punk", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Id3GenreNumber(c.name), c.number) << c.name;
    for (int n = 0; n < kId3GenreNameCount; ++n)
        EXPECT_EQ(Id3GenreNumber(Id3GenreName(n)), n) << n;
    EXPECT_EQ(Id3GenreName(148), "");
    EXPECT_EQ(Id3GenreName(-1), "");
}

// Each field in Latin-1 when what fits of it can be, else in GB18030, never cut inside a
// character.
TEST(Id3v1FieldTextTest, CodePageAndCut) {
    const struct {
        std::string text;
        size_t size;
        const char* code;
        std::string decoded;
    } cases[] = {
        {"Aïi", 30, "ISO-8859-1", "Aïi"},
        {"Who Are You? 1: A/B \"live\"", 30, "ISO-8859-1", "Who Are You? 1: A/B \"live\""},
        {"山丘", 30, "GB18030", "山丘"},
        {"ナムコ・ミュージアム", 30, "GB18030", "ナムコ・ミュージアム"},
        // 15 two-byte characters fill the field; the 16th is left out whole.
        {"一二三四五六七八九十一二三四五六", 30, "GB18030", "一二三四五六七八九十一二三四五"},
        // 29 ASCII bytes leave one byte: too little for a two-byte character.
        {std::string(29, 'a') + "王", 30, "GB18030", std::string(29, 'a')},
        // Characters GB18030 writes in four bytes.
        {"😀😀😀😀😀😀😀😀", 30, "GB18030", "😀😀😀😀😀😀😀"},
        // What fits is Latin-1, so the field is, whatever follows.
        {std::string(30, 'x') + "山", 30, "ISO-8859-1", std::string(30, 'x')},
        {"Symphony No. 9 In D Minor, Op. 125 (Choral)", 30, "ISO-8859-1",
         "Symphony No. 9 In D Minor, Op."},
        {"2003", 4, "ISO-8859-1", "2003"},
    };
    for (const auto& c : cases) {
        const std::string field = Id3v1FieldText(c.text, c.size);
        EXPECT_LE(field.size(), c.size) << c.text;
        EXPECT_EQ(Decode(field, c.code), c.decoded) << c.text;
    }
}

TEST(Id3TagRecordTest, FieldsTrackAndGenreInTheirPlaces) {
    ID3Tag tag("x");
    tag.SetTitle("Song");
    tag.SetArtist(std::string(40, 'a'));
    tag.SetYear("20245");
    tag.SetComment(std::string(30, 'c'));
    tag.SetGenre(17);
    tag.SetTrack(7);
    const std::string r = tag.BuildRecord();
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(r.substr(0, 3), "TAG");
    EXPECT_EQ(r.substr(3, 30), "Song" + std::string(26, '\0'));
    EXPECT_EQ(r.substr(33, 30), std::string(30, 'a'));
    EXPECT_EQ(r.substr(63, 30), std::string(30, '\0'));
    EXPECT_EQ(r.substr(93, 4), "2024");
    // ID3v1.1: a 28-byte comment, a zero, the track number.
    EXPECT_EQ(r.substr(97, 29), std::string(28, 'c') + '\0');
    EXPECT_EQ(r[126], 7);
    EXPECT_EQ(r[127], 17);

    // Without a track number the comment has all 30 bytes; without a genre the byte says none.
    tag.SetTrack(0);
    tag.SetGenre(-1);
    EXPECT_EQ(tag.BuildRecord().substr(97, 30), std::string(30, 'c'));
    EXPECT_EQ(static_cast<unsigned char>(tag.BuildRecord()[127]), 255);
}

class Id3TagFileTest : public ::testing::Test {
protected:
    std::string MakeFile(const std::string& content) {
        const std::string path = home.File("song.mp3");
        WriteWholeFile(path, content);
        return path;
    }
    TempHome home;
};

TEST_F(Id3TagFileTest, AppendsOnceThenReplaces) {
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

TEST_F(Id3TagFileTest, ShortFilesGetTheTagAtTheirEnd) {
    for (size_t size : {size_t{0}, size_t{2}, size_t{127}}) {
        const std::string path = MakeFile(std::string(size, 'x'));
        ID3Tag tag(path);
        ASSERT_TRUE(tag.SaveTag());
        const std::string content = ReadWholeFile(path);
        ASSERT_EQ(content.size(), size + 128) << size;
        EXPECT_EQ(content.substr(size, 3), "TAG");
    }
}

TEST_F(Id3TagFileTest, MissingFileIsNotCreated) {
    ID3Tag tag(home.File("none.mp3"));
    EXPECT_FALSE(tag.SaveTag());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(home.File("none.mp3")));
}

}  // namespace
