// Each track's AccurateRip result when the rip may have been read at another offset, and the
// offset a disc's tracks share.
#pragma once

#include <optional>
#include <vector>

#include "AccurateRipMatch.h"
#include "DiscChecksums.h"

struct OffsetVerdict {
    ArVerdict verdict;
    int offset = 0;  // samples; the offset the verdict was found at (0 unless accurate elsewhere)
};

// The result of the track at `position` (0-based, in TOC order): as MatchTrack at offset 0 when
// that is accurate or when `sums` holds no search; else the offset whose v1 the most rips agree
// with (the nearest to 0 among equals), "accurate (offset N)"; else MatchTrack's verdict at 0.
OffsetVerdict MatchTrackOffsets(const DiscAnswer& answer, int position, const DiscTrackSums& sums);

struct SharedOffset {
    int offset = 0;
    int tracks = 0;      // accurate tracks at that offset
    int confidence = 0;  // the least confidence among them: what the whole disc reaches there
};

// The offset that most accurate tracks share (the nearest to 0 among equals); none when no
// track is accurate.
std::optional<SharedOffset> MostSharedOffset(const std::vector<OffsetVerdict>& verdicts);
