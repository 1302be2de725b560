// A track's flags as the words of a cue sheet's FLAGS line.
#pragma once

#include <cstdint>
#include <string>

// The FLAGS words of `flags` (TocFlags) in the order cue sheets write them, space-separated:
// "DCP 4CH PRE SCMS", or the part of it that is set; "" when none is. The data-track bit is the
// TRACK line's and no FLAGS word.
std::string TocFlagWords(uint8_t flags);
