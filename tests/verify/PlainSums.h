// A disc's sums computed from their definitions, sample by sample, for tests that check
// Quillow's against them: AccurateRip v1 and v2 of a track and the copy CRC-32.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace verifytest {

constexpr uint64_t kPlainSectorSamples = 588;

// AccurateRip v1 and v2 of the track of `pcm` (the whole disc, interleaved 16-bit stereo) that
// starts at sector `first` and lasts `sectors`; the disc's first track skips its first five
// sectors but one sample, the last its last five sectors.
inline std::pair<uint32_t, uint32_t> PlainAccurateRip(const std::vector<int16_t>& pcm,
                                                      uint64_t first, uint64_t sectors,
                                                      bool firstTrack, bool lastTrack) {
    const uint64_t skip = 5 * kPlainSectorSamples;
    const uint64_t start = first * kPlainSectorSamples;
    const uint64_t n = sectors * kPlainSectorSamples;
    uint64_t v1 = 0, v2 = 0;
    for (uint64_t pos = 1; pos <= n; ++pos) {
        if ((firstTrack && pos < skip) || (lastTrack && pos + skip > n))
            continue;
        const uint64_t at = start + pos - 1;
        const uint64_t word = static_cast<uint16_t>(pcm[2 * at]) |
                              uint64_t{static_cast<uint16_t>(pcm[2 * at + 1])} << 16;
        const uint64_t product = word * pos;
        v1 += product & 0xffffffffu;
        v2 += (product & 0xffffffffu) + (product >> 32);
    }
    return {static_cast<uint32_t>(v1), static_cast<uint32_t>(v2)};
}

// CRC-32 as zlib computes it, bit by bit, over `count` 16-bit samples.
inline uint32_t PlainCrc32(const int16_t* samples, size_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < 2 * count; ++i) {
        crc ^= bytes[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace verifytest
