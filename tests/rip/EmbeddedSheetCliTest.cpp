// A FLAC file that carries its disc's cue sheet (the CUESHEET block `flac --cuesheet` writes, or a
// CUESHEET tag naming the WAV it was made from) is a disc by itself in every command: the same
// TOC and ids as the disc, its titles, bit-exact tracks. A FLAC file without a sheet is refused
// by name, and a folder holding only such a FLAC file opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CliRunner.h"
#include "RipFixture.h"
#include "Shell.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

namespace fs = std::filesystem;

// The first value of `key` in a JSON text ("" when absent): a string without its quotes, or a
// number or literal as written.
std::string JsonValue(const std::string& json, const std::string& key) {
    const std::regex value("\"" + key + "\": (\"([^\"]*)\"|[^,}\\]\\s]+)");
    std::smatch match;
    if (!std::regex_search(json, match, value))
        return "";
    return match[2].matched ? match[2].str() : match[1].str();
}

// A `toc --json` text with what the disc's titles say left out: the TOC and the ids.
std::string TocWithoutTitles(const std::string& json) {
    static const std::regex titles("\"(title|source|artist|album)\": \"[^\"]*\",?");
    return std::regex_replace(json, titles, "");
}

class EmbeddedSheetCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(home.File("setup.ini"), "[AccurateRip]\nLookup=0\n");
        layout.trackSectors = {240, 75, 301};
        layout.pregaps = {{3, 40}};
        std::string error;
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout, &error)) << error;
    }

    // album.flac in `dir` of the test disc's audio, encoded with `options`.
    void EncodeDisc(const std::string& dir, const std::string& options) {
        fs::create_directories(home.File(dir));
        const std::string command =
            "flac -s -f --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
            "--sample-rate=44100 " +
            options + " " + ShellQuoted(home.File("disc.bin")) + " -o " +
            ShellQuoted(home.File(dir + "/album.flac")) + " 2>&1";
        ASSERT_EQ(RunCommand(command), "") << command;
    }

    std::string Flac(const std::string& dir) const { return home.File(dir + "/album.flac"); }

    TempHome home;
    testdisc::Layout layout;
};

// Both kinds of embedded sheet: `toc` gives the disc's TOC and ids, the titles come from the
// sheet (the tag's) or from the FLAC's own album tags (the block has none), and track 3 rips to
// exactly its samples. The other commands open the file too.
TEST_F(EmbeddedSheetCliTest, FlacWithItsSheetIsTheDiscInEveryCommand) {
    const CliResult disc =
        RunCli({"toc", "-d", testdisc::CuePath(home.File("disc")), "--json"}, home.Path());
    ASSERT_EQ(disc.status, 0) << disc.err;
    WriteWholeFile(home.File("tag.cue"),
                   "PERFORMER \"Sheet Band\"\nTITLE \"Sheet Album\"\n"
                   "FILE \"CDImage.wav\" WAVE\n"
                   "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                   "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 00:03:15\n"
                   "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 00 00:03:50\n"
                   "    INDEX 01 00:04:15\n");
    struct Case {
        const char* dir;
        std::string encode;  // flac's options
        std::string tag;     // metaflac's options afterwards; "" for none
        const char* artist;
        const char* album;
        const char* firstTitle;
    } cases[] = {
        {"block",
         "--cuesheet=" + ShellQuoted(testdisc::CuePath(home.File("disc"))) +
             " -T ARTIST='Tag Band' -T ALBUM='Tag Album' -T DATE=1999",
         "", "Tag Band", "Tag Album", ""},
        {"tag", "-T ALBUM='Tag Album'",
         "--set-tag-from-file=CUESHEET=" + ShellQuoted(home.File("tag.cue")), "Sheet Band",
         "Sheet Album", "First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EncodeDisc(c.dir, c.encode);
        if (!c.tag.empty()) {
            ASSERT_EQ(RunCommand("metaflac " + c.tag + " " + ShellQuoted(Flac(c.dir)) + " 2>&1"),
                      "");
        }
        const CliResult toc = RunCli({"toc", "-d", Flac(c.dir), "--json"}, home.Path());
        ASSERT_EQ(toc.status, 0) << toc.err;
        EXPECT_EQ(TocWithoutTitles(toc.out), TocWithoutTitles(disc.out));
        EXPECT_EQ(JsonValue(toc.out, "source"), "cue");
        EXPECT_EQ(JsonValue(toc.out, "artist"), c.artist);
        EXPECT_EQ(JsonValue(toc.out, "album"), c.album);
        if (*c.firstTitle != '\0') {
            EXPECT_EQ(JsonValue(toc.out, "title"), c.firstTitle);
        }

        const std::string out = home.File(std::string(c.dir) + "-rip");
        const CliResult rip = RunCli(
            {"rip", "-d", Flac(c.dir), "-t", "3", "-e", "wav", "-o", out, "--json"}, home.Path());
        ASSERT_EQ(rip.status, 0) << rip.err;
        EXPECT_TRUE(ReadWav(JsonValue(rip.out, "outputPath")) ==
                    testdisc::ExpectedPcm(layout, layout.TrackStart(3), layout.LeadOut() - 1));

        const CliResult lookup = RunCli({"lookup", "-d", Flac(c.dir)}, home.Path());
        EXPECT_EQ(lookup.status, 0) << lookup.err;
        const CliResult playlist =
            RunCli({"playlist", "-d", Flac(c.dir), "-o", home.File(std::string(c.dir) + ".m3u")},
                   home.Path());
        EXPECT_EQ(playlist.status, 0) << playlist.err;
        const CliResult play = RunCli({"play", "-d", Flac(c.dir), "-t", "2"}, home.Path());
        EXPECT_EQ(play.status, 0) << play.err;
    }
}

// A FLAC file without a sheet, given as the disc or as the only file of a folder, is refused with
// its name and the reason; a folder whose one FLAC file carries a sheet opens it.
TEST_F(EmbeddedSheetCliTest, FlacWithoutASheetIsRefusedAndAFolderOpensTheOneWithASheet) {
    EncodeDisc("plain", "");
    const CliResult plain = RunCli({"toc", "-d", Flac("plain")}, home.Path());
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.err.find("'" + Flac("plain") + "' carries no cue sheet"), std::string::npos)
        << plain.err;
    const CliResult folder = RunCli({"toc", "-d", home.File("plain")}, home.Path());
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find(home.File("plain")), std::string::npos) << folder.err;

    EncodeDisc("image", "--cuesheet=" + ShellQuoted(testdisc::CuePath(home.File("disc"))));
    const CliResult image = RunCli({"toc", "-d", home.File("image"), "--json"}, home.Path());
    ASSERT_EQ(image.status, 0) << image.err;
    EXPECT_EQ(JsonValue(image.out, "leadout"), std::to_string(layout.LeadOut()));
}

}  // namespace
