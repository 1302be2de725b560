// Reads a whole small file (a rip log, a cached database file) into memory.
#pragma once

#include <cstddef>
#include <string>

enum class FileRead { kOk, kFailed, kTooLarge };

// The bytes of `path` in `out`. kFailed leaves the errno value in `*error` (for
// SystemErrorText); kTooLarge when the file holds more than `maxBytes`.
FileRead ReadFileBytes(const std::string& path, size_t maxBytes, std::string* out, int* error);
