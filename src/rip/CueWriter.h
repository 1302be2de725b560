// CUE sheets of a rip: one for a whole-disc image (one FILE, every track's INDEX 01 at its place
// in the image) and one for track rips (a FILE per track).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One track of a CUE sheet. Positions are in sectors (75 per second).
struct CueTrack {
    int number = 0;
    std::string title;
    std::string performer;
    std::string isrc;     // "" when unknown
    uint8_t flags = 0;    // TocFlags: its FLAGS line (DCP, 4CH, PRE, SCMS)
    std::string file;     // the track's own file (track rips); "" in an image
    uint32_t start = 0;   // INDEX 01: in the image, or 0 in its own file
    uint32_t pregap = 0;  // sectors of INDEX 00 before `start` that lie in the image
    // Track rips: the file of the hidden track before track 1, which holds this track's INDEX 00
    // ("" when none).
    std::string pregapFile;
};

// An enhanced CD's data track after the audio, which no file of the rip holds: named in the sheet
// as a placeholder, the way EAC writes it, so that the sheet keeps the disc's TOC.
struct CueDataTrack {
    int number = 0;        // 0: the disc has none (or the rip does not end with the audio)
    uint32_t start = 0;    // INDEX 01, counted from the start of the last FILE
    uint32_t sectors = 0;  // REM DATATRACKLENGTH; 0 when the length is not known
};

struct CueDisc {
    std::string catalog;  // the MCN; "" when unknown
    uint32_t cddbId = 0;  // REM DISCID; 0 leaves it out
    std::string performer;
    std::string title;
    std::string imageFile;  // the image the tracks point into; "" for track rips
    std::vector<CueTrack> tracks;
    CueDataTrack dataTrack;
};

// The sheet's text. File names are given relative to the sheet (names only).
std::string CueSheetText(const CueDisc& disc);

// "MM:SS:FF" of `sectors`.
std::string CueTime(uint32_t sectors);
