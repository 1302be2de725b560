// Why a disc image cannot be opened. libcdio only says that it failed; this looks at the files
// themselves: the image, and for a cue sheet its data file as libcdio will read it (the cue
// sheet's name with ".bin"). The cue sheet is read with libcue.
#pragma once

#include <string>

#include "DiscProblem.h"

// No problem when nothing is found wrong with the image at `path` and its data file.
DiscProblem CheckImage(const std::string& path);

// What to tell when CdRipLibrary::AddImage refused `path`: CheckImage's problem, or else that
// libcdio did not open it.
DiscProblem WhyImageFailed(const std::string& path);
