// The MusicBrainz disc id of a table of contents, computed by libdiscid, and the TOC text the
// MusicBrainz web service takes when it does not know the id ("?toc=").
//
// MusicBrainz leaves out the data track of an enhanced CD (a data track last, after the audio
// session) and ends the disc where the audio session ends: 11400 sectors before the data track
// (at the data track when there is no room for that gap, as in some images).
// A data track first (mixed mode) counts like any other. Offsets include the 150-sector lead-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CdRipLibrary.h"

class DiscInfo;

struct MusicBrainzToc {
    int firstTrack = 0;
    int lastTrack = 0;
    uint32_t leadout = 0;           // sectors, lead-in included
    std::vector<uint32_t> offsets;  // of tracks firstTrack .. lastTrack, lead-in included
};

// `tracks` in disc order (without the lead-out); `leadout` the disc's lead-out, LBA.
MusicBrainzToc MusicBrainzTocOf(const std::vector<CdRipTocEntry>& tracks, uint32_t leadout);
MusicBrainzToc MusicBrainzTocOf(const DiscInfo& disc);

// The 28-character id; "" when the TOC cannot be one (no tracks, offsets out of order).
std::string MusicBrainzDiscId(const MusicBrainzToc& toc);

// "first+last+leadout+offset1+...", the value of the web service's "toc" parameter.
std::string MusicBrainzTocText(const MusicBrainzToc& toc);
