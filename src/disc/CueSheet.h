// What a cue sheet says about its disc and tracks. libcue reads the texts, modes, flags and ISRCs
// (kept apart from libcdio's headers, which declare some of the same names); the sheet's lines
// (CueSheetLines) give what libcue loses: which FILE each INDEX lies in, PREGAP apart from
// INDEX 00, POSTGAP, the REM values and CATALOG, and the first line libcue would skip.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One INDEX line: its number (00 to 99), where it lies in which FILE, and the line it is on.
struct CueSheetIndex {
    int number = 0;
    long position = 0;  // sectors from the start of its file
    int file = 0;       // index into CueSheetFacts::files
    int line = 0;       // from 1
};

// One track as a cue sheet describes it. Positions are sectors within the index's FILE; -1 when
// the sheet gives none.
struct CueSheetTrack {
    int number = 0;    // as the TRACK line writes it
    std::string file;  // the FILE of INDEX 01, else of the TRACK line
    std::string title;
    std::string performer;
    std::string songwriter;
    std::string isrc;
    bool preEmphasis = false;    // FLAGS PRE
    bool copyPermitted = false;  // FLAGS DCP
    bool fourChannel = false;    // FLAGS 4CH
    bool scms = false;           // FLAGS SCMS
    bool audio = true;           // TRACK nn AUDIO
    bool rawSectors = true;      // 2352 bytes a sector in the data (AUDIO, MODE1/2352, MODE2/2352)
    long pregapSilence = 0;      // PREGAP: sectors of silence that no file holds
    long postgapSilence = 0;     // POSTGAP: the same after the track
    long index0 = -1;            // INDEX 00, the pregap
    long index1 = -1;            // INDEX 01
    std::vector<CueSheetIndex> indexes;  // every INDEX line, in the sheet's order
};

struct CueSheetFacts {
    std::string title;
    std::string performer;
    std::string songwriter;
    std::string genre;               // REM GENRE
    std::string date;                // REM DATE
    std::string comment;             // REM COMMENT
    std::string discId;              // REM DISCID: the CDDB id as the ripper wrote it
    long dataTrackSectors = -1;      // REM DATATRACKLENGTH; -1 when absent
    std::string catalog;             // CATALOG: 13 digits, "" when absent or all zeros
    std::vector<std::string> files;  // every FILE line's name, in the sheet's order
    std::vector<CueSheetTrack> tracks;
    int trackLines = 0;       // TRACK lines: libcue keeps no more than 99 tracks
    int badLine = 0;          // the first line libcue would skip (from 1); 0 when none
    std::string badLineText;  // that line
};

// What the cue sheet `cue` says of the disc and its tracks; false when libcue cannot read it.
bool ReadCueSheet(std::FILE* cue, CueSheetFacts& facts);
// The same for the bytes of a cue sheet, in any encoding TextFileAsUtf8 reads. The line facts
// (files, trackLines, badLine) are filled even when libcue cannot read the sheet.
bool ReadCueSheetText(const std::string& bytes, CueSheetFacts& facts);
