// A disc image described by a cue sheet, read without libcdio: libcue reads the sheet, the
// checks here refuse what no disc can be, and the data file gives the sectors and the lead-out
// (where the data ends).
#pragma once

#include <memory>
#include <string>

#include "CueSheet.h"
#include "ImageSource.h"

// The most bytes a cue sheet may have: 99 tracks with every field take a few tens of kilobytes.
constexpr size_t kMaxCueSheetBytes = 1 << 20;

// The text of the cue sheet `path`, which must be a regular file of at most kMaxCueSheetBytes;
// false and *problem otherwise.
bool ReadCueSheetFile(const std::string& path, std::string* text, DiscProblem* problem);

// Where the data of the cue sheet `cuePath` (whose content is `facts`) is read from, or the
// problem that keeps it from being read: one BINARY file, read from the sheet's own name with
// ".bin".
DiscProblem FindCueData(const std::string& cuePath, const CueSheetFacts& facts,
                        std::string* dataPath);

class CueImage : public ImageSource {
public:
    static std::unique_ptr<CueImage> Open(const std::string& cuePath, DiscProblem* problem);

    const std::vector<CdRipTocEntry>& Toc() const override { return toc_; }
    DiscExtras Extras() const override { return extras_; }
    long ReadSectors(uint32_t lba, long count, uint8_t* buffer) override;

private:
    CueImage() = default;

    std::unique_ptr<ImageDataFile> data_;
    std::vector<CdRipTocEntry> toc_;
    DiscExtras extras_;
};
