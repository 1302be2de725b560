// The checksums of every audio track of a disc in one pass over its samples, with AccurateRip v1
// at every read offset within ±kMaxSearchOffset samples: what checking an existing rip needs to
// tell an accurate track, and the offset of a rip read with another drive or pressing.
//
// The disc's audio is handed over in order, from the first audio track's first sample to the
// last audio track's last one; samples outside that run (before the disc, after it, a data
// track's sectors) count as silence, as they do for a drive that reads past the audio.
//
// Offset N means: the track matches when its samples are taken N samples later in the rip than
// its table of contents puts them, as a rip read with N samples more of read offset would be.
//
// How the offsets cost no extra pass. With x_q the rip's q-th sample word from the track's start
// (1-based) and [a, b] the positions AccurateRip counts (5 sectors fewer at the disc's ends),
//   v1(k) = sum_{q=a..b} q * x_{q+k}   and   S(k) = sum_{q=a..b} x_{q+k}   (mod 2^32)
// are linear in the samples, and moving the window by one sample gives
//   S(k+1) = S(k) - x_{a+k} + x_{b+1+k}
//   v1(k+1) = v1(k) - a * x_{a+k} + (b+1) * x_{b+1+k} - S(k+1).
// So v1(0) and S(0) are summed over the track as it streams by, and only the 2 * 5880 samples
// around its two window ends are kept; every other offset follows from them when the track ends.
//
// v2 adds the high halves of the products, which is not linear in the samples: it is taken at
// offset 0 only, exactly, by TrackChecksummer. Rips read at another offset are found through the
// v1 sums, which the database keeps beside the v2 ones (every rip submitted before v2 existed
// gave v1); a track whose only entries at another offset are v2 sums is therefore not found at
// that offset (see MatchTrackOffsets). Computing v2 there too would need the samples again, or a
// second accumulator per candidate offset started before the candidates are known.
//
// One instance per pass; not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TrackChecksums.h"

// The widest offset searched: 5 sectors, as far as the database's pressings ever lie apart.
constexpr int kMaxSearchOffset = 5 * 588;

// One audio track in the stream: where its first sample lies (counting from the stream's first
// sample) and how many samples it has.
struct DiscTrackSpan {
    uint64_t first = 0;
    uint64_t samples = 0;
    TrackPlace place;
};

struct DiscTrackSums {
    TrackChecksums atZero;  // v1, v2, copy CRC and peak of the track as it lies in the rip
    // v1 at offset k in v1[k + kMaxSearchOffset]; empty when offsets are not searched.
    std::vector<uint32_t> v1;

    // v1 at `offset` (which must be within the search); atZero's v1 without a search.
    uint32_t V1At(int offset) const;
};

class DiscChecksummer {
public:
    // `tracks` in disc order, not overlapping. `searchOffsets` false computes offset 0 only.
    DiscChecksummer(std::vector<DiscTrackSpan> tracks, bool searchOffsets);

    // The next `frames` samples of the stream, interleaved left/right.
    void Add(const int16_t* interleaved, size_t frames);
    // The stream has ended: what is missing counts as silence, every track is finished.
    void Finish();

    // Tracks whose sums are final, in disc order: 0 .. FinishedTracks() - 1.
    size_t FinishedTracks() const { return finished_; }
    // The sums of finished track `index`.
    const DiscTrackSums& Sums(size_t index) const { return tracks_[index].sums; }

    uint64_t Position() const { return position_; }

private:
    struct Track {
        explicit Track(const DiscTrackSpan& s) : span(s), own(s.samples, s.place) {}
        DiscTrackSpan span;
        TrackChecksummer own;
        uint64_t windowFirst = 0;    // stream positions of the counted window [a, b] at offset 0
        uint64_t windowEnd = 0;      // one past b
        uint32_t plainSum = 0;       // S(0)
        std::vector<uint32_t> head;  // x_{a+k}, k = -W .. W-1 (silence until streamed)
        std::vector<uint32_t> tail;  // x_{b+1+k}, k = -W .. W-1
        DiscTrackSums sums;
    };

    // The stream position after which track `t` can be finished.
    uint64_t DoneAt(const Track& t) const;
    void FinishTrack(Track& t);

    std::vector<Track> tracks_;
    bool search_;
    uint64_t position_ = 0;
    size_t finished_ = 0;
    size_t firstOpen_ = 0;  // tracks before it have seen all their own samples
};
