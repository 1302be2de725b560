#include "DiscChecksums.h"

#include <algorithm>
#include <cstring>

#include "VerifyToc.h"

namespace {

constexpr int64_t kW = kMaxSearchOffset;
constexpr uint64_t kSkippedSamples = 5 * kSamplesPerSector;

uint32_t Word(const int16_t* interleaved, size_t frame) {
    uint32_t word;  // left in the low half: the checksums are defined on little-endian words
    std::memcpy(&word, interleaved + 2 * frame, sizeof word);
    return word;
}

// The plain sum of `count` sample words.
uint32_t PlainSum(const int16_t* interleaved, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += Word(interleaved, i);
    return sum;
}

// Copies the words of the block [blockFirst, blockFirst + frames) that fall into the kept range
// [keptFirst, keptFirst + kept.size()).
void Keep(const int16_t* interleaved, int64_t blockFirst, size_t frames, int64_t keptFirst,
          std::vector<uint32_t>& kept) {
    const int64_t from = std::max(blockFirst, keptFirst);
    const int64_t to = std::min(blockFirst + static_cast<int64_t>(frames),
                                keptFirst + static_cast<int64_t>(kept.size()));
    for (int64_t p = from; p < to; ++p)
        kept[static_cast<size_t>(p - keptFirst)] =
            Word(interleaved, static_cast<size_t>(p - blockFirst));
}

}  // namespace

uint32_t DiscTrackSums::V1At(int offset) const {
    if (v1.empty())
        return atZero.accurateRipV1;
    return v1[static_cast<size_t>(offset + kMaxSearchOffset)];
}

DiscChecksummer::DiscChecksummer(std::vector<DiscTrackSpan> tracks, bool searchOffsets)
    : search_(searchOffsets) {
    tracks_.reserve(tracks.size());
    for (const DiscTrackSpan& span : tracks) {
        Track t(span);
        // The counted positions, 1-based, as TrackChecksummer counts them.
        const uint64_t a = span.place.firstAudio ? kSkippedSamples : 1;
        const uint64_t b =
            span.place.lastAudio
                ? (span.samples > kSkippedSamples ? span.samples - kSkippedSamples : 0)
                : span.samples;
        t.windowFirst = span.first + a - 1;
        t.windowEnd = b >= a ? span.first + b : t.windowFirst;
        if (search_) {
            t.head.assign(2 * kW, 0);
            t.tail.assign(2 * kW, 0);
        }
        tracks_.push_back(std::move(t));
    }
}

uint64_t DiscChecksummer::DoneAt(const Track& t) const {
    uint64_t done = t.span.first + t.span.samples;
    if (search_)
        done = std::max({done, t.windowFirst + kW, t.windowEnd + kW});
    return done;
}

void DiscChecksummer::Add(const int16_t* interleaved, size_t frames) {
    const int64_t blockFirst = static_cast<int64_t>(position_);
    const int64_t blockEnd = blockFirst + static_cast<int64_t>(frames);
    for (size_t i = finished_; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        // Nothing of this track or a later one is kept before W + 1 samples ahead of its start.
        if (static_cast<int64_t>(t.span.first) - kW - 1 >= blockEnd)
            break;
        const int64_t first = static_cast<int64_t>(t.span.first);
        const int64_t from = std::max(blockFirst, first);
        const int64_t to = std::min(blockEnd, first + static_cast<int64_t>(t.span.samples));
        if (from < to)
            t.own.Add(interleaved + 2 * (from - blockFirst), static_cast<size_t>(to - from));
        if (!search_)
            continue;
        const int64_t sumFrom = std::max(blockFirst, static_cast<int64_t>(t.windowFirst));
        const int64_t sumTo = std::min(blockEnd, static_cast<int64_t>(t.windowEnd));
        if (sumFrom < sumTo)
            t.plainSum += PlainSum(interleaved + 2 * (sumFrom - blockFirst),
                                   static_cast<size_t>(sumTo - sumFrom));
        Keep(interleaved, blockFirst, frames, static_cast<int64_t>(t.windowFirst) - kW, t.head);
        Keep(interleaved, blockFirst, frames, static_cast<int64_t>(t.windowEnd) - kW, t.tail);
    }
    position_ += frames;
    while (finished_ < tracks_.size() && DoneAt(tracks_[finished_]) <= position_)
        FinishTrack(tracks_[finished_++]);
}

void DiscChecksummer::Finish() {
    while (finished_ < tracks_.size())
        FinishTrack(tracks_[finished_++]);
}

void DiscChecksummer::FinishTrack(Track& t) {
    t.sums.atZero = t.own.Result();
    if (!search_)
        return;
    std::vector<uint32_t>& v1 = t.sums.v1;
    v1.assign(2 * kW + 1, 0);
    if (t.windowEnd > t.windowFirst) {
        // a and b + 1 as 1-based positions in the track; every sum is taken mod 2^32.
        const uint32_t a = static_cast<uint32_t>(t.windowFirst - t.span.first + 1);
        const uint32_t b1 = static_cast<uint32_t>(t.windowEnd - t.span.first + 1);
        v1[kW] = t.sums.atZero.accurateRipV1;
        uint32_t c = v1[kW];
        uint32_t s = t.plainSum;
        for (int64_t k = 0; k < kW; ++k) {  // v1(k) -> v1(k + 1)
            const uint32_t xa = t.head[static_cast<size_t>(k + kW)];
            const uint32_t xb = t.tail[static_cast<size_t>(k + kW)];
            s = s - xa + xb;
            c = c - a * xa + b1 * xb - s;
            v1[static_cast<size_t>(k + 1 + kW)] = c;
        }
        c = v1[kW];
        s = t.plainSum;
        for (int64_t k = -1; k >= -kW; --k) {  // v1(k + 1) -> v1(k)
            const uint32_t xa = t.head[static_cast<size_t>(k + kW)];
            const uint32_t xb = t.tail[static_cast<size_t>(k + kW)];
            c = c + a * xa - b1 * xb + s;
            s = s + xa - xb;
            v1[static_cast<size_t>(k + kW)] = c;
        }
    }
    // The kept samples are not needed any more: a 99-track disc holds only a few at a time.
    std::vector<uint32_t>().swap(t.head);
    std::vector<uint32_t>().swap(t.tail);
}
