#include "CueWriter.h"

#include <cstdio>

#include "TocFlagWords.h"

namespace {

// A text in the sheet's double quotes; a quote inside becomes an apostrophe, which every reader
// accepts, and line breaks become blanks.
std::string Quoted(std::string text) {
    for (char& c : text) {
        if (c == '"')
            c = '\'';
        else if (c == '\n' || c == '\r')
            c = ' ';
    }
    return "\"" + text + "\"";
}

// FILE lines name a WAVE type for WAV and FLAC alike, as players expect of an image.
std::string FileLine(const std::string& name) {
    return "FILE " + Quoted(name) + " WAVE\n";
}

}  // namespace

std::string CueTime(uint32_t sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / (75 * 60), sectors / 75 % 60,
                  sectors % 75);
    return text;
}

std::string CueSheetText(const CueDisc& disc) {
    std::string text;
    if (disc.cddbId != 0) {
        char line[32];
        std::snprintf(line, sizeof line, "REM DISCID %08X\n", static_cast<unsigned>(disc.cddbId));
        text += line;
    }
    if (disc.dataTrack.number > 0 && disc.dataTrack.sectors > 0)
        text += "REM DATATRACKLENGTH " + CueTime(disc.dataTrack.sectors) + "\n";
    if (!disc.catalog.empty())
        text += "CATALOG " + disc.catalog + "\n";
    text += "PERFORMER " + Quoted(disc.performer) + "\n";
    text += "TITLE " + Quoted(disc.title) + "\n";
    if (!disc.imageFile.empty())
        text += FileLine(disc.imageFile);
    for (const CueTrack& track : disc.tracks) {
        const bool pregapFile = disc.imageFile.empty() && !track.pregapFile.empty();
        if (disc.imageFile.empty())
            text += FileLine(pregapFile ? track.pregapFile : track.file);
        char number[32];
        std::snprintf(number, sizeof number, "  TRACK %02d AUDIO\n", track.number);
        text += number;
        text += "    TITLE " + Quoted(track.title) + "\n";
        text += "    PERFORMER " + Quoted(track.performer) + "\n";
        if (!track.isrc.empty())
            text += "    ISRC " + track.isrc + "\n";
        if (const std::string flags = TocFlagWords(track.flags); !flags.empty())
            text += "    FLAGS " + flags + "\n";
        if (pregapFile)  // the pregap is a file of its own, the track's audio the next one
            text += "    INDEX 00 " + CueTime(0) + "\n" + FileLine(track.file);
        else if (track.pregap > 0 && track.pregap <= track.start)
            text += "    INDEX 00 " + CueTime(track.start - track.pregap) + "\n";
        text += "    INDEX 01 " + CueTime(track.start) + "\n";
    }
    if (disc.dataTrack.number > 0) {
        char line[32];
        std::snprintf(line, sizeof line, "  TRACK %02d MODE1/2352\n", disc.dataTrack.number);
        text += line;
        text += "    INDEX 01 " + CueTime(disc.dataTrack.start) + "\n";
    }
    return text;
}
