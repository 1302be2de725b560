#include "RipStatusLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>

#include "TempHome.h"

namespace {

// The log lives in the temporary directory; each test points it into its own home.
class RipStatusLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = ::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        ::setenv("TMPDIR", home.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    std::string Content() const { return ReadWholeFile(home.File("00ABCDEF.txt")); }

    void RipTrack(int number, const std::string& name) {
        RipStatusLog log;
        log.Open(DiscIdText(0xABCDEF));
        log.RemoveTrack(number);
        log.SetTrack(number);
        log.WriteInfo("start " + name);
        log.WriteCompleted("done " + name);
    }

    TempHome home;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

TEST_F(RipStatusLogTest, RippingATrackAgainReplacesItsLines) {
    EXPECT_FALSE(std::filesystem::exists(home.File("00ABCDEF.txt")));
    RipTrack(1, "a");
    RipTrack(2, "b");
    RipTrack(1, "c");
    EXPECT_EQ(Content(),
              "[002][I] : start b\n[002][C] : done b\n[001][I] : start c\n[001][C] : done c\n");
    EXPECT_FALSE(std::filesystem::exists(home.File("00ABCDEF.txt.bak")));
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
    EXPECT_FALSE(std::filesystem::exists(home.File("00ABCDEF.txt")));
}

TEST_F(RipStatusLogTest, ForeignLinesCountAsTrackZero) {
    WriteWholeFile(home.File("00ABCDEF.txt"), "note\n[003][I] : keep\n");
    RipStatusLog log;
    log.Open("00ABCDEF");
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
