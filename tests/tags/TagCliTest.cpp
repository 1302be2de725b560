// quillow-cli rip end to end on a generated disc image: the files of every encoder it publishes
// carry the titles of the disc's entry in the local store (Chinese, Japanese, Latin-1, characters
// no file name may hold), read back by mutagen, eyeD3 and ffprobe; an unknown disc's default year
// and genre stay out of the tags.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CliRunner.h"
#include "TagReader.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> OutputPaths(const std::string& json) {
    std::vector<std::string> paths;
    const std::regex path("\"outputPath\": \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), path);
         it != std::sregex_iterator(); ++it)
        paths.push_back((*it)[1]);
    return paths;
}

class TagCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lead-out (770) is not a whole second after the lead-in: every way of counting the
        // disc length gives 12 s.
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), testdisc::Layout{{300, 250, 220}}));
        // Tests speak to loopback servers only.
        WriteWholeFile(home.File("setup.ini"), "[AccurateRip]\nLookup=0\n");
    }

    std::string DiscId() {
        const CliResult lookup = RunCli({"lookup", "-d", Cue(), "--json"}, home.Path());
        std::smatch match;
        EXPECT_TRUE(
            std::regex_search(lookup.out, match, std::regex("\"discid\": \"([0-9a-f]{8})\"")))
            << lookup.out << lookup.err;
        return match.size() > 1 ? match[1].str() : "";
    }

    // The disc's entry in the local store (one file per disc), as other programs write it.
    void StoreEntry() {
        WriteWholeFile(home.File("setup.ini"),
                       "[General]\nLocalCDDBType=1\n[AccurateRip]\nLookup=0\n");
        const std::string id = DiscId();
        fs::create_directories(home.File("LocalCDDB/rock"));
        WriteWholeFile(home.File("LocalCDDB/rock/" + id),
                       "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t450\n#\t700\n#\n"
                       "# Disc length: 12 seconds\n#\n# Revision: 1\nDISCID=" +
                           id +
                           "\nDTITLE=王菲 & Aïi / ナムコ・ミュージアム\nDYEAR=1994\nDGENRE=Jazz\n"
                           "TTITLE0=山丘\nTTITLE1=ナムコ\nTTITLE2=Who Are You? 1: A/B "
                           "\"live\"\nEXTD= YEAR: 1994 ID3G:   8\n"
                           "EXTT0=\nEXTT1=\nEXTT2=\nPLAYORDER=\n");
    }

    // Rips the disc with `encoder`; the files in track order.
    std::vector<std::string> Rip(const std::string& encoder) {
        const CliResult rip =
            RunCli({"rip", "-d", Cue(), "-e", encoder, "-o", home.File("out-" + encoder), "--json"},
                   home.Path(), "zh_CN.UTF-8");
        EXPECT_EQ(rip.status, 0) << rip.err;
        const std::vector<std::string> paths = OutputPaths(rip.out);
        EXPECT_EQ(paths.size(), 3u) << rip.out;
        return paths;
    }

    std::string Cue() const { return testdisc::CuePath(home.File("disc")); }

    TempHome home;
};

TEST_F(TagCliTest, RippedFilesCarryTheEntrysTitles) {
    StoreEntry();
    const char* titles[] = {"山丘", "ナムコ", "Who Are You? 1: A/B \"live\""};
    for (const std::string encoder : {"mp3", "ogg", "wma", "wav", "flac", "opus"}) {
        const std::vector<std::string> paths = Rip(encoder);
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(fs::path(paths[i]).extension(), "." + encoder);
            const std::string number = std::to_string(i + 1);
            TagMap read = ReadWithMutagen(paths[i]);
            EXPECT_EQ(read["title"], titles[i]) << encoder << " " << paths[i];
            EXPECT_EQ(read["artist"], "王菲 & Aïi") << encoder;
            EXPECT_EQ(read["album"], "ナムコ・ミュージアム") << encoder;
            // ASF has no field for the track total.
            EXPECT_EQ(read["track"], encoder == "wma" ? number : number + "/3") << encoder;
            EXPECT_EQ(ReadWithFfprobe(paths[i])["title"], titles[i]) << encoder << " " << paths[i];
            if (encoder == "mp3") {
                read = ReadWithEyeD3(paths[i]);
                EXPECT_EQ(read["title"], titles[i]) << paths[i];
                EXPECT_EQ(read["track"], number + "/3");
            }
        }
    }
}

TEST_F(TagCliTest, RippedFilesCarryTheEntrysYearAndGenre) {
    StoreEntry();
    for (const char* encoder : {"mp3", "ogg"}) {
        for (const std::string& path : Rip(encoder)) {
            TagMap read = ReadWithMutagen(path);
            EXPECT_EQ(read["year"], "1994") << path;
            EXPECT_EQ(read["genre"], "Jazz") << path;
        }
    }
}

TEST_F(TagCliTest, UnknownDiscLeavesTheDefaultYearAndGenreOut) {
    for (const char* encoder : {"mp3", "ogg"}) {
        const std::vector<std::string> paths = Rip(encoder);
        ASSERT_FALSE(paths.empty());
        const TagMap read = ReadWithMutagen(paths[0]);
        EXPECT_EQ(read.count("title") ? read.at("title") : "", "音轨 01") << encoder;
        EXPECT_EQ(read.count("track") ? read.at("track") : "", "1/3") << encoder;
        EXPECT_EQ(read.count("year"), 0u) << encoder;
        EXPECT_EQ(read.count("genre"), 0u) << encoder;
    }
}

}  // namespace
