// Reads a whole small file (a rip log, a cached database file) into memory.
#pragma once

#include <cstddef>
#include <string>

#include "RegularFile.h"

enum class FileRead { kOk, kFailed, kTooLarge, kNotRegular };

// The bytes of `path` in `out`. kFailed leaves the errno value in `*error` (for
// SystemErrorText); kTooLarge when the file holds more than `maxBytes`; kNotRegular (what it is
// in `*kind`, when given) for a FIFO, a device or a folder, which are never read.
FileRead ReadFileBytes(const std::string& path, size_t maxBytes, std::string* out, int* error,
                       FileKind* kind = nullptr);
