// Why a disc image cannot be opened: the image itself (missing, not a regular file, no image),
// and for a cue sheet, or a FLAC file that carries one, everything the sheet and its data files
// are checked for (see CueImage).
#pragma once

#include <string>

#include "DiscProblem.h"

// No problem when nothing is found wrong with the image at `path` and its data file. A .toc or
// .nrg file is only looked at, not opened: that takes the image reader (WhyImageFailed).
DiscProblem CheckImage(const std::string& path);

// What to tell when CdRipLibrary::AddImage refused `path`: CheckImage's problem, or else why
// the image reader refused it.
DiscProblem WhyImageFailed(const std::string& path);
