#include "TocCheck.h"

#include "DiscInfo.h"

DiscProblem CheckToc(const DiscInfo& disc) {
    DiscProblem problem;
    if (disc.trackCount <= 0 || disc.trackCount >= kMaxTocEntries) {
        problem.kind = DiscProblemKind::kNoTracks;
        return problem;
    }
    for (int i = 1; i <= disc.trackCount; ++i) {
        const TrackEntry& previous = disc.entries[i - 1];
        const TrackEntry& entry = disc.entries[i];
        if (entry.startSector > previous.startSector)
            continue;
        problem.kind = i == disc.trackCount ? DiscProblemKind::kLeadOutTooEarly
                                            : DiscProblemKind::kStartNotIncreasing;
        problem.track = entry.trackNumber;
        problem.sector = entry.startSector;
        problem.otherTrack = previous.trackNumber;
        problem.otherSector = previous.startSector;
        return problem;
    }
    return problem;
}
