// De-emphasis: the filter's response against the analog 50/15 µs curve, its state across blocks,
// the sink that filters only the marked tracks of a read, and rips of a disc whose CUE sheet
// marks one track as recorded with pre-emphasis.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "CdioRipLibrary.h"
#include "CopyDlg.h"
#include "Deemphasis.h"
#include "EncoderRegistry.h"
#include "RipFixture.h"
#include "SettingStore.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> Sine(double hertz, size_t frames, double amplitude) {
    std::vector<int16_t> samples(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const auto v =
            static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * hertz * f / 44100)));
        samples[2 * f] = v;
        samples[2 * f + 1] = static_cast<int16_t>(-v);
    }
    return samples;
}

double RmsOfChannel(const std::vector<int16_t>& samples, size_t fromFrame, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t f = fromFrame; f < samples.size() / 2; ++f, ++n)
        sum += std::pow(samples[2 * f + static_cast<size_t>(channel)], 2);
    return std::sqrt(sum / static_cast<double>(n));
}

// The curve as the CD standard defines it, and a sine wave through the filter measured against
// it: within 0.3 dB at 1, 5 and 16 kHz, on both channels.
TEST(DeemphasisFilterTest, AttenuatesSinesAsTheAnalogCurve) {
    struct Case {
        double hertz;
        double curveDb;
    } cases[] = {{1000, -0.37}, {5000, -4.53}, {16000, -9.04}};
    for (const Case& c : cases) {
        EXPECT_NEAR(DeemphasisCurveDb(c.hertz), c.curveDb, 0.01) << c.hertz;
        std::vector<int16_t> sine = Sine(c.hertz, 44100, 20000);
        const double before = RmsOfChannel(sine, 4410, 0);
        DeemphasisFilter filter;
        filter.Process(sine.data(), sine.size() / 2);
        for (int channel = 0; channel < 2; ++channel) {
            const double measured = 20 * std::log10(RmsOfChannel(sine, 4410, channel) / before);
            EXPECT_NEAR(measured, c.curveDb, 0.3) << c.hertz << " Hz, channel " << channel;
        }
        EXPECT_NEAR(filter.ResponseDb(c.hertz), c.curveDb, 0.3) << c.hertz;
    }
    EXPECT_NEAR(DeemphasisFilter().ResponseDb(0), 0.0, 1e-9);
}

// Blocks of any size give the samples one whole call gives; full-scale input never wraps.
TEST(DeemphasisFilterTest, CarriesItsStateAcrossBlocksAndClamps) {
    std::vector<int16_t> whole = Sine(440, 5000, 32767);
    for (size_t f = 1000; f < 1100; ++f)
        whole[2 * f] = whole[2 * f + 1] = (f % 2) ? 32767 : -32768;  // a worst-case burst
    std::vector<int16_t> pieces = whole;
    DeemphasisFilter one;
    one.Process(whole.data(), whole.size() / 2);
    DeemphasisFilter many;
    for (size_t at = 0, step = 1; at < pieces.size() / 2; at += step, step = step * 3 % 1001) {
        const size_t frames = std::min(step, pieces.size() / 2 - at);
        many.Process(pieces.data() + 2 * at, frames);
    }
    EXPECT_TRUE(whole == pieces);
}

class CollectingSink : public RipSampleSink {
public:
    bool Put(const int16_t* samples, size_t count) override {
        taken.insert(taken.end(), samples, samples + count);
        return true;
    }
    bool Finish(bool) override { return true; }
    std::vector<int16_t> taken;
};

// Three tracks of a read, the middle one marked: the first and last pass unchanged, the middle
// one as a filter from rest gives it, and the caller's buffer keeps the read.
TEST(DeemphasisSinkTest, FiltersOnlyTheMarkedTracksFromRest) {
    const std::vector<int16_t> read = Sine(3000, 3000, 12000);
    CollectingSink out;
    DeemphasisSink sink(out, {{1000, false}, {1200, true}, {800, false}});
    std::vector<int16_t> buffer = read;
    for (size_t at = 0; at < buffer.size(); at += 2 * 588)
        ASSERT_TRUE(sink.Put(buffer.data() + at, std::min<size_t>(2 * 588, buffer.size() - at)));
    ASSERT_TRUE(sink.Finish(true));
    EXPECT_TRUE(buffer == read);

    std::vector<int16_t> expected = read;
    DeemphasisFilter filter;
    filter.Process(expected.data() + 2 * 1000, 1200);
    EXPECT_TRUE(out.taken == expected);
}

class DeemphasisRipTest : public RipFixture {
protected:
    void SetUp() override {
        RipFixture::SetUp();
        testdisc::Layout l;
        l.trackSectors = {301, 452, 377};
        l.preEmphasis = {2};
        WriteDisc(l);
        OpenDisc(cd);
    }

    std::unique_ptr<CRipJob> RunJob(bool deemphasis, bool image) {
        RipJobSettings settings = JobSettings(kEncoderSndFile, image);
        settings.deemphasis = deemphasis;
        auto job = std::make_unique<CRipJob>(cd, settings);
        AddTracks(*job, {1, 2, 3}, "wav");
        Run(*job);
        return job;
    }

    std::vector<int16_t> Deemphasised(int track) const {
        std::vector<int16_t> pcm = ExpectedTrackPcm(track);
        DeemphasisFilter().Process(pcm.data(), pcm.size() / 2);
        return pcm;
    }

    CdioRipLibrary cd;
};

// With the setting on, only track 2 (FLAGS PRE) reaches its file filtered, in track rips and in
// the image alike; every track keeps the checksums of the audio as read; the status log, the
// rip log and the job say so.
TEST_F(DeemphasisRipTest, OnlyThePreEmphasisedTrackIsFilteredAndItsChecksumsStay) {
    auto asRead = RunJob(false, false);
    EXPECT_FALSE(asRead->Deemphasised(1));
    EXPECT_TRUE(ReadWav(asRead->ResultPath(1)) == ExpectedTrackPcm(2));
    std::filesystem::remove_all(OutDir());

    auto job = RunJob(true, false);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(job->Outcome(i), TrackOutcome::kOk) << job->ErrorText(i);
        ASSERT_TRUE(job->Checksums(i) && asRead->Checksums(i));
        EXPECT_EQ(job->Checksums(i)->crc32, asRead->Checksums(i)->crc32) << i;
        EXPECT_EQ(job->Checksums(i)->accurateRipV2, asRead->Checksums(i)->accurateRipV2) << i;
        EXPECT_EQ(job->Deemphasised(i), i == 1) << i;
    }
    EXPECT_TRUE(ReadWav(job->ResultPath(0)) == ExpectedTrackPcm(1));
    EXPECT_TRUE(ReadWav(job->ResultPath(1)) == Deemphasised(2));
    // ReplayGain describes the files: track 2's is that of its filtered audio.
    LoudnessMeter filtered;
    filtered.Add(Deemphasised(2).data(), Deemphasised(2).size() / 2);
    ASSERT_TRUE(job->TrackGain(1) && filtered.Result() && asRead->TrackGain(1));
    EXPECT_DOUBLE_EQ(job->TrackGain(1)->gainDb, filtered.Result()->gainDb);
    EXPECT_DOUBLE_EQ(job->TrackGain(1)->peak, filtered.Result()->peak);
    EXPECT_GT(job->TrackGain(1)->gainDb, asRead->TrackGain(1)->gainDb + 0.5);
    EXPECT_DOUBLE_EQ(job->TrackGain(0)->gainDb, asRead->TrackGain(0)->gainDb);
    EXPECT_TRUE(ReadWav(job->ResultPath(2)) == ExpectedTrackPcm(3));
    EXPECT_NE(StatusLog().find("音轨 2 以预加重录制 (PRE)：已去加重"), std::string::npos)
        << StatusLog();
    EXPECT_NE(ReadWholeFile(job->RipLogPath()).find("已去加重"), std::string::npos);
    std::filesystem::remove_all(OutDir());

    auto image = RunJob(true, true);
    ASSERT_EQ(image->Outcome(0), TrackOutcome::kOk) << image->ErrorText(0);
    std::vector<int16_t> expected = ExpectedTrackPcm(1);
    for (const std::vector<int16_t>& part : {Deemphasised(2), ExpectedTrackPcm(3)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_TRUE(ReadWav(image->ResultPath(0)) == expected);
    EXPECT_EQ(image->Checksums(1)->crc32, asRead->Checksums(1)->crc32);
}

}  // namespace
