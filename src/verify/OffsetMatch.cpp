#include "OffsetMatch.h"

#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

// Is `a` a better offset than `b` with confidences `ca` and `cb`?
bool Better(int a, int ca, int b, int cb) {
    if (ca != cb)
        return ca > cb;
    return std::abs(a) < std::abs(b) || (std::abs(a) == std::abs(b) && a > b);
}

}  // namespace

OffsetVerdict MatchTrackOffsets(const DiscAnswer& answer, int position, const DiscTrackSums& sums) {
    OffsetVerdict result;
    result.verdict =
        MatchTrack(answer, position, sums.atZero.accurateRipV1, sums.atZero.accurateRipV2);
    if (result.verdict.result != ArResult::kNotAccurate || sums.v1.empty())
        return result;
    // The rips that agree with each stored sum of this track, over every pressing.
    std::unordered_map<uint32_t, int> stored;
    for (const DbarPressing& pressing : answer.pressings) {
        if (position < 0 || static_cast<size_t>(position) >= pressing.tracks.size())
            continue;
        const DbarEntry& entry = pressing.tracks[static_cast<size_t>(position)];
        if (entry.confidence > 0)
            stored[entry.crc] += entry.confidence;
    }
    int bestOffset = 0;
    int bestConfidence = 0;
    for (int k = -kMaxSearchOffset; k <= kMaxSearchOffset; ++k) {
        auto found = stored.find(sums.V1At(k));
        if (found != stored.end() && Better(k, found->second, bestOffset, bestConfidence)) {
            bestOffset = k;
            bestConfidence = found->second;
        }
    }
    if (bestConfidence == 0)
        return result;
    result.offset = bestOffset;
    result.verdict.result = ArResult::kAccurate;
    result.verdict.confidence = bestConfidence;
    result.verdict.v1Confidence = bestConfidence;
    result.verdict.v2Confidence = 0;
    return result;
}

std::optional<SharedOffset> MostSharedOffset(const std::vector<OffsetVerdict>& verdicts) {
    std::map<int, SharedOffset> byOffset;
    for (const OffsetVerdict& v : verdicts) {
        if (v.verdict.result != ArResult::kAccurate)
            continue;
        SharedOffset& shared = byOffset[v.offset];
        shared.offset = v.offset;
        shared.confidence = shared.tracks == 0 ? v.verdict.confidence
                                               : std::min(shared.confidence, v.verdict.confidence);
        ++shared.tracks;
    }
    std::optional<SharedOffset> best;
    for (const auto& [offset, shared] : byOffset) {
        if (!best || shared.tracks > best->tracks ||
            (shared.tracks == best->tracks && Better(offset, 1, best->offset, 1)))
            best = shared;
    }
    return best;
}
