// The per-drive TOC cross-check. After the ripping library has read a disc's TOC, every CD drive
// of the drive list (devices and opened disc images) is asked for its own TOC as libcdio reads
// it; the first drive whose TOC matches supplies the start sectors and the disc identity, which
// names the disc's section in Cdplayer.ini.
//
// Drives are named by letters for the diagnostic log: the first drive of the list is 'C', the
// next 'D', and so on up to 'Z' (later drives are not examined). Traces go to the diagnostic log
// when setup.ini's "Debug" switch "DebugMCITOC" is set; it is read at every GetMCIToc.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DiscInfo.h"

class CdRipLibrary;

// One drive's TOC.
struct MciToc {
    int trackCount = 0;
    // Entries 0 .. trackCount: track starts (LBA), then the lead-out.
    std::array<uint32_t, kMaxTocEntries> startSectors{};
    // Last sector (inclusive) of each track, entries 0 .. trackCount-1.
    std::array<uint32_t, kMaxTocEntries> lastSectors{};
    uint32_t identity = 0;
};

// A start sector of the library and the drive's agree when they are equal or when the library's
// lies this far above (the gap the two readings of a multisession disc can differ by).
constexpr uint32_t kSessionGapSectors = 11250;

// The identity under which the Windows CD player filed a disc in Cdplayer.ini, from its TOC:
// the sum over all tracks of each start address packed as minutes << 16 | seconds << 8 | frames
// (absolute time, 150 frames after LBA 0). A disc of fewer than 3 tracks adds its length in
// frames (lead-out minus first track start), and with exactly 2 tracks also the frames part of
// the first track's address. `starts` holds entries 0 .. trackCount (the last is the lead-out).
uint32_t CdPlayerDiscIdentity(const uint32_t* starts, int trackCount);

// Reads the TOC of the drive or disc image at `path`; `letter` names it in the log. False when
// the drive cannot be opened or its TOC not read.
bool ReadMciToc(const std::string& path, char letter, MciToc& toc);

// Compares the library's TOC (`libraryStarts`, entries 0 .. libraryCount) with the drives at
// `drivePaths`, in order, until one matches on entry 1. True with `match` filled on a match.
// With libraryCount 0 no drive is opened.
bool GetMCIToc(const uint32_t* libraryStarts, int libraryCount,
               const std::vector<std::string>& drivePaths, MciToc& match);

// The path of every drive in the library's list, the active one first; the active drive stays
// as it was.
std::vector<std::string> DrivePaths(CdRipLibrary& library);
