#include "TrackChecksums.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "VerifyToc.h"

static_assert(std::endian::native == std::endian::little,
              "the copy CRC is taken over the PCM bytes as the disc stores them: little-endian");

namespace {

constexpr uint64_t kSkippedSamples = 5 * kSamplesPerSector;

}  // namespace

TrackChecksummer::TrackChecksummer(uint64_t trackSamples, TrackPlace place)
    : from_(place.firstAudio ? kSkippedSamples : 1),
      to_(place.lastAudio ? (trackSamples > kSkippedSamples ? trackSamples - kSkippedSamples : 0)
                          : trackSamples),
      crc_(static_cast<uint32_t>(::crc32(0L, Z_NULL, 0))) {}

void TrackChecksummer::Add(const int16_t* interleaved, size_t frames) {
    if (frames == 0)
        return;
    // zlib takes at most UINT_MAX bytes a call; blocks of a read loop are far smaller.
    crc_ = static_cast<uint32_t>(
        ::crc32(crc_, reinterpret_cast<const Bytef*>(interleaved), static_cast<uInt>(frames * 4)));

    uint32_t peak = peak_;
    for (size_t i = 0; i < frames * 2; ++i)
        peak = std::max<uint32_t>(peak, static_cast<uint32_t>(std::abs(int32_t{interleaved[i]})));
    peak_ = peak;

    // Only the part of this block inside [from_, to_] counts; positions are 1-based.
    const uint64_t first = position_ + 1;
    const uint64_t begin = std::max(first, from_);
    const uint64_t end = std::min(first + frames - 1, to_);
    uint32_t low = low_;
    uint32_t high = high_;
    for (uint64_t pos = begin; pos <= end; ++pos) {
        const size_t i = static_cast<size_t>(pos - first);
        const uint32_t sample =
            static_cast<uint16_t>(interleaved[2 * i]) |
            (static_cast<uint32_t>(static_cast<uint16_t>(interleaved[2 * i + 1])) << 16);
        const uint64_t product = static_cast<uint64_t>(sample) * static_cast<uint32_t>(pos);
        low += static_cast<uint32_t>(product);
        high += static_cast<uint32_t>(product >> 32);
    }
    low_ = low;
    high_ = high;
    position_ += frames;
}

TrackChecksums TrackChecksummer::Result() const {
    TrackChecksums result;
    result.accurateRipV1 = low_;
    result.accurateRipV2 = low_ + high_;
    result.crc32 = crc_;
    result.peak = peak_;
    result.samples = position_;
    return result;
}

double PeakPercent(uint32_t peak) {
    return peak * 100.0 / 32768.0;
}
