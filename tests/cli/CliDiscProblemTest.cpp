// What every command that reads a disc says about an image it cannot use, and the settings the
// command line leaves alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "IniFile.h"
#include "TempHome.h"
#include "TestDisc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The commands that read the disc, with what each needs besides -d.
std::vector<std::vector<std::string>> DiscCommands(const TempHome& home) {
    return {{"toc"},
            {"lookup"},
            {"playlist", "-o", home.File("list.m3u")},
            {"play", "-t", "1"},
            {"rip", "-e", "wav", "-o", home.File("out")}};
}

// A .bin shorter than its cue sheet: no command prints a TOC or a disc id, each names the track
// the data does not reach and exits with 1, and nothing is written.
TEST(CliDiscProblemTest, AShortImageIsRefusedByEveryCommand) {
    TempHome home;
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), {{300, 300, 300}}));
    fs::resize_file(home.File("disc.bin"), 450 * testdisc::kSectorBytes);
    for (std::vector<std::string> args : DiscCommands(home)) {
        args.insert(args.begin() + 1, {"-d", home.File("disc.cue")});
        const CliResult r = RunCli(args, home.Path());
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.out << r.err;
        EXPECT_NE(r.err.find("impossible table of contents: the disc ends at sector 450, not "
                             "after the start of track 3 (sector 600)"),
                  std::string::npos)
            << args[0] << ": " << r.err;
        EXPECT_EQ(r.out.find("disc id"), std::string::npos) << args[0] << ": " << r.out;
    }
    EXPECT_FALSE(fs::exists(home.File("out")));
    EXPECT_FALSE(fs::exists(home.File("list.m3u")));
}

TEST(CliDiscProblemTest, ImageProblemsNameTheirFile) {
    TempHome home;
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), {{300}}));
    fs::rename(home.File("disc.bin"), home.File("moved.bin"));
    WriteWholeFile(home.File("notes.txt"), "");
    struct Case {
        std::string device;
        std::string text;
    } cases[] = {
        {home.File("disc.cue"), "the data file 'disc.bin' of the cue sheet is missing: "},
        {home.File("gone.cue"), "the disc image '" + home.File("gone.cue") + "' cannot be found"},
        {home.File("notes.txt"), "is neither a CD drive nor a .cue, .toc or .nrg disc image"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli({"toc", "-d", c.device}, home.Path());
        EXPECT_EQ(r.status, 1) << c.device;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("cannot open"), std::string::npos) << r.err;
    }
}

// Starts quillow-cli with the slow-drive shim and returns its pid.
pid_t StartSlowRip(const TempHome& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + BAD_SECTOR_SHIM);
    env.push_back("QUILLOW_TEST_READ_DELAY_US=3000");  // a slow drive
    std::vector<std::string> args{CliPath(), "rip", "-d", home.File("disc.cue"),
                                  "-e",      "wav", "-o", home.File("out")};
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The person changes the naming template in setup.ini while a rip runs; the command line writes
// back only what it changed itself (here: nothing), so the change survives the run, which is
// then stopped with Ctrl+C to save time (the settings are saved on that path too).
TEST(CliDiscProblemTest, ASettingChangedDuringARipSurvivesIt) {
    TempHome home;
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), {{3000}}));
    ASSERT_EQ(RunCli({"drives"}, home.Path()).status, 0);  // writes setup.ini
    IniFile(home.File("setup.ini")).WriteString("AccurateRip", "Lookup", "0");
    const pid_t pid = StartSlowRip(home);
    ASSERT_GT(pid, 0);
    // The status log appears when the first track starts, after the start-up save.
    const std::string log = home.File("logs");
    int status = 0;
    bool running = true;
    while (running && !(fs::exists(log) && !fs::is_empty(log))) {
        running = ::waitpid(pid, &status, WNOHANG) == 0;
        ::usleep(1000);
    }
    ASSERT_TRUE(running) << "the rip ended before the setting could be changed";
    IniFile(home.File("setup.ini")).WriteString("General", "FileFormatString", "<tracknum> mine");
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the change came too late to prove much";
    ::kill(pid, SIGINT);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(IniFile(home.File("setup.ini")).ReadString("General", "FileFormatString", ""),
              "<tracknum> mine");
}

// A FIFO, /dev/zero, a symlink loop or a folder as an image's data: `rip` never blocks or reads
// without end on it. It names the file and what it is, and a SIGTERM, if it comes while the
// program still runs, ends it within a second.
TEST(CliDiscProblemTest, RipOnSpecialDataFilesAnswersAndStops) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* says;
    } cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
        {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "character device"},
        {"symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }, "cannot be read"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "cannot be read"},
    };
    for (const Case& c : cases) {
        TempHome home;
        ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), {{300, 300}}));
        fs::remove(home.File("disc.bin"));
        c.make(home.File("disc.bin"));
        const InterruptedCli run = RunCliAndInterrupt(
            {"rip", "-d", home.File("disc.cue"), "-e", "wav", "-o", home.File("out")}, home.Path(),
            [] { return true; }, "en_US.UTF-8", SIGTERM);
        if (run.signalled) {
            EXPECT_LT(run.afterSignal.count(), 1000) << c.name;
        }
        if (run.result.status != 128 + SIGTERM) {
            EXPECT_EQ(run.result.status, 1) << c.name << ": " << run.result.err;
            EXPECT_NE(run.result.err.find("disc.bin"), std::string::npos) << c.name;
            EXPECT_NE(run.result.err.find(c.says), std::string::npos)
                << c.name << ": " << run.result.err;
        }
        // Without a signal, the same run ends by itself with its message.
        const CliResult toc = RunCli({"toc", "-d", home.File("disc.cue")}, home.Path());
        EXPECT_EQ(toc.status, 1) << c.name;
        EXPECT_NE(toc.err.find(c.says), std::string::npos) << c.name << ": " << toc.err;
        EXPECT_FALSE(fs::exists(home.File("out")) && !fs::is_empty(home.File("out"))) << c.name;
    }
}

// The same for the sheet itself, and for a rip log given to verify-log.
TEST(CliDiscProblemTest, SpecialFilesAsSheetOrLogAreNamed) {
    TempHome home;
    ASSERT_EQ(::mkfifo(home.File("fifo.cue").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(home.File("rip.log").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", home.File("zero.cue"));
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"toc", "-d", home.File("fifo.cue")}, "FIFO"},
        {{"toc", "-d", home.File("zero.cue")}, "character device"},
        {{"verify-log", home.File("rip.log")}, "FIFO"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.args, home.Path());
        EXPECT_NE(r.status, 0) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

}  // namespace
