#include "RipStatusLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>

#include "TempHome.h"
#include "UserNotifier.h"

namespace {

// The log lives in the log folder of the home each test gets (QUILLOW_HOME/logs).
class RipStatusLogTest : public ::testing::Test {
protected:
    std::string LogFile() const { return home.File("logs/00ABCDEF.txt"); }
    std::string Content() const { return ReadWholeFile(LogFile()); }

    void RipTrack(int number, const std::string& name) {
        RipStatusLog log;
        log.Open(DiscIdText(0xABCDEF));
        log.RemoveTrack(number);
        log.SetTrack(number);
        log.WriteInfo("start " + name);
        log.WriteCompleted("done " + name);
    }

    TempHome home;
};

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(RipStatusLogTest, RippingATrackAgainReplacesItsLines) {
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    RipTrack(1, "a");
    RipTrack(2, "b");
    RipTrack(1, "c");
    EXPECT_EQ(Content(),
              "[002][I] : start b\n[002][C] : done b\n[001][I] : start c\n[001][C] : done c\n");
    // Nothing but the log itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.File("logs")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(RipStatusLogTest, LivesInAPrivateFolderWithAPrivateFile) {
    RipStatusLog log;
    log.Open("00ABCDEF");
    EXPECT_EQ(log.Path(), LogFile());
    log.SetTrack(1);
    log.WriteInfo("x");
    EXPECT_EQ(ModeOf(home.File("logs")), 0700u);
    EXPECT_EQ(ModeOf(LogFile()), 0600u);
    EXPECT_EQ(log.LastError(), 0);
}

// A log that cannot be written is skipped, and the person is told why: once per disc, however
// many lines are lost.
TEST_F(RipStatusLogTest, ASkippedLogSaysWhyOnce) {
    RecordingNotifier notifier;
    UserNotifier* previous = SetNotifier(&notifier);
    std::filesystem::create_directories(home.File("logs"));
    std::filesystem::create_symlink(home.File("victim"), LogFile());
    RipStatusLog log;
    log.Open("00ABCDEF");
    log.RemoveTrack(1);
    log.SetTrack(1);
    log.WriteInfo("x");
    log.WriteCompleted("y");
    SetNotifier(previous);
    const std::vector<RecordingNotifier::Entry> messages = notifier.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(LogFile()), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find("路径中有符号链接"), std::string::npos) << messages[0].text;
    EXPECT_FALSE(std::filesystem::exists(home.File("victim")));
}

// Another user may have planted a link under the log's name: it is never followed, neither to
// append nor to rewrite, and the write fails with the reason.
TEST_F(RipStatusLogTest, APlantedSymbolicLinkIsNotFollowed) {
    const std::string victim = home.File("victim");
    WriteWholeFile(victim, "precious\n");
    std::filesystem::create_directories(home.File("logs"));
    std::filesystem::create_symlink(victim, LogFile());
    RipTrack(1, "a");
    EXPECT_EQ(ReadWholeFile(victim), "precious\n");
    RipStatusLog log;
    log.Open("00ABCDEF");
    log.SetTrack(2);
    log.WriteInfo("y");
    EXPECT_EQ(log.LastError(), ELOOP);
    EXPECT_EQ(ReadWholeFile(victim), "precious\n");
    EXPECT_TRUE(std::filesystem::is_symlink(LogFile()));
}

// A log folder that is itself a link elsewhere is refused before anything is written.
TEST_F(RipStatusLogTest, ALogFolderThatIsALinkIsRefused) {
    std::filesystem::create_directories(home.File("elsewhere"));
    std::filesystem::create_directory_symlink(home.File("elsewhere"), home.File("logs"));
    RipStatusLog log;
    log.Open("00ABCDEF");
    EXPECT_EQ(log.LastError(), ELOOP);
    log.SetTrack(1);
    log.WriteInfo("x");
    EXPECT_TRUE(std::filesystem::is_empty(home.File("elsewhere")));
}

TEST_F(RipStatusLogTest, LineFormats) {
    RipStatusLog log;
    log.Open("00ABCDEF");
    log.SetTrack(5);
    log.WriteJitter(1000, 1026);
    log.SetTrack(7);
    log.WriteAborted("stopped");
    log.SetTrack(123);
    log.WriteInfo("x");
    log.WriteError("read");
    EXPECT_EQ(Content(),
              "[005][J] : Jitter error (not corrected!) in sector range 1000 to 1026\n"
              "[007][A] : stopped\n[123][I] : x\n[123][E] : read\n");
}

TEST_F(RipStatusLogTest, RemovingFromAMissingFileCreatesNothing) {
    RipStatusLog log;
    log.Open("00ABCDEF");
    log.RemoveTrack(3);
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(RipStatusLogTest, ForeignLinesCountAsTrackZero) {
    RipStatusLog log;
    log.Open("00ABCDEF");
    WriteWholeFile(LogFile(), "note\n[003][I] : keep\n");
    log.RemoveTrack(0);
    EXPECT_EQ(Content(), "[003][I] : keep\n");
}

TEST_F(RipStatusLogTest, LongLinesAreCutButEndTheirLine) {
    RipStatusLog log;
    log.Open("00ABCDEF");
    log.SetTrack(1);
    log.WriteInfo(std::string(3000, 'x'));
    log.WriteInfo("next");
    const std::string content = Content();
    const size_t firstEnd = content.find('\n');
    EXPECT_EQ(firstEnd + 1, RipStatusLog::kMaxLine);
    EXPECT_EQ(content.substr(firstEnd + 1), "[001][I] : next\n");
}

TEST(RipStatusLogTextTest, DatesAndDurations) {
    EXPECT_EQ(DiscIdText(0x0A0B0C0D), "0A0B0C0D");
    EXPECT_EQ(LogDuration(3725), "01:02:05");
    EXPECT_EQ(LogDuration(0), "00:00:00");
    EXPECT_TRUE(
        std::regex_match(LogDateTime(), std::regex("[A-Z][a-z]+, [A-Z][a-z]+ [0-9]{2}, [0-9]{4} "
                                                   "[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << LogDateTime();
}

}  // namespace
