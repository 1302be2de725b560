// The hidden track before track 1 in rips of a generated disc that also has a pregap before
// track 3: its own file, the image that starts with it, and the CUE sheets of both.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "CdioRipLibrary.h"
#include "CopyDlg.h"
#include "CueSheet.h"
#include "EncoderRegistry.h"
#include "RipFixture.h"
#include "SettingStore.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHiddenSectors = 400;
constexpr uint32_t kTrack3Gap = 75;

class HiddenTrackRipTest : public RipFixture {
protected:
    void SetUp() override {
        RipFixture::SetUp();
        testdisc::Layout l;
        l.trackSectors = {301, 452, 377};
        l.firstPregap = kHiddenSectors;
        l.hiddenTrack = true;
        l.pregaps = {{3, kTrack3Gap}};
        WriteDisc(l);
        OpenDisc(cd);
    }

    std::unique_ptr<CRipJob> RunJob(int encoderType, bool image, const std::vector<int>& tracks,
                                    const std::string& ext) {
        auto job = std::make_unique<CRipJob>(cd, JobSettings(encoderType, image));
        AddTracks(*job, tracks, ext);
        Run(*job);
        return job;
    }

    CdioRipLibrary cd;
};

// Track rips of 0 to 3: track 0's file is the pregap bit for bit, named "00"; its sheet puts
// that file as track 1's INDEX 00 ahead of track 1's own file.
TEST_F(HiddenTrackRipTest, TrackZeroIsThePregapAndTheSheetLeadsWithIt) {
    auto job = RunJob(kEncoderSndFile, false, {0, 1, 2, 3}, "wav");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(job->Outcome(i), TrackOutcome::kOk) << job->ErrorText(i);
    EXPECT_EQ(fs::path(job->ResultPath(0)).filename(), "00 Track.wav");
    EXPECT_TRUE(ReadWav(job->ResultPath(0)) ==
                testdisc::ExpectedPcm(layout, 0, kHiddenSectors - 1));
    EXPECT_TRUE(ReadWav(job->ResultPath(1)) == ExpectedTrackPcm(1));
    ASSERT_TRUE(job->Checksums(0));

    const std::string sheet = ReadWholeFile(job->CuePath());
    EXPECT_NE(sheet.find("FILE \"00 Track.wav\" WAVE\n  TRACK 01 AUDIO\n"), std::string::npos)
        << sheet;
    EXPECT_NE(
        sheet.find("    INDEX 00 00:00:00\nFILE \"01 Track.wav\" WAVE\n    INDEX 01 00:00:00\n"),
        std::string::npos)
        << sheet;
    EXPECT_EQ(sheet.find("TRACK 00"), std::string::npos) << sheet;
    const CueSheetFacts facts = ParseCueFile(job->CuePath());
    ASSERT_EQ(facts.tracks.size(), 3u);
    EXPECT_EQ(facts.tracks[0].index1, 0);
}

// The image of 0 to 3: the disc from sector 0, bit for bit; its sheet parses back into the TOC's
// sectors (track 1's INDEX 00 at the start, INDEX 01 after the hidden track, track 3's gap), and
// the stretches between the INDEX 01 positions are the track rips' PCM.
TEST_F(HiddenTrackRipTest, ImageStartsWithTheHiddenTrackAndSplitsIntoTheTrackRips) {
    auto tracks = RunJob(kEncoderSndFile, false, {0, 1, 2, 3}, "wav");
    std::vector<std::vector<int16_t>> trackPcm;
    for (int i = 0; i < 4; ++i)
        trackPcm.push_back(ReadWav(tracks->ResultPath(i)));
    fs::remove_all(OutDir());

    auto job = RunJob(kEncoderFlac, true, {0, 1, 2, 3}, "flac");
    ASSERT_EQ(job->Outcome(0), TrackOutcome::kOk) << job->ErrorText(0);
    const std::vector<int16_t> pcm = DecodeFlac(job->ResultPath(0));
    EXPECT_TRUE(pcm == testdisc::ExpectedPcm(layout, 0, layout.LeadOut() - 1));

    const CueSheetFacts facts = ParseCueFile(job->CuePath());
    ASSERT_EQ(facts.tracks.size(), 3u);
    EXPECT_EQ(facts.tracks[0].index0, 0);
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(facts.tracks[static_cast<size_t>(t - 1)].index1,
                  static_cast<long>(layout.TrackStart(t)))
            << t;
    EXPECT_EQ(facts.tracks[1].index0, -1);
    EXPECT_EQ(facts.tracks[2].index0, static_cast<long>(layout.TrackStart(3) - kTrack3Gap));

    const size_t perSector = testdisc::kFramesPerSector * 2;
    std::vector<long> cuts = {0};
    for (const CueSheetTrack& track : facts.tracks)
        cuts.push_back(track.index1);
    cuts.push_back(static_cast<long>(pcm.size() / perSector));
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const std::vector<int16_t> part(pcm.begin() + cuts[k] * static_cast<long>(perSector),
                                        pcm.begin() + cuts[k + 1] * static_cast<long>(perSector));
        EXPECT_TRUE(part == trackPcm[k]) << "track " << k;
    }
}

// Without the hidden track the image starts at track 1's INDEX 01, as before; the hidden track
// without track 1 is no image.
TEST_F(HiddenTrackRipTest, ImageWithoutTheHiddenTrackStartsAtTrackOne) {
    auto job = RunJob(kEncoderSndFile, true, {1, 2}, "wav");
    ASSERT_EQ(job->Outcome(0), TrackOutcome::kOk) << job->ErrorText(0);
    EXPECT_TRUE(ReadWav(job->ResultPath(0)) ==
                testdisc::ExpectedPcm(layout, layout.TrackStart(1), layout.TrackStart(3) - 1));
    const CueSheetFacts facts = ParseCueFile(job->CuePath());
    ASSERT_EQ(facts.tracks.size(), 2u);
    EXPECT_EQ(facts.tracks[0].index0, -1);
    EXPECT_EQ(facts.tracks[0].index1, 0);
    fs::remove_all(OutDir());

    auto alone = RunJob(kEncoderSndFile, true, {0, 2}, "wav");
    EXPECT_EQ(alone->Outcome(0), TrackOutcome::kFailed);
    EXPECT_NE(alone->ErrorText(0).find("隐藏音轨"), std::string::npos) << alone->ErrorText(0);
    EXPECT_TRUE(OutputFiles().empty());
}

}  // namespace
