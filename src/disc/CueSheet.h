// What a cue sheet says about its data, read with libcue (kept apart from libcdio's headers,
// which declare some of the same names).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The data files the cue sheet `cue` names for its tracks, in order, each once; empty when it
// names no track.
std::vector<std::string> CueDataFiles(std::FILE* cue);
