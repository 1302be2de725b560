// Traces of the encoders. They all appear under the source name "Encode" whatever file they come
// from, and only while the switch DebugEncoder is set (reread at each encoder's construction).
#pragma once

#include <cstdarg>
#include <string>

#include "DebugLog.h"

#define ENCODE_TRACE(...)                                    \
    do {                                                     \
        if (Debug().encoder != 0) {                          \
            DebugPrintf("!!%11s %4d: ", "Encode", __LINE__); \
            DebugPrintf(__VA_ARGS__);                        \
        }                                                    \
    } while (0)

// printf-style formatting into a string (message texts of the encoders).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
