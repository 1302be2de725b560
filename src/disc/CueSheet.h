// What a cue sheet says about its tracks, read with libcue (kept apart from libcdio's headers,
// which declare some of the same names).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One track as a cue sheet describes it. Positions are sectors within the track's FILE; -1 when
// the sheet gives none.
struct CueSheetTrack {
    std::string file;
    std::string title;
    std::string performer;
    std::string isrc;
    bool preEmphasis = false;    // FLAGS PRE
    bool copyPermitted = false;  // FLAGS DCP
    bool fourChannel = false;    // FLAGS 4CH
    bool audio = true;           // TRACK nn AUDIO
    bool rawSectors = true;      // 2352 bytes a sector in the data (AUDIO, MODE1/2352, MODE2/2352)
    long pregapSilence = 0;      // PREGAP: sectors of silence that no file holds
    long index0 = -1;            // INDEX 00, the pregap
    long index1 = -1;            // INDEX 01
};

// libcue keeps CATALOG to itself; libcdio's image driver reads it (cdio_get_mcn).
struct CueSheetFacts {
    std::string title;
    std::string performer;
    std::vector<CueSheetTrack> tracks;
};

// What the cue sheet `cue` says of the disc and its tracks; false when libcue cannot read it.
bool ReadCueSheet(std::FILE* cue, CueSheetFacts& facts);
// The same for the text of a cue sheet.
bool ReadCueSheetText(const std::string& text, CueSheetFacts& facts);
