// The check every table of contents passes before it is used, whatever its source (a drive, a
// cue sheet, the image reader): 1 to 99 tracks, start sectors that increase, and a lead-out
// after the last start. An image's lead-out is where its data ends, so a track that starts
// beyond the data fails too (a data file shorter than its cue sheet, or one that cannot be read).
#pragma once

#include <vector>

#include "CdRipLibrary.h"
#include "DiscProblem.h"

class DiscInfo;

constexpr int kMaxDiscTracks = 99;

// No problem when `toc` (tracks, then the lead-out) can be used.
DiscProblem CheckToc(const std::vector<CdRipTocEntry>& toc);

// No problem when the TOC of `disc` (entries 0 .. trackCount) can be used.
DiscProblem CheckToc(const DiscInfo& disc);
