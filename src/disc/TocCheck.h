// The check every table of contents passes before it is used: tracks whose start sectors
// increase and a lead-out after the last start. A disc image whose data is shorter than its cue
// sheet, or whose data cannot be read, fails it (libcdio puts the lead-out where the data ends).
#pragma once

#include "DiscProblem.h"

class DiscInfo;

// No problem when the TOC of `disc` (entries 0 .. trackCount) can be used.
DiscProblem CheckToc(const DiscInfo& disc);
