// Where a cue sheet puts its tracks on the disc, and which file holds each of the disc's sectors.
//
// The disc runs through the sheet's files in order, each whole, with the silence of PREGAP and
// POSTGAP lines (held by no file) where the sheet puts it: sector 0 (00:02:00 on a disc) is the
// first file's first sector, or track 1's PREGAP silence. A track starts at its INDEX 01, so the
// gaps count in the TOC and the disc ids are those of the disc the sheet was made from; audio
// before track 1's INDEX 01 is the hidden track. Every sheet layout rippers write fits this: one
// file, a file per track with the gaps appended to the track before (EAC "non-compliant": INDEX
// 00 of a track at the end of the previous file), at the start of their track, or left out as
// PREGAP lines.
//
// A data track last whose INDEX 01 lies at or past the end of the data (EAC's placeholder of an
// enhanced CD's data track) starts the second session: at least kEnhancedCdSessionGap sectors
// after the audio ends, at its INDEX 01 when that lies further. No file holds its sectors: their
// count is what REM DATATRACKLENGTH says, else what the CDDB id of REM DISCID (its track count
// agreeing) leaves for them, else kPlaceholderDataSectors; the layout says which (leadOut).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CdRipLibrary.h"
#include "CueSheet.h"
#include "DiscProblem.h"

constexpr uint32_t kPlaceholderDataSectors = 300;

// A run of the disc's sectors: `count` sectors of file `file` from its sector `first`, or
// silence that no file holds (file -1).
struct CueSegment {
    uint64_t discFirst = 0;  // the run's first disc sector (LBA)
    uint64_t count = 0;
    int file = -1;  // index into CueSheetFacts::files
    uint64_t first = 0;
};

struct CueDiscLayout {
    std::vector<CdRipTocEntry> toc;         // tracks, then the lead-out
    std::vector<CueSegment> segments;       // from LBA 0 on, in order, without holes
    std::map<int, uint32_t> pregapSectors;  // by track: from its INDEX 00 or PREGAP to INDEX 01
    LeadOutKnowledge leadOut = LeadOutKnowledge::kKnown;
};

// The disc of `facts`, whose files hold `fileSectors[i]` whole sectors each. A problem names an
// index that lies before the one it follows, past the end of a file other than the last, a track
// without INDEX 01 or a data track whose sectors are not 2352 bytes. An INDEX 00 or 01 past the
// end of the last file is given its place after the data, which ends the disc: the TOC check
// then says that the data falls short.
DiscProblem LayOutCueSheet(const CueSheetFacts& facts, const std::vector<uint64_t>& fileSectors,
                           CueDiscLayout* layout);

// The runs of `layout` that no file holds: (first sector, count).
std::vector<std::pair<uint32_t, uint32_t>> SectorsInNoFile(const CueDiscLayout& layout);
