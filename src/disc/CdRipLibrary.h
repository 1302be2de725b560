// All CD access but playback: the drive list, unit and tray control, the table of contents and
// chunked extraction of audio sectors with the count of read errors the library could not
// correct. A "drive" is a CD device of the machine or a disc image that was added to the list.
//
// One thread at a time uses the library: the rip worker from OpenRipper to CloseRipper (the main
// window is disabled meanwhile), otherwise the UI thread. Only the abort flag handed to RipChunk
// is written by another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RipperSettings.h"

// Results of RipChunk.
namespace CdRip {
constexpr int kChunkRead = 0;      // a chunk was delivered
constexpr int kReadError = 1;      // reading failed; the data of this call is not usable
constexpr int kJitterError = 3;    // a chunk was delivered, with an error that was not corrected
constexpr int kRangeFinished = 4;  // every sector of the range has been delivered
}  // namespace CdRip

constexpr int kDriveParamsBytes = 360;

// The record GetDriveParams fills. The caller zeroes it; the library writes the drive's name as
// a NUL-terminated UTF-8 text at its start and leaves the rest zero.
struct DriveParams {
    char name[kDriveParamsBytes];
};
static_assert(sizeof(DriveParams) == kDriveParamsBytes);

// Control flags of a TOC entry, as in the Q sub-channel, and a cue sheet's SCMS beside them.
namespace TocFlags {
constexpr uint8_t kPreEmphasis = 0x01;
constexpr uint8_t kCopyPermitted = 0x02;
constexpr uint8_t kDataTrack = 0x04;
constexpr uint8_t kFourChannel = 0x08;
// Serial copy management (FLAGS SCMS): on a disc the copy bit alternates from frame to frame, so
// it has no control bit of its own; only a cue sheet states it.
constexpr uint8_t kScms = 0x10;
}  // namespace TocFlags

constexpr uint8_t kLeadOutTrackNumber = 0xAA;

struct CdRipTocEntry {
    uint32_t startSector = 0;  // LBA, no 150-sector offset
    uint8_t flags = 0;         // TocFlags
    uint8_t trackNumber = 0;   // kLeadOutTrackNumber for the lead-out
};

// What a disc carries beside its TOC: the media catalog number, each track's ISRC and the
// pregap (INDEX 00) before each track's start, as the drive's sub-channel or the image's CUE
// sheet gives them. Track numbers as in the TOC; absent entries are unknown.
// The titles a disc carries with it, as UTF-8 text not yet checked: the CD-TEXT of a drive or
// an image, or a cue sheet's PERFORMER, TITLE, SONGWRITER and REM lines.
struct DiscTextTrack {
    std::string title;
    std::string performer;
    std::string songwriter;
};

struct DiscText {
    std::string title;
    std::string performer;
    std::string songwriter;
    std::string genre;
    std::string date;
    std::string comment;
    std::map<int, DiscTextTrack> tracks;  // by track number

    bool Empty() const {
        return title.empty() && performer.empty() && songwriter.empty() && genre.empty() &&
               date.empty() && comment.empty() && tracks.empty();
    }
};

// How an image knows where its disc ends. An enhanced CD image whose data track holds no data
// (a placeholder) may state the track's length (REM DATATRACKLENGTH: the lead-out is known) or
// the disc's CDDB id (REM DISCID: the lead-out is the first sector that gives that id, so the
// AccurateRip ids, which count the lead-out's exact sector, are estimated); with neither, the
// lead-out is a guess and only the MusicBrainz id, which ends at the audio, holds.
enum class LeadOutKnowledge { kKnown, kFromCddbId, kGuessed };

struct DiscExtras {
    std::string mcn;
    std::map<int, std::string> isrc;
    std::map<int, uint32_t> pregapSectors;  // sectors from INDEX 00 to INDEX 01
    DiscText cueText;                       // a cue sheet's titles
    // Runs of sectors (first, count) that no file of an image holds: the silence of a cue
    // sheet's PREGAP and POSTGAP lines, read as digital silence.
    std::vector<std::pair<uint32_t, uint32_t>> sectorsInNoFile;
    DiscText cdText;  // CD-TEXT
    LeadOutKnowledge leadOut = LeadOutKnowledge::kKnown;
};

class CdRipLibrary {
public:
    virtual ~CdRipLibrary() = default;

    // Reads the library's own keys from `iniPath` (setup.ini) and lists the drives. 0 = ready;
    // unless it returns 0 the program reads no disc.
    virtual int InitLibrary(const std::string& iniPath) = 0;
    // The settings the rippers opened from now on read with, in place of those InitLibrary
    // read. The owner calls it on its own thread while no ripper is open.
    virtual void UseRipperSettings(const RipperSettings& settings) { (void)settings; }
    virtual int GetNumDrives() = 0;
    // Index of the drive the other operations use (0 when there is no drive).
    virtual int GetActiveDrive() = 0;
    // An index outside 0 .. GetNumDrives()-1 is ignored.
    virtual void SetActiveDrive(int index) = 0;
    // Fills the zeroed record of the active drive; it stays zero when there is no drive.
    virtual void GetDriveParams(DriveParams* params) = 0;
    // 1 when a disc is in the active drive and its TOC can be read, else 0.
    virtual int IsUnitReady() = 0;
    // 1 opens the tray, 0 closes it; a disc image has no tray. 0 = done.
    virtual int SetTrayOpen(int open) = 0;
    // Stops the drive's own audio playback, if any.
    virtual void StopDisc() = 0;
    // Reads the TOC of the active drive. 0 = read; otherwise the TOC is empty.
    virtual int ReadToc() = 0;
    // Tracks in the last TOC read (the lead-out is not counted).
    virtual int GetNumTocEntries() = 0;
    // Entry `index` of 0 .. GetNumTocEntries(); the last one is the lead-out. Out of range: a
    // zero entry.
    virtual CdRipTocEntry GetTocEntry(int index) = 0;
    // Prepares to read sectors first .. last (inclusive) of the active drive; *chunkBytes gets
    // the most bytes one RipChunk delivers. 0 = ready.
    virtual int OpenRipper(int* chunkBytes, uint32_t firstSector, uint32_t lastSector) = 0;
    // Goes on from the range the open ripper has delivered to first .. last, which starts right
    // after it, without stopping the read; *chunkBytes as OpenRipper. False when it cannot
    // (nothing open or finished, another range): then OpenRipper.
    virtual bool ContinueRipper(int* /*chunkBytes*/, uint32_t /*firstSector*/,
                                uint32_t /*lastSector*/) {
        return false;
    }
    // Reads the next chunk into `buffer` (at least the chunk size given by OpenRipper) as
    // interleaved 16-bit stereo samples in host order; *bytes gets the byte count delivered.
    // When `abort` becomes non-zero (it is checked before every sector) the call returns early
    // with what it has read. Returns a CdRip result.
    virtual int RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) = 0;
    // The sectors of the error behind the last kJitterError result.
    virtual void GetJitterErrorRange(uint32_t* firstSector, uint32_t* lastSector) = 0;
    // Share of the range delivered so far, 0 .. 100.
    virtual int GetPercentCompleted() = 0;
    // The largest sample magnitude delivered since OpenRipper (0 .. 32768).
    virtual int GetPeakValue() = 0;
    // Uncorrected errors reported (kJitterError results) since OpenRipper.
    virtual int GetNumJitterErrors() = 0;
    // Chunks delivered since OpenRipper.
    virtual int GetRipCounter() = 0;
    virtual void CloseRipper() = 0;

    // Adds a disc image (.cue, .toc or .nrg) to the drive list, or finds it there. Returns its
    // index, or -1 when the file cannot be opened as a disc image (WhyImageFailed tells why).
    virtual int AddImage(const std::string& path) = 0;
    // Device path (/dev/sr0) or image path of the active drive; "" when there is no drive.
    // The player and the per-drive TOC cross-check open the drive through it.
    virtual std::string GetActiveDrivePath() = 0;
    // The extras of the disc in the active drive; empty when the library cannot read them.
    virtual DiscExtras GetDiscExtras() { return {}; }
    // The titles the disc of the last good ReadToc carries: DiscExtras::cueText and cdText only,
    // the rest empty. Cheap, unlike GetDiscExtras, which asks a drive for every track's ISRC.
    virtual DiscExtras GetDiscTexts() { return {}; }
    // The active drive's vendor and model as its inquiry data gives them (blanks trimmed); false
    // for a disc image or a drive that does not say.
    virtual bool GetDriveModel(std::string* vendor, std::string* model) {
        (void)vendor;
        (void)model;
        return false;
    }
};

// The library the program, the CLI and the tests share: the installed one, else a process-wide
// CdioRipLibrary.
CdRipLibrary& TheCdRipLibrary();

// Installs `library` (not owned; nullptr restores the default). Returns the previous one, nullptr
// for the default. Tests use it to put a fault-injecting double in place.
CdRipLibrary* SetCdRipLibrary(CdRipLibrary* library);
