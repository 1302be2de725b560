// The rip job on a generated disc image read through the fault-injecting CD library: a slow
// drive, read errors, a drive that will not start a range, jitter errors, and a slow encoder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

#include "AsyncEncoder.h"
#include "CdioRipLibrary.h"
#include "CopyDlg.h"
#include "EncoderRegistry.h"
#include "FaultyCdRipLibrary.h"
#include "RipFixture.h"
#include "SettingStore.h"
#include "TestEncoder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RipJobFaultTest : public RipFixture {
protected:
    void SetUp() override {
        RipFixture::SetUp();
        testdisc::Layout l;
        l.trackSectors = {302, 451, 200};
        WriteDisc(l);
        ASSERT_EQ(real.InitLibrary(Settings().IniPath()), 0);
        const int drive = real.AddImage(testdisc::CuePath(home.File("disc")));
        ASSERT_GE(drive, 0);
        real.SetActiveDrive(drive);
        ASSERT_EQ(real.ReadToc(), 0);
        Settings().encoderType = kEncoderSndFile;
    }

    std::unique_ptr<CRipJob> MakeJob(bool onTheFly, const std::vector<int>& numbers = {1, 2, 3}) {
        auto job = std::make_unique<CRipJob>(cd);
        job->SetOnTheFlyAllowed(onTheFly);
        AddTracks(*job, numbers, "wav");
        return job;
    }

    CdioRipLibrary real;
    FaultyCdRipLibrary cd{real};
};

class FaultModeTest : public RipJobFaultTest, public ::testing::WithParamInterface<bool> {};

// The person presses Stop while track 2 of 3 is read from a slow drive.
TEST_P(FaultModeTest, StopInTrackTwoOfThree) {
    cd.faults.chunkDelay = 30ms;
    auto job = MakeJob(GetParam());
    ASSERT_TRUE(job->Start());
    ASSERT_TRUE(WaitFor([&] {
        const RipDisplay d = job->UpdateDisplay();
        return d.fileIndex == 2 && d.stepPercent > 0;
    })) << cd.Describe();
    const RipDisplay last = job->Cancel();
    EXPECT_EQ(last.caption, "");
    EXPECT_EQ(last.stepPercent, 0);
    EXPECT_EQ(last.overallPercent, 0);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kOk);
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kAborted);
    EXPECT_EQ(job->Outcome(2), TrackOutcome::kSkipped);
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"01 Track.wav"});
    EXPECT_TRUE(ReadWav(OutDir() + "01 Track.wav") == ExpectedTrackPcm(1));
    const std::string log = StatusLog();
    EXPECT_NE(log.find("[002][A]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[002][C]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[003]"), std::string::npos) << log;
}

// A read error is no finished track: the track fails, its partial output goes, the log and a
// message say so, and the job ends after it.
TEST_P(FaultModeTest, ReadErrorFailsTheTrack) {
    cd.faults.readErrorSectors = {layout.TrackStart(2) + 100};
    auto job = MakeJob(GetParam());
    Run(*job);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kOk);
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kFailed);
    EXPECT_EQ(job->Outcome(2), TrackOutcome::kSkipped);
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"01 Track.wav"});
    const std::string log = StatusLog();
    EXPECT_NE(log.find("[002][E]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[002][C]"), std::string::npos) << log;
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("音轨 2"), std::string::npos) << Messages()[0];
}

TEST_P(FaultModeTest, RangeThatWillNotOpenFailsTheTrack) {
    cd.faults.failOpenRipper = true;
    auto job = MakeJob(GetParam());
    Run(*job);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kFailed);
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kSkipped);
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_NE(StatusLog().find("[001][E]"), std::string::npos) << StatusLog();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("音轨 1"), std::string::npos);
}

// Uncorrected jitter errors are logged between the start and the completed line, in order;
// their data is still used, and the tracks end damaged with exactly those ranges.
TEST_P(FaultModeTest, JitterErrorsAreLogged) {
    const uint32_t t1 = layout.TrackStart(1);
    const uint32_t t2 = layout.TrackStart(2);
    cd.faults.jitterRanges = {{t1 + 30, t1 + 31}, {t1 + 200, t1 + 210}, {t2 + 5, t2 + 5}};
    auto job = MakeJob(GetParam(), {1, 2});
    Run(*job);
    ASSERT_EQ(job->Outcome(0), TrackOutcome::kDamaged);
    ASSERT_EQ(job->Outcome(1), TrackOutcome::kDamaged);
    auto ranges = [&](int i) {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (const SectorRange& r : job->DamagedSectors(i))
            pairs.emplace_back(r.first, r.last);
        return pairs;
    };
    EXPECT_EQ(ranges(0), (std::vector<std::pair<uint32_t, uint32_t>>{{t1 + 30, t1 + 31},
                                                                     {t1 + 200, t1 + 210}}));
    EXPECT_EQ(ranges(1), (std::vector<std::pair<uint32_t, uint32_t>>{{t2 + 5, t2 + 5}}));
    const std::string expected =
        "\\[001\\]\\[I\\] : [^\n]*\n"
        "\\[001\\]\\[J\\] : Jitter error \\(not corrected!\\) in sector range 30 to 31\n"
        "\\[001\\]\\[J\\] : Jitter error \\(not corrected!\\) in sector range 200 to 210\n"
        "\\[001\\]\\[C\\] : [^\n]*\n"
        "\\[002\\]\\[I\\] : [^\n]*\n"
        "\\[002\\]\\[J\\] : Jitter error \\(not corrected!\\) in sector range 307 to 307\n"
        "\\[002\\]\\[C\\] : [^\n]*\n";
    EXPECT_TRUE(std::regex_match(StatusLog(), std::regex(expected))) << StatusLog();
    EXPECT_TRUE(ReadWav(OutDir() + "01 Track.wav") == ExpectedTrackPcm(1));
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultModeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnTheFly" : "TwoPass"; });

// Damaged sectors below paranoia: its retries give up, the job logs the range, the track ends
// damaged (its file is kept) and the job goes on.
TEST_F(RipJobFaultTest, DamagedSectorsGiveJitterLines) {
    cd.faults.damagedSectors = {layout.TrackStart(1) + 150};
    auto job = MakeJob(true, {1, 2});
    Run(*job);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kDamaged) << cd.Describe();
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kOk);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"01 Track.wav", "02 Track.wav"}));
    EXPECT_NE(StatusLog().find("[001][J] : Jitter error (not corrected!) in sector range "),
              std::string::npos)
        << StatusLog();
}

// Two tracks said to last 100 and 300 seconds: halfway through the second the overall bar is
// 25 + 300 * 50 / 400 = 62.
TEST_F(RipJobFaultTest, OverallBarHalfwayThroughTheSecondTrack) {
    testdisc::Layout l;
    l.trackSectors = {27, 54};  // track 2 is two chunks: the first brings it to 50 %
    WriteDisc(l);
    const int drive = real.AddImage(testdisc::CuePath(home.File("disc")));
    real.SetActiveDrive(drive);
    ASSERT_EQ(real.ReadToc(), 0);
    cd.faults.chunkDelay = 400ms;

    CRipJob job(cd);
    job.SetOnTheFlyAllowed(true);
    TrackRecord first = Record(1, "wav");
    first.lengthSeconds = 100;
    TrackRecord second = Record(2, "wav");
    second.lengthSeconds = 300;
    job.AddTrack(first);
    job.AddTrack(second);
    ASSERT_TRUE(job.Start());
    RipDisplay d;
    ASSERT_TRUE(WaitFor([&] {
        d = job.UpdateDisplay();
        return d.fileIndex == 2 && d.stepPercent == 50;
    }));
    EXPECT_EQ(d.overallPercent, 62);
    EXPECT_EQ(d.caption, "正在提取音轨 2 (文件 1/2)");  // track 1's file is written
    EXPECT_EQ(d.statusText, "正在提取音轨 2 到:");
    ASSERT_TRUE(job.WaitFinished(20000));
    job.Cancel();
    EXPECT_EQ(job.FinishedPercent(), 100);
}

// The time line while a slow drive reads one track: the estimate, restarted when the read
// starts, comes close to the time the read really takes (whole seconds, so within two).
TEST_F(RipJobFaultTest, TimeEstimateFollowsTheRead) {
    cd.faults.chunkDelay = 300ms;  // track 1: 12 chunks, about 3.6 s
    auto job = MakeJob(true, {1});
    ASSERT_TRUE(job->Start());
    std::chrono::steady_clock::time_point readStarted;
    bool reading = false;
    RipDisplay late;
    while (!job->WaitFinished(50)) {
        const RipDisplay d = job->UpdateDisplay();
        if (!reading && d.statusKind == kStatusExtracting) {
            reading = true;
            readStarted = std::chrono::steady_clock::now();
        }
        if (d.stepPercent >= 60 && d.estimatedSeconds > 0)
            late = d;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - readStarted;
    job->Cancel();
    ASSERT_GT(late.estimatedSeconds, 0u);
    EXPECT_NEAR(late.estimatedSeconds, took.count(), 2.0);
    EXPECT_EQ(late.remainingSeconds, late.estimatedSeconds > late.elapsedSeconds
                                         ? late.estimatedSeconds - late.elapsedSeconds
                                         : 0u);
    EXPECT_TRUE(std::regex_match(
        late.timeText, std::regex("已用时间 00:0[0-9] ; 剩余时间 00:0[0-9] ; 估计时间 00:0[0-9]")))
        << late.timeText;
}

// A slow encoder: the drive runs ahead until the ring is full, no more, and every sample reaches
// the encoder once and in order.
TEST_F(RipJobFaultTest, SlowEncoderFillsTheRingWithoutLosingABlock) {
    testdisc::Layout l;
    l.trackSectors = {700};  // 1 646 400 samples: 715 blocks of 2304
    WriteDisc(l);
    const int drive = real.AddImage(testdisc::CuePath(home.File("disc")));
    real.SetActiveDrive(drive);
    ASSERT_EQ(real.ReadToc(), 0);

    auto log = std::make_shared<TestEncoderLog>();
    TestEncoderFaults faults;
    faults.blockDelayMs = 2;
    CRipJob job(cd);
    job.SetOnTheFlyAllowed(true);
    job.SetEncoderFactory([&] { return std::make_unique<TestEncoder>(faults, log); });
    job.AddTrack(Record(1, "pcm"));
    Run(job);
    ASSERT_EQ(job.Outcome(0), TrackOutcome::kOk);
    EXPECT_EQ(job.LastRingHighWater(), CAsyncEncoder::kSlots);
    const std::string bytes = ReadWholeFile(OutDir() + "01 Track.pcm");
    const std::vector<int16_t> expected = ExpectedTrackPcm(1);
    ASSERT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);
    // Full blocks, then the rest as one short block.
    ASSERT_FALSE(log->blockSizes.empty());
    for (size_t b = 0; b + 1 < log->blockSizes.size(); ++b)
        ASSERT_EQ(log->blockSizes[b], faults.blockSamples) << b;
    EXPECT_EQ(log->blockSizes.back(), expected.size() % faults.blockSamples);
}

}  // namespace
