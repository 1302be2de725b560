// The checksums of one track, taken as the audio streams by: the rip's read loop hands every
// block of samples (after read offset correction) to Add(), so no second pass over the file is
// needed.
//
//   AccurateRip v1 and v2: each stereo sample, read as a little-endian 32-bit word (left in the
//     low half), is multiplied by its 1-based position in the track. v1 adds the low 32 bits of
//     the products, v2 the low and the high 32 bits. The database leaves out the first 5 sectors
//     of the first audio track (positions below 5 * 588) and the last 5 sectors of the last
//     audio track, so both are skipped here too.
//   Copy CRC: zlib's CRC-32 of the track's PCM bytes.
//   Peak: the largest magnitude of any sample of either channel (32768 is full scale).
//
// One instance per track; not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>

struct TrackChecksums {
    uint32_t accurateRipV1 = 0;
    uint32_t accurateRipV2 = 0;
    uint32_t crc32 = 0;
    uint32_t peak = 0;     // 0 .. 32768
    uint64_t samples = 0;  // stereo samples seen
};

// Where the track lies among the disc's audio tracks (a one-track disc is both).
struct TrackPlace {
    bool firstAudio = false;
    bool lastAudio = false;
};

class TrackChecksummer {
public:
    // `trackSamples`: the length of the track in stereo samples (sectors * 588).
    TrackChecksummer(uint64_t trackSamples, TrackPlace place);

    // The next `frames` stereo samples, interleaved left/right, in the order of the track.
    void Add(const int16_t* interleaved, size_t frames);

    TrackChecksums Result() const;

private:
    uint64_t from_;  // first and last position counted by AccurateRip (1-based, inclusive)
    uint64_t to_;
    uint64_t position_ = 0;  // stereo samples added so far
    uint32_t low_ = 0;       // sum of the products' low halves
    uint32_t high_ = 0;      // sum of their high halves
    uint32_t crc_;
    uint32_t peak_ = 0;
};

// The percentage of full scale that a peak reaches, as logs print it ("98.7").
double PeakPercent(uint32_t peak);
