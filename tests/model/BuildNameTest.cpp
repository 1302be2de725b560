// Expanding naming templates, and file names from hostile disc data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildName.h"
#include "TempHome.h"
#include "TrackRecordList.h"

namespace {

// Fills every tag with a different text, so that an expected name shows which token went where.
// Track number 7 comes out as "07".
TrackRecord Tagged(const std::string& format) {
    TrackRecord record;
    record.nameFormat = format;
    record.artist = "Artist";
    record.album = "Album";
    record.title = "Title";
    record.year = "1999";
    record.genre = "Rock";
    record.trackNumber = 7;
    return record;
}

struct NameCase {
    const char* label;
    TrackRecord record;
    // The part after the template's last separator, without an extension.
    std::string name;
    // The folders before it, ending in "/", or empty when the template has no separator.
    std::string dir;
};

// Takes the record by value and returns the changed copy, so calls can be nested to set several
// fields. The field is chosen by a pointer to member.
TrackRecord With(TrackRecord record, std::string TrackRecord::*field, const std::string& value) {
    record.*field = value;
    return record;
}

std::vector<NameCase> NameCases() {
    TrackRecord acdc = Tagged("<artist>\\<album>\\<title>");
    acdc.artist = "AC/DC";
    // The colon becomes a blank and the blank after it stays, hence the two blanks in "Live  Vol
    // 1".
    acdc.album = "Live: Vol 1";
    acdc.title = "Thunder";
    TrackRecord hundred = Tagged("<tracknum>");
    hundred.trackNumber = 100;
    // Values are cleaned before they enter the path, so only separators of the template make
    // folders: "AC/DC" is one folder, "AC DC". A component made only of dots becomes "_", whether
    // it comes from a value or from the template.
    return {
        {"track numbers past 99 keep every digit", hundred, "100", ""},
        {"default template, replaced characters become one blank each", acdc, "Thunder",
         "AC DC/Live  Vol 1/"},
        {"both separators", Tagged("<artist>\\<album>/<title>"), "Title", "Artist/Album/"},
        {"track number token", Tagged("<tracknum>-<title>"), "07-Title", ""},
        {"capitalised track number token", Tagged("<Tracknum>"), "07", ""},
        {"every token in both spellings",
         Tagged("<Artist><artist>-<Album><album>-<Year><year>-<Title><title>-<Genre><genre>"),
         "ArtistArtist-AlbumAlbum-19991999-TitleTitle-RockRock", ""},
        {"a token in another case stays", Tagged("<Artist>-<ALBUM>"), "Artist-<ALBUM>", ""},
        {"angle brackets of a value", With(Tagged("<artist>"), &TrackRecord::artist, "<Unknown>"),
         "(Unknown)", ""},
        {"template ending in a separator", Tagged("<artist>/<album>/"), "", "Artist/Album/"},
        {"a title with a backslash stays one name",
         With(Tagged("<title>"), &TrackRecord::title, "Part 1\\Intro"), "Part 1 Intro", ""},
        {"question mark, colon, quote and bar",
         With(Tagged("<title>"), &TrackRecord::title, "a?b:c\"d|e/f"), "a b c d e f", ""},
        {"the asterisk stays", With(Tagged("<title>"), &TrackRecord::title, "A*B"), "A*B", ""},
        {"year is cleaned too", With(Tagged("<year>"), &TrackRecord::year, "19/99"), "19 99", ""},
        {"a genre text is one folder",
         With(Tagged("<genre>/<title>"), &TrackRecord::genre, "Pop/Funk"), "Title", "Pop Funk/"},
        {"control characters become blanks",
         With(Tagged("<title>"), &TrackRecord::title, "a\nb\tc\rd\x01"), "a b c d ", ""},
        {"components of dots only",
         With(With(Tagged("<artist>/<album>/<title>"), &TrackRecord::artist, ".."),
              &TrackRecord::title, "..."),
         "_", "_/Album/"},
        {"dots in the template itself", Tagged("<artist>/../.\\<title>"), "Title", "Artist/_/_/"},
        {"dots with other characters stay", With(Tagged("<title>"), &TrackRecord::title, ".. ."),
         ".. .", ""},
    };
}

TEST(BuildNameTest, ExpandsTemplates) {
    for (const NameCase& c : NameCases()) {
        SCOPED_TRACE(c.label);
        // The old contents show that BuildName overwrites both results, also when the new one is
        // empty.
        std::string name = "stale", dir = "stale";
        BuildName(c.record, name, dir);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(dir, c.dir);
    }
}

TEST(BuildNameTest, UnknownTokensAreFoundAndNamed) {
    const struct {
        const char* format;
        // In order of first appearance and without repeats: <bogus> stands twice in the second
        // format but is listed once.
        std::vector<std::string> unknown;
    } cases[] = {
        {"<Artist>/<album>/<tracknum> <Title> (<year>, <genre>)", {}},
        {"<artist>/<bogus>-<title><bogus>", {"<bogus>"}},
        {"<ARTIST>/<Track>", {"<ARTIST>", "<Track>"}},
        {"<>x", {"<>"}},
        // A lone bracket is text: it holds a separator or another bracket before its '>'.
        {"a < b/<title>", {}},
        {"<<title>", {}},
        {"<artist\\title>", {}},
        {"x>y <", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(UnknownNameTokens(c.format), c.unknown);
        // The two functions have to agree: there is a problem text exactly when an unknown token
        // was found.
        EXPECT_EQ(NameFormatProblem(c.format).empty(), c.unknown.empty());
    }
    const std::string problem = NameFormatProblem("<Artist>/<bogus> <x>");
    // The unknown tokens are listed with a blank between them. <tracknum> is not in this format,
    // so finding it shows that the message also names tokens that are allowed.
    EXPECT_NE(problem.find("<bogus> <x>"), std::string::npos) << problem;
    EXPECT_NE(problem.find("<tracknum>"), std::string::npos) << problem;
}

TEST(BuildNameTest, LongComponentsAreShortenedAtCharacterBoundaries) {
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "音";  // 300 bytes
    TrackRecord record = Tagged("<artist>/<title>");
    record.artist = std::string(300, 'a');
    record.title = wide;
    std::string name, dir;
    BuildName(record, name, dir);
    // The limit of 255 bytes holds for each component, and the separator is not counted.
    EXPECT_EQ(dir, std::string(255, 'a') + "/");
    EXPECT_EQ(name.size(), 255u);  // 85 whole characters
    EXPECT_EQ(name.substr(0, 3), "音");
    // The last three bytes, 252 to 254, still form a complete character.
    EXPECT_EQ(name.substr(252), "音");
}

TEST(BuildNameTest, FitFileNameKeepsRoomForTheExtension) {
    // 255 bytes less the four of ".mp3" leave 251. The extension is passed without its dot here,
    // but the dot is counted.
    EXPECT_EQ(FitFileName(std::string(300, 'x'), "mp3"), std::string(251, 'x'));
    EXPECT_EQ(FitFileName("short", "mp3"), "short");
    std::string wide;
    for (int i = 0; i < 90; ++i)
        wide += "音";
    EXPECT_EQ(FitFileName(wide, "flac").size(), 249u);  // 83 characters; 250 would split one
}

// The number and the extension are kept whole and the base name gives way. Here the extension
// includes its dot, unlike in FitFileName.
TEST(BuildNameTest, NumberedNamesCutTheBaseNameToFit) {
    std::string wide;
    for (int i = 0; i < 90; ++i)
        wide += "音";
    struct Case {
        std::string name;
        int n;
        std::string ext;
        // For a long name this is 255 less the suffix: " (2).wav" takes 8 bytes and leaves 247, "
        // (100).wav" takes 10 and leaves 245. "Interlude" fits, so all its 9 bytes stay.
        size_t baseBytes;  // of `name` kept before " (n)"
    } cases[] = {
        {"Interlude", 2, ".wav", 9},
        {std::string(251, 'x'), 2, ".wav", 247},  // 251 + ".wav" fitted; with " (2)" it would not
        {std::string(251, 'x'), 100, ".wav", 245},
        {std::string(300, 'x'), 2, "", 251},
        {wide, 2, ".flac", 246},  // 82 characters: the room of 246 bytes holds no more
    };
    for (const Case& c : cases) {
        const std::string numbered = NumberedFileName(c.name, c.n, c.ext);
        SCOPED_TRACE(numbered);
        EXPECT_LE(numbered.size(), kMaxNameBytes);
        EXPECT_EQ(numbered.substr(0, c.baseBytes), c.name.substr(0, c.baseBytes));
        // What follows the base must be exactly the suffix, which also shows that nothing more of
        // the name was kept.
        EXPECT_EQ(numbered.substr(c.baseBytes), " (" + std::to_string(c.n) + ")" + c.ext);
    }
}

// Everything a disc, a server or a person may type into the tags.
std::vector<std::string> HostileTexts() {
    std::string wide;
    for (int i = 0; i < 110; ++i)
        wide += "é";
    // The text with a zero byte is built with its length of 8, since a plain literal would end at
    // that byte and lose the rest.
    return {"..",
            ".",
            "../../etc",
            "..\\..\\etc\\passwd",
            "/etc/passwd",
            "line one\nline two",
            std::string("nul\0byte", 8),
            "\x1b[31mred",
            std::string(300, 'x'),
            wide,
            "",
            "con:aux?*<>|\"",
            "....",
            "./.",
            " .. "};
}

// True when `path` names something inside `base` once every "." and ".." is resolved.
bool StaysInside(const std::string& base, const std::string& path) {
    // The dots are resolved in the text alone, so the path need not exist and links are not
    // followed. "/t/out/../x" becomes "/t/x", which no longer starts with "/t/out/".
    auto normal = std::filesystem::path(path).lexically_normal().string();
    auto root = std::filesystem::path(base).lexically_normal().string();
    // `base` must end in "/", otherwise "/t/outer/x" would pass as being inside "/t/out". The size
    // test refuses the base folder itself.
    return normal.compare(0, root.size(), root) == 0 && normal.size() > root.size();
}

TEST(BuildNameTest, HostileTitlesNeverLeaveTheOutputDirectory) {
    TempHome home;
    const std::string base = home.Path() + "/out/";
    // Some templates try to climb out themselves, through ".." or a leading separator, so the tags
    // are not the only way to leave the folder.
    const std::vector<std::string> formats = {"<artist>/<album>/<title>", "<title>", "../<title>",
                                              "/<artist>\\..\\<title>",
                                              "<tracknum> <year>/<title>"};
    int written = 0;
    for (const std::string& format : formats) {
        for (const std::string& text : HostileTexts()) {
            SCOPED_TRACE(format + " | " + text);
            TrackRecordList list;
            TrackRecord& record = list.Record(list.Append());
            record.nameFormat = format;
            record.artist = record.album = record.title = record.year = text;
            record.trackNumber = 1;
            // The list holds one record, at index 0. This call sets the output path and target
            // folder that are read below, so the tags and the template must be filled in first.
            list.ComposeForFill(0, base, "mp3");

            const std::string& path = list.GetOutputPath(0);
            EXPECT_TRUE(StaysInside(base, path)) << path;
            EXPECT_EQ(path.substr(path.size() - 4), ".mp3");
            // Only the part below `base` is split, and each folder or file name has to keep the
            // limit separately.
            for (const auto& part : std::filesystem::path(path.substr(base.size())))
                EXPECT_LE(part.string().size(), kMaxNameBytes);
            // Without the cast the bytes of "é" would be negative where char is signed, and would
            // fail the test for control characters.
            for (char c : path)
                EXPECT_GE(static_cast<unsigned char>(c), 0x20);

            // The file system takes the name as it is.
            std::filesystem::create_directories(list.GetTargetDir(0));
            // The folder has to exist before the file can be opened. Different texts can lead to
            // the same path, and the file is then simply opened again.
            std::ofstream file(path);
            EXPECT_TRUE(file.good());
            written += file.good() ? 1 : 0;
        }
    }
    // Counts successful opens, not distinct files: 5 templates with 15 texts make 75.
    EXPECT_EQ(written, static_cast<int>(formats.size() * HostileTexts().size()));
    // Looks at what is really on the disk, so an entry created beside "out" in the temporary home
    // is found even if its computed path looked right. "out" itself is left out because
    // StaysInside refuses the base folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
        if (entry.path() != home.Path() + "/out") {
            EXPECT_TRUE(StaysInside(base, entry.path().string())) << entry.path();
        }
    }
}

}  // namespace
