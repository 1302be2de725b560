// The program's own sheets reopen as the disc they were ripped from: an `--image` FLAC with its
// sheet, and FLAC track files with their `--cue` sheet. The reopened disc has the TOC and the ids
// of the disc; a rip of it gives every track the same AccurateRip checksums, the same samples and
// the same tags as a rip of the disc itself. An enhanced CD keeps its data track behind the
// session gap, which the sheet names as a placeholder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>

#include "CliRunner.h"
#include "RipFixture.h"
#include "Shell.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

namespace fs = std::filesystem;

// Every match of `pattern`'s first group in `text`, in order.
std::vector<std::string> AllOf(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1]);
    return found;
}

std::string FirstOf(const std::string& text, const std::string& pattern) {
    const std::vector<std::string> found = AllOf(text, pattern);
    return found.empty() ? "" : found.front();
}

// The first value of `key` in a JSON text: a string without its quotes, or a literal as written.
std::string JsonOf(const std::string& json, const std::string& key) {
    return FirstOf(json, "\"" + key + "\": \"?([^\",}]*)");
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A `toc --json` text with what the disc's titles say left out: the TOC and the ids.
std::string TocWithoutTitles(const std::string& json) {
    static const std::regex titles("\"(title|source|artist|album)\": \"[^\"]*\",?");
    return std::regex_replace(json, titles, "");
}

// What a rip gave: the files, the disc's AccurateRip ids, each track's checksums as the JSON and
// the rip log tell them, and the sheet.
struct RipResult {
    std::vector<std::string> files;
    std::string ids;                // id1-id2-cddb
    std::vector<std::string> sums;  // per track: "crc32 v1 v2"
    std::string cue;
};

// The tags of a FLAC file, one NAME=value a line, sorted.
std::string Tags(const std::string& path) {
    return RunCommand("metaflac --export-tags-to=- " + ShellQuoted(path) + " | sort");
}

class ImageRoundTripCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(home.File("setup.ini"), "[AccurateRip]\nLookup=0\n");
        layout.trackSectors = {240, 377, 301};
        layout.pregaps = {{3, 40}};
        std::string error;
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout, &error)) << error;
    }

    // The test disc with a data track in a second session: 450 sectors behind the gap of 11400.
    std::string EnhancedDisc() {
        WriteWholeFile(home.File("data.bin"), std::string(450 * testdisc::kSectorBytes, '\x5a'));
        const std::string cue = home.File("enhanced.cue");
        WriteWholeFile(cue, ReadWholeFile(testdisc::CuePath(home.File("disc"))) +
                                "FILE \"data.bin\" BINARY\n  TRACK 04 MODE1/2352\n"
                                "    PREGAP 02:32:00\n    INDEX 01 00:00:00\n");
        return cue;
    }

    RipResult Rip(const std::string& disc, const std::string& out,
                  const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"rip",  "-d", disc,           "-e",
                                      "flac", "-o", home.File(out), "--json"};
        args.insert(args.end(), more.begin(), more.end());
        const CliResult rip = RunCli(args, home.Path());
        EXPECT_EQ(rip.status, 0) << rip.err;
        RipResult result;
        result.files = AllOf(rip.out, "\"outputPath\": \"([^\"]*)\"");
        result.ids = FirstOf(rip.out, "\"id1\": \"([0-9a-f]+)\"") + "-" +
                     FirstOf(rip.out, "\"id2\": \"([0-9a-f]+)\"") + "-" +
                     FirstOf(rip.out, "\"cddb\": \"([0-9a-f]+)\"");
        result.cue = FirstOf(rip.out, "\"cueSheet\": \"([^\"]*)\"");
        const std::vector<std::string> crcs = AllOf(rip.out, "\"crc32\": \"([0-9a-f]+)\"");
        const std::string log = ReadWholeFile(FirstOf(rip.out, "\"log\": \"([^\"]*)\""));
        const std::vector<std::string> v1 = AllOf(log, "AccurateRip v1: ([0-9A-F]+)");
        const std::vector<std::string> v2 = AllOf(log, "AccurateRip v2: ([0-9A-F]+)");
        EXPECT_EQ(v1.size(), crcs.size()) << log;
        for (size_t i = 0; i < crcs.size() && i < v1.size() && i < v2.size(); ++i)
            result.sums.push_back(crcs[i] + " " + v1[i] + " " + v2[i]);
        return result;
    }

    std::string Toc(const std::string& disc) {
        const CliResult toc = RunCli({"toc", "-d", disc, "--json"}, home.Path());
        EXPECT_EQ(toc.status, 0) << toc.err;
        return TocWithoutTitles(toc.out);
    }

    TempHome home;
    testdisc::Layout layout;
};

TEST_F(ImageRoundTripCliTest, OwnSheetsReopenAsTheDiscTheyWereRippedFrom) {
    struct Case {
        const char* name;
        bool enhanced;
        const char* option;  // how the first rip writes its sheet
    } cases[] = {
        {"image", false, "--image"},
        {"track files", false, "--cue"},
        {"enhanced CD as an image", true, "--image"},
        {"enhanced CD as track files", true, "--cue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disc = c.enhanced ? EnhancedDisc() : testdisc::CuePath(home.File("disc"));
        const std::string prefix = std::string(c.name) + "/";
        const RipResult direct = Rip(disc, prefix + "direct");
        ASSERT_EQ(direct.files.size(), 3u);
        // An enhanced CD's last audio track ends with the audio session, not in the gap.
        for (int t = 1; t <= 3; ++t)
            EXPECT_TRUE(
                DecodeFlac(direct.files[static_cast<size_t>(t) - 1]) ==
                testdisc::ExpectedPcm(layout, layout.TrackStart(t), layout.TrackStart(t + 1) - 1))
                << t;
        const RipResult made = Rip(disc, prefix + "made", {c.option});
        ASSERT_FALSE(made.cue.empty());
        EXPECT_EQ(made.ids, direct.ids);
        EXPECT_EQ(made.sums, direct.sums);

        EXPECT_EQ(Toc(made.cue), Toc(disc)) << ReadWholeFile(made.cue);
        const RipResult again = Rip(made.cue, prefix + "again");
        EXPECT_EQ(again.ids, direct.ids);
        EXPECT_EQ(again.sums, direct.sums);
        ASSERT_EQ(again.files.size(), direct.files.size());
        for (size_t i = 0; i < direct.files.size(); ++i) {
            SCOPED_TRACE(direct.files[i]);
            EXPECT_EQ(fs::path(again.files[i]).filename(), fs::path(direct.files[i]).filename());
            EXPECT_TRUE(DecodeFlac(again.files[i]) == DecodeFlac(direct.files[i]));
            EXPECT_EQ(Tags(again.files[i]), Tags(direct.files[i]));
        }
    }
}

// An enhanced CD's sheet without the data track's length: with the disc's REM DISCID the CDDB id
// stays the disc's and only the AccurateRip ids are estimated; with nothing, the CDDB id is
// estimated too. `toc` and the rip's status log say so; the MusicBrainz id never changes.
TEST_F(ImageRoundTripCliTest, EnhancedCdSheetWithoutTheDataLengthSaysWhichIdsAreEstimated) {
    const std::string disc = EnhancedDisc();
    const CliResult original = RunCli({"toc", "-d", disc, "--json"}, home.Path());
    ASSERT_EQ(original.status, 0) << original.err;
    const RipResult made = Rip(disc, "made", {"--image"});
    const std::string sheet = ReadWholeFile(made.cue);
    ASSERT_NE(sheet.find("REM DISCID " + Upper(JsonOf(original.out, "discid")) + "\n"),
              std::string::npos)
        << sheet;
    ASSERT_NE(sheet.find("REM DATATRACKLENGTH 00:06:00\n"), std::string::npos) << sheet;
    const std::string withoutLength =
        std::regex_replace(sheet, std::regex("REM DATATRACKLENGTH [0-9:]+\n"), "");
    const struct Case {
        const char* name;
        std::string sheet;
        bool discIdKept;
    } cases[] = {
        {"REM DISCID", withoutLength, true},
        {"nothing", std::regex_replace(withoutLength, std::regex("REM DISCID [0-9A-F]+\n"), ""),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(made.cue, c.sheet);
        const CliResult toc = RunCli({"toc", "-d", made.cue, "--json"}, home.Path());
        ASSERT_EQ(toc.status, 0) << toc.err;
        EXPECT_EQ(JsonOf(toc.out, "discid") == JsonOf(original.out, "discid"), c.discIdKept);
        EXPECT_EQ(JsonOf(toc.out, "discidEstimated"), c.discIdKept ? "false" : "true");
        EXPECT_EQ(JsonOf(toc.out, "accurateRipIdsEstimated"), "true");
        EXPECT_EQ(JsonOf(toc.out, "musicbrainzId"), JsonOf(original.out, "musicbrainzId"));
        const std::string estimated =
            c.discIdKept ? "the AccurateRip ids are estimated"
                         : "the CDDB disc id and the AccurateRip ids are estimated";
        EXPECT_NE(RunCli({"toc", "-d", made.cue}, home.Path()).out.find(estimated),
                  std::string::npos);
        const CliResult rip = RunCli(
            {"rip", "-d", made.cue, "-t", "3", "-e", "wav", "-o", home.File(c.name), "--json"},
            home.Path());
        ASSERT_EQ(rip.status, 0) << rip.err;
        EXPECT_NE(ReadWholeFile(JsonOf(rip.out, "statusLog")).find(estimated), std::string::npos);
    }
}

}  // namespace
