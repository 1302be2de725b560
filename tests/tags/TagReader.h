// Reads a file's tags with tag readers other than the library that wrote them: mutagen and eyeD3
// (through tests/tags/read_tags.py) and ffprobe. Each gives "key" → "value" with the keys title,
// artist, album, track, year, genre and comment, plus what the reader shows besides (see
// read_tags.py; ffprobe's own keys are lower-cased, its "date" given as "year").
#pragma once

#include <map>
#include <string>

using TagMap = std::map<std::string, std::string>;

TagMap ReadWithMutagen(const std::string& path);
TagMap ReadWithEyeD3(const std::string& path);
TagMap ReadWithFfprobe(const std::string& path);

// The 128 bytes at the end of the file ("" when it is shorter).
std::string LastTagBytes(const std::string& path);

// `bytes` converted from `code` (an iconv name) to UTF-8; "<invalid>" when they are not valid
// text in that code.
std::string Decode(const std::string& bytes, const char* code);
