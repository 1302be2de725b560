#include "RipProgress.h"

#include <gtest/gtest.h>

#include "TimeEstimate.h"
#include "TrackRecord.h"

namespace {

constexpr uint32_t kSecond = 1000;

TEST(TimeEstimateTest, EstimateMovesInStepsOfThreePoints) {
    CTimeEstimate e;
    const uint32_t start = 5000;
    e.Reset(start);
    e.Update(10, start + 30 * kSecond);
    EXPECT_EQ(e.ElapsedSeconds(), 30u);
    EXPECT_EQ(e.EstimatedSeconds(), 300u);
    EXPECT_EQ(e.RemainingSeconds(), 270u);
    EXPECT_EQ(MinutesSeconds(e.EstimatedSeconds()), "05:00");
    EXPECT_EQ(MinutesSeconds(e.RemainingSeconds()), "04:30");

    e.Update(11, start + 33 * kSecond);
    e.Update(12, start + 36 * kSecond);
    EXPECT_EQ(e.EstimatedSeconds(), 300u);
    EXPECT_EQ(e.RemainingSeconds(), 264u);

    e.Update(13, start + 39 * kSecond);
    EXPECT_EQ(e.EstimatedSeconds(), 300u);  // 39 * 100 / 13
    e.Update(20, start + 80 * kSecond);
    EXPECT_EQ(e.EstimatedSeconds(), 400u);
    EXPECT_EQ(e.RemainingSeconds(), 320u);
}

TEST(TimeEstimateTest, NoProgressNoEstimate) {
    CTimeEstimate e;
    e.Reset(0);
    e.Update(0, 600 * kSecond);
    EXPECT_EQ(e.ElapsedSeconds(), 600u);
    EXPECT_EQ(e.EstimatedSeconds(), 0u);
    EXPECT_EQ(e.RemainingSeconds(), 0u);
}

TEST(TimeEstimateTest, TickCounterWrapsAround) {
    CTimeEstimate e;
    e.Reset(0xFFFFFFFFu - 999);  // one second before the wrap
    e.Update(50, 2000);
    EXPECT_EQ(e.ElapsedSeconds(), 3u);
    EXPECT_EQ(e.EstimatedSeconds(), 6u);
}

TEST(TimeEstimateTest, ElapsedPastEstimateLeavesNothingRemaining) {
    CTimeEstimate e;
    e.Reset(0);
    e.Update(50, 10 * kSecond);
    e.Update(51, 30 * kSecond);  // estimate stays 20 s
    EXPECT_EQ(e.RemainingSeconds(), 0u);
}

TEST(RipProgressTest, MinutesAreNotLimited) {
    EXPECT_EQ(MinutesSeconds(6000), "100:00");
    EXPECT_EQ(MinutesSeconds(61), "01:01");
}

struct OverallCase {
    double done;
    int total, expected;
};

TEST(RipProgressTest, OverallBarFollowsTheAudioDone) {
    const OverallCase cases[] = {
        {250, 400, 62},  // second of two tracks (100 s and 300 s), halfway
        {100, 400, 25}, {400, 400, 100}, {401, 400, 100},  // never past the end
        {50, 0, 0},                                        // a job of no length divides by nothing
    };
    for (const OverallCase& c : cases)
        EXPECT_EQ(OverallPercent(c.done, c.total), c.expected);
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        track.trackNumber = 7;
        track.lengthSeconds = 300;
        track.outputPath = "/music/a/07 Song.mp3";
        track.workPath = "/music/a/07 Song.ogg";
        state.track = &track;
        state.currentIndex = 1;
        state.trackCount = 2;
        state.totalSeconds = 400;
        state.audioSecondsDone = 250;
        state.percentCompleted = 50;
        // Both files of the job written: "文件 2/2".
        state.tracks = {{1, TrackPhase::kEnded, 0, TrackOutcome::kOk},
                        {7, TrackPhase::kEnded, 0, TrackOutcome::kOk}};
    }
    TrackRecord track;
    RipProgressState state;
    CTimeEstimate estimate;
    RipDisplay display;
};

TEST_F(DisplayTest, ExtractingShowsTrackFileAndBothBars) {
    state.statusKind = kStatusExtracting;
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.caption, "正在提取音轨 7 (文件 2/2)");
    EXPECT_EQ(display.statusText, "正在提取音轨 7 到:");
    EXPECT_EQ(display.fileText, "/music/a/07 Song.mp3");
    EXPECT_EQ(display.stepPercent, 50);
    EXPECT_EQ(display.overallPercent, 62);
    EXPECT_EQ(display.timeText.rfind("已用时间 00:00 ; 剩余时间 ", 0), 0u) << display.timeText;
    EXPECT_NE(display.timeText.find(" ; 估计时间 "), std::string::npos);
}

TEST_F(DisplayTest, ConvertingShowsTheEncodedFileAndTheJobsProgress) {
    state.statusKind = kStatusConverting;
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.caption, "正在从临时文件转换");
    EXPECT_EQ(display.statusText, "正在从临时文件转换到");
    EXPECT_EQ(display.fileText, "/music/a/07 Song.ogg");
    EXPECT_EQ(display.overallPercent, 62);
}

// The time line and the speed belong to the whole job: they go on from the job's start, whatever
// track or step the display shows.
TEST_F(DisplayTest, TimeLineAndSpeedAreTheJobs) {
    estimate.Reset(CTimeEstimate::Now() - 100 * kSecond);
    state.statusKind = kStatusExtracting;
    state.audioSecondsDone = 200;  // half of the job in 100 s
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.elapsedSeconds, 100u);
    EXPECT_EQ(display.estimatedSeconds, 200u);
    EXPECT_EQ(display.remainingSeconds, 100u);
    EXPECT_DOUBLE_EQ(display.speed, 2.0);
    state.statusKind = kStatusConverting;  // a new step does not start the time again
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.elapsedSeconds, 100u);
    EXPECT_EQ(display.timeText, "已用时间 01:40 ; 剩余时间 01:40 ; 估计时间 03:20");
}

TEST_F(DisplayTest, OneLinePerEncoderAtWork) {
    state.statusKind = kStatusExtracting;
    state.encoders = {{3, 45}, {4, 7}};
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.encoderLines,
              (std::vector<std::string>{"编码器 1：音轨 3  45%", "编码器 2：音轨 4  7%"}));
    state.encoders.clear();
    UpdateRipDisplay(state, estimate, display);
    EXPECT_TRUE(display.encoderLines.empty());
}

TEST_F(DisplayTest, IdleClearsBarsCaptionAndTimeButKeepsTheTexts) {
    state.statusKind = kStatusExtracting;
    UpdateRipDisplay(state, estimate, display);
    state.statusKind = kStatusIdle;
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.caption, "");
    EXPECT_EQ(display.timeText, "");
    EXPECT_EQ(display.stepPercent, 0);
    EXPECT_EQ(display.overallPercent, 0);
    EXPECT_EQ(display.statusText, "正在提取音轨 7 到:");
}

// Between two reads of a running job, and after the last while encoders work, the display keeps
// the job's bar and time and counts the files written so far; only a job that has ended clears
// them.
TEST_F(DisplayTest, BetweenReadsTheJobsProgressStays) {
    state.statusKind = kStatusIdle;
    state.running = true;
    state.tracks = {{1, TrackPhase::kEnded, 0, TrackOutcome::kOk},
                    {7, TrackPhase::kEncoding, 40, TrackOutcome::kSkipped}};
    UpdateRipDisplay(state, estimate, display);
    EXPECT_EQ(display.overallPercent, 62);
    EXPECT_NE(display.timeText, "");
    EXPECT_EQ(display.statusText, "文件 1/2");
    EXPECT_EQ(display.filesWritten, 1);
    ASSERT_EQ(display.tracks.size(), 2u);
    EXPECT_EQ(TrackProgressText(display.tracks[1]), "正在编码 40%");
}

// "文件 k/N" counts the files the job has written: a track that is encoded but not yet published,
// one whose file was there before, and one that failed or stopped count for nothing.
TEST(TrackProgressTest, OnlyWrittenFilesCount) {
    const std::vector<TrackProgress> tracks = {
        {1, TrackPhase::kEnded, 0, TrackOutcome::kOk},
        {2, TrackPhase::kEnded, 0, TrackOutcome::kDamaged},
        {3, TrackPhase::kEnded, 0, TrackOutcome::kExists},
        {4, TrackPhase::kEnded, 0, TrackOutcome::kFailed},
        {5, TrackPhase::kEnded, 0, TrackOutcome::kAborted},
        {6, TrackPhase::kEncoding, 100, TrackOutcome::kSkipped},
        {7, TrackPhase::kMeasuring, 0, TrackOutcome::kSkipped},
        {8, TrackPhase::kTagging, 0, TrackOutcome::kSkipped},
        {9, TrackPhase::kWaiting, 0, TrackOutcome::kSkipped},
    };
    EXPECT_EQ(FilesWritten(tracks), 2);
    EXPECT_EQ(TrackProgressText(tracks[2]), "文件已存在");
    EXPECT_EQ(TrackProgressText({}), "等待");
    EXPECT_EQ(TrackProgressText({1, TrackPhase::kEnded, 0, TrackOutcome::kSkipped}), "");
}

TEST(ShortenFileTextTest, LongTextsKeepHeadAndTail) {
    const std::string drive = "C:\\" + std::string(97, 'x');
    const std::string shortened = ShortenFileText(drive);
    EXPECT_EQ(shortened.size(), 68u);
    EXPECT_EQ(shortened, "C:\\ ... " + std::string(60, 'x'));

    const std::string plain = "ab" + std::string(98, 'y');
    EXPECT_EQ(ShortenFileText(plain), "ab ... " + std::string(60, 'y'));

    EXPECT_EQ(ShortenFileText(std::string(65, 'z')), std::string(65, 'z'));
}

TEST(ShortenFileTextTest, CountsCharactersNotBytes) {
    std::string name;
    for (int i = 0; i < 70; ++i)
        name += "音";  // 70 characters, 210 bytes
    const std::string shortened = ShortenFileText(name);
    std::string tail;
    for (int i = 0; i < 60; ++i)
        tail += "音";
    EXPECT_EQ(shortened, "音音 ... " + tail);
    std::string sixtyFive;
    for (int i = 0; i < 65; ++i)
        sixtyFive += "音";
    EXPECT_EQ(ShortenFileText(sixtyFive), sixtyFive);
}

}  // namespace
