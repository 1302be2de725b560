// The hidden track before track 1: audio that some discs carry in track 1's pregap, from sector 0
// up to track 1's INDEX 01. The track list offers it as track 0 ("00"), unchecked.
#pragma once

#include <cstdint>

class CdRipLibrary;

// A pregap shorter than this is an ordinary gap, whatever it holds.
constexpr uint32_t kMinHiddenTrackSectors = 4 * 75;
// A sample of larger magnitude is sound; the rest is silence (about -60 dBFS).
constexpr int kSilenceLevel = 32;

// The sectors of the hidden track of the disc in `library`'s active drive, whose track 1 starts
// at `firstTrackStart`: all of them when the pregap is long enough and is not silent, else 0.
// The pregap is read until the first sample that is sound; one that cannot be read has none.
// The thread that uses the library.
uint32_t FindHiddenTrack(CdRipLibrary& library, uint32_t firstTrackStart);
