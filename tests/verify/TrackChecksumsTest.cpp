// The streaming checksums against values worked out by hand, the values CUETools publishes for
// its generated test disc, a straight computation from the definition, an independent bitwise
// CRC-32, and a generated disc image read as a rip reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "TempHome.h"
#include "TestDisc.h"
#include "TrackChecksums.h"

namespace {

constexpr uint64_t kSkip = 5 * 588;

// AccurateRip v1/v2 straight from the definition, over the whole track at once.
std::pair<uint32_t, uint32_t> ReferenceAccurateRip(const std::vector<int16_t>& pcm,
                                                   TrackPlace place) {
    const uint64_t n = pcm.size() / 2;
    uint64_t v1 = 0, v2 = 0;
    for (uint64_t k = 0; k < n; ++k) {
        const uint64_t pos = k + 1;
        if ((place.firstAudio && pos < kSkip) || (place.lastAudio && pos + kSkip > n))
            continue;
        const uint64_t word = static_cast<uint16_t>(pcm[2 * k]) |
                              static_cast<uint64_t>(static_cast<uint16_t>(pcm[2 * k + 1])) << 16;
        const uint64_t product = word * pos;
        v1 += product & 0xffffffffu;
        v2 += (product & 0xffffffffu) + (product >> 32);
    }
    return {static_cast<uint32_t>(v1), static_cast<uint32_t>(v2)};
}

// CRC-32 (IEEE, reflected, as zlib computes it) bit by bit.
uint32_t BitwiseCrc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Feeds `pcm` in blocks of pseudo-random sizes, as a read loop with varying reads would.
TrackChecksums Stream(const std::vector<int16_t>& pcm, uint64_t trackSamples, TrackPlace place,
                      unsigned seed) {
    TrackChecksummer sum(trackSamples, place);
    std::mt19937 random(seed);
    const size_t frames = pcm.size() / 2;
    for (size_t at = 0; at < frames;) {
        const size_t block = std::min<size_t>(frames - at, 1 + random() % 5000);
        sum.Add(pcm.data() + 2 * at, block);
        at += block;
    }
    return sum.Result();
}

const TrackPlace kPlaces[] = {{false, false}, {true, false}, {false, true}, {true, true}};

}  // namespace

TEST(TrackChecksums, AllOnesSamplesGiveTheValuesWorkedOutByHand) {
    // Every sample word 0xFFFFFFFF: the product with position p is p * 2^32 - p, so its low half
    // is -p and its high half p - 1: v1 = -(sum of the counted positions), v2 = -(their number).
    const uint64_t n = 20000;
    const std::vector<int16_t> pcm(2 * n, -1);
    for (const TrackPlace place : kPlaces) {
        const uint64_t from = place.firstAudio ? kSkip : 1;
        const uint64_t to = place.lastAudio ? n - kSkip : n;
        const uint64_t sum = (from + to) * (to - from + 1) / 2;
        const TrackChecksums c = Stream(pcm, n, place, 1);
        EXPECT_EQ(c.accurateRipV1, static_cast<uint32_t>(0 - sum));
        EXPECT_EQ(c.accurateRipV2, static_cast<uint32_t>(0 - (to - from + 1)));
        EXPECT_EQ(c.peak, 1u);
        EXPECT_EQ(c.samples, n);
    }
}

TEST(TrackChecksums, StreamedEqualsTheDefinitionWhateverTheBlocks) {
    std::mt19937 random(7);
    std::vector<int16_t> pcm(2 * 44100 * 3);
    for (int16_t& s : pcm)
        s = static_cast<int16_t>(random());
    pcm[1234] = -32768;
    const uint64_t n = pcm.size() / 2;
    for (const TrackPlace place : kPlaces) {
        SCOPED_TRACE(std::to_string(place.firstAudio) + std::to_string(place.lastAudio));
        const auto [v1, v2] = ReferenceAccurateRip(pcm, place);
        for (unsigned seed : {1u, 2u, 3u}) {
            const TrackChecksums c = Stream(pcm, n, place, seed);
            EXPECT_EQ(c.accurateRipV1, v1);
            EXPECT_EQ(c.accurateRipV2, v2);
            EXPECT_EQ(c.crc32,
                      BitwiseCrc32(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2));
            EXPECT_EQ(c.peak, 32768u);
        }
    }
    // The skipped samples really are skipped: changing one only moves the copy CRC.
    std::vector<int16_t> edited = pcm;
    edited[0] ^= 0x40;                // first stereo sample, inside the first track's skip
    edited[2 * (n - 1) + 1] ^= 0x40;  // last one, inside the last track's skip
    const TrackChecksums a = Stream(pcm, n, {true, true}, 4);
    const TrackChecksums b = Stream(edited, n, {true, true}, 4);
    EXPECT_EQ(a.accurateRipV1, b.accurateRipV1);
    EXPECT_EQ(a.accurateRipV2, b.accurateRipV2);
    EXPECT_NE(a.crc32, b.crc32);
    // ... while in a middle track the same edit moves every checksum.
    EXPECT_NE(Stream(pcm, n, {}, 4).accurateRipV1, Stream(edited, n, {}, 4).accurateRipV1);
}

TEST(TrackChecksums, ShortLastTrackAndSilence) {
    // A last track shorter than the skipped tail counts nothing; silence sums to zero.
    const std::vector<int16_t> shortTrack(2 * 1000, 1000);
    const TrackChecksums c = Stream(shortTrack, 1000, {false, true}, 1);
    EXPECT_EQ(c.accurateRipV1, 0u);
    EXPECT_EQ(c.accurateRipV2, 0u);
    const TrackChecksums silent = Stream(std::vector<int16_t>(2 * 5000, 0), 5000, {}, 1);
    EXPECT_EQ(silent.accurateRipV1, 0u);
    EXPECT_EQ(silent.peak, 0u);
    EXPECT_EQ(silent.crc32, BitwiseCrc32(std::vector<uint8_t>(20000, 0).data(), 20000));
    EXPECT_DOUBLE_EQ(PeakPercent(32768), 100.0);
}

// A generated disc image read track by track from its .bin, as the rip's read loop delivers
// the samples, with and without a read offset (the samples shifted by the read path).
TEST(TrackChecksums, TracksOfADiscImage) {
    TempHome home;
    const testdisc::Layout layout{{400, 310, 520}, testdisc::DataTrack::kNone};
    const std::string base = home.File("disc");
    ASSERT_TRUE(testdisc::WriteTestDisc(base, layout));
    const std::string bin = ReadWholeFile(base + ".bin");
    ASSERT_EQ(bin.size(), layout.LeadOut() * 2352u);

    for (const int offset : {0, 48, -667}) {
        for (int t = 1; t <= layout.TrackCount(); ++t) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " track " + std::to_string(t));
            const int64_t first = int64_t{layout.TrackStart(t)} * 588 + offset;
            const int64_t frames = (int64_t{layout.TrackStart(t + 1)} - layout.TrackStart(t)) * 588;
            // Samples before the disc's first or past its last read as silence.
            std::vector<int16_t> pcm(2 * frames, 0);
            for (int64_t i = 0; i < frames; ++i) {
                const int64_t at = first + i;
                if (at < 0 || at >= int64_t{layout.LeadOut()} * 588)
                    continue;
                std::memcpy(&pcm[2 * i], bin.data() + at * 4, 4);
            }
            const TrackPlace place{t == 1, t == layout.TrackCount()};
            const TrackChecksums c = Stream(pcm, frames, place, t);
            const auto [v1, v2] = ReferenceAccurateRip(pcm, place);
            EXPECT_EQ(c.accurateRipV1, v1);
            EXPECT_EQ(c.accurateRipV2, v2);
            if (offset == 0) {
                // The image holds exactly the generator's audio.
                const std::vector<int16_t> expected = testdisc::ExpectedPcm(
                    layout, layout.TrackStart(t), layout.TrackStart(t + 1) - 1);
                EXPECT_EQ(pcm, expected);
                EXPECT_LE(c.peak, static_cast<uint32_t>(testdisc::TrackAmplitude(t)));
            } else {
                const TrackChecksums unshifted =
                    Stream(testdisc::ExpectedPcm(layout, layout.TrackStart(t),
                                                 layout.TrackStart(t + 1) - 1),
                           frames, place, t);
                EXPECT_NE(c.accurateRipV2, unshifted.accurateRipV2);
                EXPECT_NE(c.crc32, unshifted.crc32);
            }
        }
    }
}

namespace {

// .NET's System.Random with a seed (Knuth's subtractive generator, as the .NET Framework
// documents and ships it): the source of the audio in CUETools' own checksum tests.
class DotNetRandom {
public:
    explicit DotNetRandom(int32_t seed) {
        constexpr int32_t kSeed = 161803398;
        int32_t mj = kSeed - (seed == INT32_MIN ? kBig : std::abs(seed));
        table_[55] = mj;
        int32_t mk = 1;
        for (int i = 1; i < 55; ++i) {
            const int ii = (21 * i) % 55;
            table_[ii] = mk;
            mk = mj - mk;
            if (mk < 0)
                mk += kBig;
            mj = table_[ii];
        }
        for (int k = 1; k < 5; ++k) {
            for (int i = 1; i < 56; ++i) {
                table_[i] -= table_[1 + (i + 30) % 55];
                if (table_[i] < 0)
                    table_[i] += kBig;
            }
        }
    }

    // Next(minValue, maxValue) for a range below 2^31.
    int32_t Next(int32_t minValue, int32_t maxValue) {
        const double sample = Sample() * (1.0 / kBig);
        return static_cast<int32_t>(sample * (int64_t{maxValue} - minValue)) + minValue;
    }

private:
    static constexpr int32_t kBig = INT32_MAX;

    int32_t Sample() {
        next_ = next_ + 1 >= 56 ? 1 : next_ + 1;
        nextP_ = nextP_ + 1 >= 56 ? 1 : nextP_ + 1;
        int32_t value = table_[next_] - table_[nextP_];
        if (value == kBig)
            --value;
        if (value < 0)
            value += kBig;
        table_[next_] = value;
        return value;
    }

    int32_t table_[56] = {};
    int next_ = 0;
    int nextP_ = 21;
};

}  // namespace

// CUETools' AccurateRipVerifyTest: a 136-sector disc of .NET Random(2314) samples, left then
// right, with a 13-sector pregap and tracks of 55, 31 and 37 sectors. Its published copy CRCs
// (decimal) and AccurateRip v1 sums, at offset 0 and at the read offsets it states: a positive
// offset starts the track's samples that many samples later, and samples past the disc's end
// read as silence.
TEST(TrackChecksums, CueToolsPublishedValuesOfTheirGeneratedDisc) {
    constexpr uint32_t kSectors = 136;
    std::vector<int16_t> disc(2 * kSectors * 588);
    DotNetRandom random(2314);
    for (int16_t& sample : disc)
        sample = static_cast<int16_t>(random.Next(-32768, 32767));
    const uint32_t starts[] = {13, 68, 99, kSectors};
    const auto track = [&](int index, int offset) {
        std::vector<int16_t> pcm;
        for (int64_t at = int64_t{starts[index]} * 588 + offset;
             at < int64_t{starts[index + 1]} * 588 + offset; ++at) {
            const bool inside = at >= 0 && at < int64_t{kSectors} * 588;
            pcm.push_back(inside ? disc[2 * at] : int16_t{0});
            pcm.push_back(inside ? disc[2 * at + 1] : int16_t{0});
        }
        return Stream(pcm, pcm.size() / 2, {index == 0, index == 2}, 11);
    };

    EXPECT_EQ(BitwiseCrc32(reinterpret_cast<const uint8_t*>(disc.data()), disc.size() * 2),
              2884775698u);
    const uint32_t crc32[] = {474131972u, 1685633822u, 2747309238u};
    const uint32_t v1[] = {1190199900u, 1914801336u, 1759975763u};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t + 1);
        const TrackChecksums sums = track(t, 0);
        EXPECT_EQ(sums.crc32, crc32[t]);
        EXPECT_EQ(sums.accurateRipV1, v1[t]);
    }

    struct Shifted {
        int index;
        int offset;
        uint32_t v1;
        uint32_t crc32;  // 0: not published for this offset
    };
    const Shifted shifted[] = {
        {0, -1, 95215819u, 0},   {0, 99, 4179900079u, 0}, {0, 13, 0, 1624004597u},
        {0, -7, 0, 2300462193u}, {1, -3, 3756565509u, 0}, {1, 11, 1882341590u, 0},
        {1, 15, 0, 685357040u},  {1, -1, 0, 4050516109u}, {2, -4, 4121006760u, 0},
        {2, 55, 3648746406u, 0}, {2, 15, 0, 1860362251u}, {2, -1, 0, 761448415u},
    };
    for (const Shifted& s : shifted) {
        SCOPED_TRACE("track " + std::to_string(s.index + 1) + " offset " +
                     std::to_string(s.offset));
        const TrackChecksums sums = track(s.index, s.offset);
        if (s.v1 != 0) {
            EXPECT_EQ(sums.accurateRipV1, s.v1);
        }
        if (s.crc32 != 0) {
            EXPECT_EQ(sums.crc32, s.crc32);
        }
    }
}
