/*
 * Checks what the trace calls leave in the diagnostic log by reading the file back. A text
 * starting with "!!" begins a line with a time prefix and leaves it open, and the next plain text
 * completes it with a newline. The trace macros write only while their switch is on, and the
 * Refresh functions load such switches from two separate settings files. One test lets a second
 * process write to the same log at the same time.
 */
#include "DebugLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "Profile.h"
#include "SettingStore.h"
#include "TempHome.h"

namespace {

class DebugLogTest : public ::testing::Test {
protected:
    TempHome home;
    std::string Log() const { return ReadWholeFile(DebugLogPath()); }
};

TEST_F(DebugLogTest, SwitchedOffModulesWriteNothing) {
    std::atomic<int> off{0};
    QTRACE(off, "never %s", "written");
    QTRACE_BARE(off, "never");
    // The log must not even be created, so its absence is checked rather than its content.
    EXPECT_FALSE(std::filesystem::exists(DebugLogPath()));
}

TEST_F(DebugLogTest, HeaderAndMessageFormOneLineWithTimePrefix) {
    DebugPrintf("!!%11s %4d: ", TraceSourceName("src/rip/CopyDlg.cpp"), 1330);
    DebugPrintf("Leaving CCopyDialog::CCopyDialog");
    // %11s pads the seven letters of CopyDlg with four spaces. regex_match has to cover the whole
    // log, so the single newline at the end is checked as well.
    const std::regex line(
        "[0-9A-F]{4,}-[0-2][0-9][0-5][0-9][0-6][0-9] \\(-?[0-9]+\\): "
        "!!    CopyDlg 1330: Leaving CCopyDialog::CCopyDialog\n");
    EXPECT_TRUE(std::regex_match(Log(), line)) << Log();
}

TEST_F(DebugLogTest, TraceMacroNamesItsSourceFile) {
    std::atomic<int> on{1};
    QTRACE(on, "value %d", 5);
    // Names longer than eleven characters are printed whole.
    EXPECT_NE(Log().find(": !!DebugLogTest "), std::string::npos) << Log();
    EXPECT_NE(Log().find(": value 5\n"), std::string::npos);
}

TEST_F(DebugLogTest, BareMessagesEndTheirLine) {
    DebugPrintf("plain");
    DebugPrintf("with end\n");
    DebugPrintf("next");
    // A newline is added even to a text that brings its own, hence the empty line after "with
    // end".
    EXPECT_EQ(Log(), "plain\nwith end\n\nnext\n");
}

TEST_F(DebugLogTest, LongMessagesAreCutAt8191Characters) {
    DebugPrintf("%s", std::string(20000, 'x').c_str());
    // The newline is added after the cut, so the file holds 8192 bytes.
    EXPECT_EQ(Log(), std::string(8191, 'x') + "\n");
}

TEST_F(DebugLogTest, UnwritableLogIsSilentlyDropped) {
    ::setenv("QUILLOW_HOME", home.File("no/such/dir").c_str(), 1);
    DebugPrintf("!!lost");
    DebugPrintf("lost too");
    ::setenv("QUILLOW_HOME", home.Path().c_str(), 1);
    // Neither call may create the missing folders on its way to the log.
    EXPECT_FALSE(std::filesystem::exists(home.File("no")));
}

TEST_F(DebugLogTest, TwoProcessesNeverInterleaveInsideALine) {
    constexpr int kLines = 300;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(LOG_WRITER, LOG_WRITER, "B", std::to_string(kLines).c_str(), nullptr);
        ::_exit(127);
    }
    const std::string body(2000, 'A');
    for (int i = 0; i < kLines; ++i) {
        DebugPrintf("!!A %d ", i);
        DebugPrintf("%s", body.c_str());
    }
    // The child must have finished before the log is read, or its last lines would be missing from
    // the count. A failed exec shows up here as status 127.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::istringstream lines(Log());
    std::string line;
    int count = 0;
    // A header from the other process may fall between a header and its message (then that
    // process's message stands alone on the next line); no message is ever split.
    const std::regex whole(
        "([0-9A-F]{4,}-[0-9]{6} \\(-?[0-9]+\\): !![AB] [0-9]+ )*([AB])\\2{1999}");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line.substr(0, 120);
        ++count;
    }
    // Headers do not end a line, so only the messages count: 300 from each process make 600.
    EXPECT_EQ(count, 2 * kLines);
}

TEST_F(DebugLogTest, SwitchesComeFromTheirOwnFiles) {
    IniFile setup(Settings().IniPath());
    setup.WriteInt("Debug", "DebugCopyDlg", 1);
    setup.WriteInt("Debug", "DebugRemote", 1);  // not read from setup.ini
    Profile().WriteInt("Debug", "DebugID3", 3);

    std::atomic<int> copyDlg{0}, remote{0}, id3{0}, encoder{5};
    EXPECT_EQ(RefreshSetupSwitch(copyDlg, "DebugCopyDlg"), 1);
    EXPECT_EQ(RefreshSetupSwitch(encoder, "DebugEncoder"), 5) << "absent key keeps the value";
    // DebugRemote was set in setup.ini only and this call looks in the profile, so the switch
    // stays at 0.
    EXPECT_EQ(RefreshProfileSwitch(remote, "DebugRemote"), 0);
    EXPECT_EQ(RefreshProfileSwitch(id3, "DebugID3"), 3);
}

}  // namespace
