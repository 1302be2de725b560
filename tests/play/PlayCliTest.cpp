// quillow-cli playlist and play, run as the real binary on disc images, with the silent output.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The output paths `lookup` plans for the disc.
std::vector<std::string> PlannedPaths(const std::string& cue, const std::string& home) {
    const CliResult r = RunCli({"lookup", "-d", cue}, home);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> paths;
    const std::string marker = "     -> ";
    for (const std::string& line : Lines(r.out)) {
        if (line.rfind(marker, 0) == 0)
            paths.push_back(line.substr(marker.size()));
    }
    return paths;
}

std::vector<std::string> ListedByMpg123(const std::string& playlist) {
    std::vector<std::string> entries;
    FILE* pipe = popen(("mpg123 -t -l -1 -@ '" + playlist + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return entries;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty() && text[0] != '#')
            entries.push_back(text);
    }
    pclose(pipe);
    return entries;
}

class PlayCliTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("QUILLOW_AUDIO", "silent", 1); }
    void TearDown() override { ::unsetenv("QUILLOW_AUDIO"); }

    std::string Disc(const testdisc::Layout& layout) {
        EXPECT_TRUE(testdisc::WriteTestDisc(home_.File("disc"), layout));
        return home_.File("disc.cue");
    }

    TempHome home_;
};

TEST_F(PlayCliTest, PlaylistListsThePlannedPathOfEveryTrackInOrder) {
    const std::string cue = Disc({{150, 150, 300}, testdisc::DataTrack::kLast});
    const std::vector<std::string> planned = PlannedPaths(cue, home_.Path());
    ASSERT_EQ(planned.size(), 3u);

    std::filesystem::create_directories(home_.File("lists"));
    CliResult r = RunCli({"playlist", "-d", cue, "-o", home_.File("lists/all.m3u")}, home_.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(ReadWholeFile(home_.File("lists/all.m3u"))), planned);
    const auto pls = Lines(ReadWholeFile(home_.File("lists/all.pls")));
    ASSERT_EQ(pls.size(), 6u);
    EXPECT_EQ(pls[1], "NumberOfEntries=3");
    EXPECT_EQ(pls[5], "File3=" + planned[2]);
}

TEST_F(PlayCliTest, AStandardPlayerFindsTheTracksThroughRelativeEntries) {
    if (std::system("command -v mpg123 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mpg123 is not installed (scripts/install-deps.sh)";
    const std::string cue = Disc({{150, 150, 150}});
    const std::vector<std::string> planned = PlannedPaths(cue, home_.Path());
    ASSERT_EQ(planned.size(), 3u);
    // Two levels above the files, so the entries hold a directory and a name.
    const std::filesystem::path dir = std::filesystem::path(planned[0]).parent_path().parent_path();
    std::filesystem::create_directories(dir);

    CliResult r = RunCli({"playlist", "-d", cue, "-o", (dir / "list.pls").string()}, home_.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(ReadWholeFile((dir / "list.m3u").string()))[0],
              planned[0].substr(dir.string().size() + 1));
    EXPECT_EQ(ListedByMpg123((dir / "list.m3u").string()), planned);
    EXPECT_EQ(ListedByMpg123((dir / "list.pls").string()), planned);
}

TEST_F(PlayCliTest, PlaylistNeedsAnM3uOrPlsName) {
    const std::string cue = Disc({{150}});
    EXPECT_EQ(RunCli({"playlist", "-d", cue}, home_.Path()).status, 2);
    EXPECT_EQ(RunCli({"playlist", "-d", cue, "-o", home_.File("x.txt")}, home_.Path()).status, 2);
    EXPECT_FALSE(std::filesystem::exists(home_.File("x.txt.m3u")));
}

TEST_F(PlayCliTest, PlayShowsThePositionUntilTheTrackEnds) {
    const std::string cue = Disc({{75, 75, 150}, testdisc::DataTrack::kLast});
    const auto start = Clock::now();
    CliResult r = RunCli({"play", "-d", cue, "-t", "2"}, home_.Path(), "zh_CN.UTF-8");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).front(), " 正在播放 音轨 02  00:00/00:01");
    EXPECT_GE(seconds, 0.95);  // the silent output keeps real time
    EXPECT_LT(seconds, 10.0);
}

TEST_F(PlayCliTest, PlayRefusesTracksItCannotPlay) {
    const std::string cue = Disc({{75, 150}, testdisc::DataTrack::kLast});
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"play", "-d", cue, "-t", "2"}, 1, "track 2 cannot be played"},
        {{"play", "-d", cue, "-t", "9"}, 1, "the disc has no track 9"},
        {{"play", "-d", cue}, 2, "-t N"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(c.args, home_.Path());
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(PlayCliTest, CtrlCStopsPlaying) {
    const std::string cue = Disc({{7500}});
    // The runner sends quillow-cli's standard output to this file of its home.
    const std::string outPath = home_.File(".cli-stdout");
    const InterruptedCli run = RunCliAndInterrupt(
        {"play", "-d", cue, "-t", "1"}, home_.Path(),
        [&outPath] { return ReadWholeFile(outPath).find("正在播放") != std::string::npos; },
        "zh_CN.UTF-8");
    EXPECT_TRUE(run.signalled);
    EXPECT_LT(run.afterSignal, std::chrono::seconds(5)) << "play did not stop on SIGINT";
    EXPECT_EQ(run.result.status, 0);
}

}  // namespace
