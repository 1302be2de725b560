// Start-up as every program start does it, seen from the outside: setup.ini written with every
// default, damaged files survived, unknown commands refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "IniFile.h"
#include "TempHome.h"

namespace {

TEST(CliStartupTest, FirstStartWritesSetupIniAndLocalStore) {
    TempHome home;
    CliResult r = RunCli({"drives"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    IniFile ini(home.File("setup.ini"));
    EXPECT_EQ(ini.ReadString("General", "FileFormatString", ""), "<artist>/<album>/<title>");
    EXPECT_EQ(ini.ReadInt("CDDB Servers", "Sites Number", 0), 2);
    EXPECT_EQ(ini.ReadInt("CDDB Servers", "Port1", 0), 8880);
    EXPECT_TRUE(std::filesystem::is_directory(home.File("LocalCDDB")));
    // Without a CD drive the demo disc stands in, marked active.
    EXPECT_NE(r.out.find("* 0 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("demo.cue"), std::string::npos) << r.out;
}

TEST(CliStartupTest, DamagedSetupIniStillStarts) {
    TempHome home;
    std::string junk(100000, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 131) ^ (i >> 3));
    WriteWholeFile(home.File("setup.ini"), junk);
    CliResult r = RunCli({"toc", "--json"}, home.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(IniFile(home.File("setup.ini")).ReadString("General", "FileExt", ""), "mp3");
}

TEST(CliStartupTest, UsageErrorsAreReported) {
    TempHome home;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* text;
    } cases[] = {
        {{}, 2, "Usage"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"toc", "-d", "/no/such/image.cue"}, 1, "cannot be found"},
        {{"toc", "-d", "7"}, 1, "no drive 7"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(c.args, home.Path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    }
    CliResult help = RunCli({"--help"}, home.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("toc"), std::string::npos);
}

}  // namespace

namespace {

// A setup.ini that cannot be written: the command still runs and says why nothing was saved.
TEST(CliStartupTest, SettingsThatCannotBeSavedAreReportedWithTheReason) {
    TempHome home;
    std::filesystem::create_directory(home.File("setup.ini"));
    CliResult r = RunCli({"drives"}, home.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the settings cannot be saved to " + home.File("setup.ini") + ": "),
              std::string::npos)
        << r.err;
}

}  // namespace
