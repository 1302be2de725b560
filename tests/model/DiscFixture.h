// Builds a DiscInfo's table of contents from track start sectors, the way ReadToc leaves it.
#pragma once

#include <cstdint>
#include <vector>

#include "DiscInfo.h"

struct TocLayout {
    std::vector<uint32_t> starts;  // first sector of tracks 1 .. n
    uint32_t leadOut = 0;
    std::vector<int> dataTracks;  // track numbers whose data flag is set
};

inline DiscInfo MakeDisc(const TocLayout& layout) {
    DiscInfo disc;
    const int n = static_cast<int>(layout.starts.size());
    for (int i = 0; i < n; ++i) {
        disc.entries[i].trackNumber = static_cast<uint8_t>(i + 1);
        disc.entries[i].startSector = layout.starts[i];
    }
    for (int t : layout.dataTracks)
        disc.entries[t - 1].flags = TocFlags::kDataTrack;
    disc.entries[n].trackNumber = kLeadOutTrackNumber;
    disc.entries[n].startSector = layout.leadOut;
    disc.trackCount = n;
    return disc;
}

// Tracks of equal length starting at LBA 0.
inline TocLayout EvenTracks(int count, uint32_t sectorsEach) {
    TocLayout layout;
    for (int i = 0; i < count; ++i)
        layout.starts.push_back(static_cast<uint32_t>(i) * sectorsEach);
    layout.leadOut = static_cast<uint32_t>(count) * sectorsEach;
    return layout;
}
