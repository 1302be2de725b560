// The table of contents as verification needs it: each track's start and kind, and the lead-out.
// The rip job fills it from the disc model, so this folder depends on nothing of the disc layer.
//
// Positions are logical block addresses without the 150-sector lead-in (track 1 usually starts
// at 0), as the disc model keeps them. On an enhanced CD the data track comes last, in a second
// session; on a mixed-mode CD it comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 588 stereo samples make one sector (1/75 s); sessions are 11400 sectors apart.
constexpr uint32_t kSamplesPerSector = 588;
constexpr uint32_t kSessionGapSectors = 11400;

struct VerifyTrack {
    int number = 0;      // as the TOC gives it
    uint32_t start = 0;  // first sector
    bool data = false;   // a data track: never checksummed, left out of the AccurateRip ids
};

struct VerifyToc {
    std::vector<VerifyTrack> tracks;  // in disc order
    uint32_t leadout = 0;             // the disc's lead-out (after a data session, if any)

    // Index (into tracks) of the first and the last audio track; -1 when there is none.
    int FirstAudio() const;
    int LastAudio() const;
    // One past the last sector of track `index`: the next track's start or the lead-out; for the
    // last audio track before an enhanced CD's data session, that session's start minus the gap.
    uint32_t End(int index) const;
};
