#include "ReplayGain.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// `seconds` of a stereo sine at `amplitude`, different on each channel.
std::vector<int16_t> Tone(double seconds, double amplitude, double hertz) {
    const size_t frames = static_cast<size_t>(seconds * 44100);
    std::vector<int16_t> samples(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const double phase = 2 * M_PI * hertz * static_cast<double>(f) / 44100;
        samples[2 * f] = static_cast<int16_t>(amplitude * std::sin(phase));
        samples[2 * f + 1] = static_cast<int16_t>(amplitude * 0.5 * std::cos(phase));
    }
    return samples;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Three tracks of different loudness, each fed in CD-sized pieces.
std::vector<std::vector<int16_t>> Tracks() {
    return {Tone(3.0, 3000, 440), Tone(5.5, 12000, 1000), Tone(2.2, 30000, 90)};
}

void Feed(LoudnessMeter& meter, const std::vector<int16_t>& track) {
    constexpr size_t kPiece = 588 * 2 * 13;
    for (size_t at = 0; at < track.size(); at += kPiece)
        meter.Add(track.data() + at, std::min(kPiece, track.size() - at) / 2);
}

}  // namespace

// An ended meter keeps its track's result and gives the album the same value as meters that
// still hold everything; what is added after the end is ignored.
TEST(LoudnessMeterTest, EndedMetersGiveTheSameTrackAndAlbumValues) {
    std::vector<LoudnessMeter> open(3);
    std::vector<LoudnessMeter> ended(3);
    for (size_t t = 0; t < 3; ++t) {
        Feed(open[t], Tracks()[t]);
        Feed(ended[t], Tracks()[t]);
        ended[t].End();
        Feed(ended[t], Tone(1.0, 32000, 3000));
    }
    for (size_t t = 0; t < 3; ++t) {
        ASSERT_TRUE(open[t].Result() && ended[t].Result()) << t;
        EXPECT_EQ(open[t].Result()->gainDb, ended[t].Result()->gainDb) << t;
        EXPECT_EQ(open[t].Result()->peak, ended[t].Result()->peak) << t;
    }
    const auto album = LoudnessMeter::Album({&open[0], &open[1], &open[2]});
    const auto albumOfEnded = LoudnessMeter::Album({&ended[0], &ended[1], &ended[2]});
    ASSERT_TRUE(album && albumOfEnded);
    EXPECT_EQ(album->gainDb, albumOfEnded->gainDb);
    EXPECT_EQ(album->peak, albumOfEnded->peak);
    EXPECT_NE(album->gainDb, open[0].Result()->gainDb);
}

// A rip keeps every track's meter until the album is measured: ended, a meter holds next to
// nothing, so a long disc does not grow the rip's memory.
TEST(LoudnessMeterTest, EndingAMeterGivesBackItsBuffers) {
    const std::vector<int16_t> track = Tone(1.0, 8000, 440);
    const size_t before = HeapInUse();
    std::vector<std::unique_ptr<LoudnessMeter>> meters;
    for (int t = 0; t < 20; ++t) {
        meters.push_back(std::make_unique<LoudnessMeter>());
        Feed(*meters.back(), track);
        meters.back()->End();
    }
    EXPECT_LT(HeapInUse() - before, 20u * 64 * 1024);
    std::vector<const LoudnessMeter*> album;
    for (const auto& meter : meters)
        album.push_back(meter.get());
    EXPECT_TRUE(LoudnessMeter::Album(album).has_value());
}
