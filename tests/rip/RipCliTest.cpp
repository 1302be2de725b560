// quillow-cli rip end to end: the real binary on generated disc images, in the scenarios a ripper
// meets (a plain disc, a disc with a data track, damaged sectors, Ctrl+C), judged by the files it
// leaves, its summary and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "CliRunner.h"
#include "RipFixture.h"
#include "TempHome.h"
#include "TestDisc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the programs the test starts, and removes it again.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

class RipCliTest : public ::testing::Test {
protected:
    void SetUp() override { tmp_ = std::make_unique<ScopedEnv>("TMPDIR", home.Path()); }

    void Write(const std::vector<uint32_t>& sectors, testdisc::DataTrack data) {
        layout.trackSectors = sectors;
        layout.data = data;
        std::string error;
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout, &error)) << error;
    }
    std::string Cue() const { return testdisc::CuePath(home.File("disc")); }
    std::vector<int16_t> Expected(int number) const {
        return testdisc::ExpectedPcm(layout, layout.TrackStart(number),
                                     layout.TrackStart(number + 1) - 1);
    }
    // The "outputPath" values of a JSON text, in order.
    static std::vector<std::string> Paths(const std::string& json) {
        std::vector<std::string> paths;
        const std::regex path("\"outputPath\": \"([^\"]*)\"");
        for (auto it = std::sregex_iterator(json.begin(), json.end(), path);
             it != std::sregex_iterator(); ++it)
            paths.push_back((*it)[1]);
        return paths;
    }
    static std::vector<std::string> Statuses(const std::string& json) {
        std::vector<std::string> statuses;
        const std::regex status("\"status\": \"([a-z]*)\"");
        for (auto it = std::sregex_iterator(json.begin(), json.end(), status);
             it != std::sregex_iterator(); ++it)
            statuses.push_back((*it)[1]);
        return statuses;
    }

    TempHome home;
    testdisc::Layout layout;

private:
    std::unique_ptr<ScopedEnv> tmp_;
};

// A plain disc: every track ripped bit for bit, under the names `lookup` shows (with the
// chosen encoder's extension), and the -e choice is not saved.
TEST_F(RipCliTest, BasicDiscRipsUnderTheNamesLookupShows) {
    Write({240, 377, 301}, testdisc::DataTrack::kNone);
    const CliResult lookup = RunCli({"lookup", "-d", Cue(), "--json"}, home.Path());
    ASSERT_EQ(lookup.status, 0) << lookup.err;
    const CliResult rip = RunCli({"rip", "-d", Cue(), "-e", "wav", "--json"}, home.Path());
    ASSERT_EQ(rip.status, 0) << rip.err;
    EXPECT_EQ(Statuses(rip.out), (std::vector<std::string>{"ok", "ok", "ok"})) << rip.out;
    const std::vector<std::string> planned = Paths(lookup.out);
    const std::vector<std::string> written = Paths(rip.out);
    ASSERT_EQ(planned.size(), 3u);
    ASSERT_EQ(written.size(), 3u);
    for (int t = 1; t <= 3; ++t) {
        const std::string& path = written[static_cast<size_t>(t - 1)];
        EXPECT_EQ(fs::path(path).replace_extension(), fs::path(planned[t - 1]).replace_extension());
        EXPECT_EQ(fs::path(path).extension(), ".wav");
        EXPECT_TRUE(ReadWav(path) == Expected(t)) << path;
    }
    const CliResult again = RunCli({"lookup", "-d", Cue(), "--json"}, home.Path());
    EXPECT_EQ(Paths(again.out), planned);
}

// An enhanced CD: the data track is not ripped; asking for it alone rips nothing.
TEST_F(RipCliTest, DataTrackIsLeftOut) {
    Write({240, 301, 400}, testdisc::DataTrack::kLast);
    const std::string out = home.File("out");
    const CliResult rip = RunCli({"rip", "-d", Cue(), "-e", "wav", "-o", out}, home.Path());
    ASSERT_EQ(rip.status, 0) << rip.err;
    EXPECT_TRUE(std::regex_search(rip.out, std::regex("\n  2  " + out + "/[^\n]*\\.wav  ok\n")))
        << rip.out;
    EXPECT_EQ(rip.out.find("\n  3  "), std::string::npos) << rip.out;

    const CliResult data = RunCli({"rip", "-d", Cue(), "-t", "3", "-o", out}, home.Path());
    EXPECT_EQ(data.status, 1);
    EXPECT_NE(data.err.find("no audio track"), std::string::npos) << data.err;
}

// Damaged sectors: paranoia cannot read them, the rip completes and the status log names them.
TEST_F(RipCliTest, DamagedSectorsAreReportedInTheStatusLog) {
    Write({240, 377}, testdisc::DataTrack::kNone);
    const uint32_t bad = layout.TrackStart(2) + 100;
    ScopedEnv preload("LD_PRELOAD", BAD_SECTOR_SHIM);
    ScopedEnv sectors("QUILLOW_TEST_BAD_SECTORS",
                      "disc.bin:" + std::to_string(bad) + "-" + std::to_string(bad + 2));
    const CliResult rip =
        RunCli({"rip", "-d", Cue(), "-e", "wav", "-o", home.File("out"), "--json"}, home.Path());
    ASSERT_EQ(rip.status, 0) << rip.err;
    EXPECT_EQ(Statuses(rip.out), (std::vector<std::string>{"ok", "ok"}));
    std::string log;
    for (const auto& entry : fs::directory_iterator(home.File("logs"))) {
        if (entry.path().extension() == ".txt" && entry.path().stem().string().size() == 8)
            log = ReadWholeFile(entry.path());
    }
    EXPECT_TRUE(std::regex_search(
        log, std::regex("\\[002\\]\\[J\\] : Jitter error \\(not corrected!\\) in sector range "
                        "([0-9]+) to ([0-9]+)\n")))
        << log;
    EXPECT_EQ(log.find("[001][J]"), std::string::npos) << log;
}

// Ctrl+C during track 2: track 1 stays, track 2's partial file goes, track 3 never starts, and
// the exit status says the rip did not finish.
TEST_F(RipCliTest, InterruptStopsTheRip) {
    // Track 2 is long enough that a busy machine still interrupts it half-way.
    Write({300, 3000, 300}, testdisc::DataTrack::kNone);
    ScopedEnv preload("LD_PRELOAD", BAD_SECTOR_SHIM);
    ScopedEnv slow("QUILLOW_TEST_READ_DELAY_US", "3000");  // a slow drive
    ScopedEnv quillowHome("QUILLOW_HOME", home.Path());
    ScopedEnv config("XDG_CONFIG_HOME", home.File("config"));
    const std::string out = home.File("out");
    const std::string stdoutPath = home.File("rip.out");
    const std::vector<std::string> args{CliPath(), "rip", "-d", Cue(),   "-e",
                                        "wav",     "-o",  out,  "--json"};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, home.File("rip.err").c_str(), O_WRONLY | O_CREAT,
                                     0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Events go to stderr with --json; wait for track 2 to start.
    bool started = false;
    for (int i = 0; i < 3000 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        started =
            ReadWholeFile(home.File("rip.err")).find("track 2 (file 2/3)") != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << ReadWholeFile(home.File("rip.err"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string json = ReadWholeFile(stdoutPath);
    EXPECT_EQ(Statuses(json), (std::vector<std::string>{"ok", "aborted", "skipped"})) << json;
    const std::vector<std::string> paths = Paths(json);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_TRUE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_FALSE(fs::exists(paths[2]));
}

TEST_F(RipCliTest, BadOptionsAreRefused) {
    Write({240}, testdisc::DataTrack::kNone);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rip", "-d", Cue(), "-t", "0"},
          std::vector<std::string>{"rip", "-d", Cue(), "-t", "3-1"},
          std::vector<std::string>{"rip", "-d", Cue(), "-e", "flac"},
          std::vector<std::string>{"rip", "-d", Cue(), "--anti-crackle", "--on-the-fly"}}) {
        const CliResult r = RunCli(args, home.Path());
        EXPECT_EQ(r.status, 2) << args[3] << " " << args[4] << "\n" << r.err;
        EXPECT_FALSE(fs::exists(home.File("my music")));
    }
}

}  // namespace
