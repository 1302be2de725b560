#include "TocCheck.h"

#include "DiscInfo.h"

DiscProblem CheckToc(const std::vector<CdRipTocEntry>& toc) {
    DiscProblem problem;
    const int trackCount = static_cast<int>(toc.size()) - 1;
    if (trackCount <= 0) {
        problem.kind = DiscProblemKind::kNoTracks;
        return problem;
    }
    if (trackCount > kMaxDiscTracks) {
        problem.kind = DiscProblemKind::kTooManyTracks;
        problem.track = trackCount;
        return problem;
    }
    for (int i = 1; i <= trackCount; ++i) {
        const CdRipTocEntry& previous = toc[i - 1];
        const CdRipTocEntry& entry = toc[i];
        if (entry.startSector > previous.startSector)
            continue;
        problem.kind = i == trackCount ? DiscProblemKind::kLeadOutTooEarly
                                       : DiscProblemKind::kStartNotIncreasing;
        problem.track = entry.trackNumber;
        problem.sector = entry.startSector;
        problem.otherTrack = previous.trackNumber;
        problem.otherSector = previous.startSector;
        return problem;
    }
    return problem;
}

DiscProblem CheckToc(const DiscInfo& disc) {
    if (disc.trackCount <= 0 || disc.trackCount >= kMaxTocEntries) {
        DiscProblem problem;
        problem.kind = DiscProblemKind::kNoTracks;
        return problem;
    }
    std::vector<CdRipTocEntry> toc;
    for (int i = 0; i <= disc.trackCount; ++i)
        toc.push_back(
            {disc.entries[i].startSector, disc.entries[i].flags, disc.entries[i].trackNumber});
    return CheckToc(toc);
}
