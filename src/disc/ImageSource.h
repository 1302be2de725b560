// A disc image as a source of audio: a checked TOC, what the image says beside it, and its
// sectors. Cue sheets are read by our own code (CueImage); .toc and .nrg files, which only
// libcdio reads, through a child process (ChildImage), so that no image can take the program
// down. One thread at a time uses a source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CdRipLibrary.h"
#include "DiscProblem.h"

class ImageSource {
public:
    static constexpr int kSectorBytes = 2352;

    virtual ~ImageSource() = default;

    // Tracks in disc order, then the lead-out (kLeadOutTrackNumber) at the end of the data.
    virtual const std::vector<CdRipTocEntry>& Toc() const = 0;
    virtual DiscExtras Extras() const = 0;
    // Reads up to `count` sectors from `lba` into `buffer` (count * 2352 bytes of little-endian
    // 16-bit stereo samples for audio). Returns the sectors read: fewer when one cannot be read,
    // -1 when the source as a whole failed (its file vanished, its reader died).
    virtual long ReadSectors(uint32_t lba, long count, uint8_t* buffer) = 0;
};

// The data of an image as sectors: raw BINARY now; decoded audio files fit the same shape.
class ImageDataFile {
public:
    virtual ~ImageDataFile() = default;
    // Whole 2352-byte sectors the data holds.
    virtual uint64_t Sectors() const = 0;
    // As ImageSource::ReadSectors, `lba` counting from the file's start.
    virtual long ReadSectors(uint64_t sector, long count, uint8_t* buffer) = 0;
};

// Opens the disc image `path` (.cue, .toc, .nrg, or .flac with an embedded cue sheet) and checks
// its TOC; nullptr and *problem when it cannot be used.
std::unique_ptr<ImageSource> OpenImageSource(const std::string& path, DiscProblem* problem);

// True when `path` names a disc image by its extension (.cue, .toc, .nrg, .flac in any case); a
// FLAC file without a cue sheet is refused when it is opened, with that reason.
bool IsImagePath(const std::string& path);
