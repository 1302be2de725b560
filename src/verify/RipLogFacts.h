// What a rip log tells a later check of the files it describes: the disc's table of contents,
// and each track's file name and copy CRC. A log is read in the language it was written in,
// Chinese or the language of this run.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "VerifyToc.h"

struct LoggedTrack {
    std::string fileName;         // "" when the log names none
    std::optional<uint32_t> crc;  // the copy CRC
};

struct RipLogFacts {
    VerifyToc toc;                      // empty when the log holds no whole table
    std::map<int, LoggedTrack> tracks;  // by track number
};

// The facts of `text`; nothing when it is not a Quillow rip log.
std::optional<RipLogFacts> ReadRipLogFacts(const std::string& text);
