// A disc image described by a cue sheet, read without libcdio: libcue and the sheet's lines
// (CueSheet) read the sheet, CueDataFinder finds its data files, CueLayout puts the tracks on the
// disc and refuses what no disc can be; the files give the sectors and the lead-out (where the
// data ends), the silence the sheet declares in between reads as zeros.
#pragma once

#include <memory>
#include <string>

#include "CueLayout.h"
#include "CueSheet.h"
#include "ImageSource.h"

// The most bytes a cue sheet may have: 99 tracks with every field take a few tens of kilobytes.
constexpr size_t kMaxCueSheetBytes = 1 << 20;

// The text of the cue sheet `path`, which must be a regular file of at most kMaxCueSheetBytes;
// false and *problem otherwise.
bool ReadCueSheetFile(const std::string& path, std::string* text, DiscProblem* problem);

class CueImage : public ImageSource {
public:
    static std::unique_ptr<CueImage> Open(const std::string& cuePath, DiscProblem* problem);
    // The same for a sheet already read (one a FLAC file carries, for one): `bytes`, whose data
    // files are looked for as if the sheet were the file `cuePath`. With `onlyDataFile`, a sheet
    // with a single FILE line has that file as its data, whatever name the line gives.
    static std::unique_ptr<CueImage> OpenSheet(const std::string& cuePath, const std::string& bytes,
                                               DiscProblem* problem,
                                               const std::string& onlyDataFile = "");
    // The FLAC file `flacPath` as the disc its embedded cue sheet describes (EmbeddedCueSheet):
    // the sheet's one data file is the FLAC file itself; several are looked for beside it. The
    // FLAC's album tags stand in for titles the sheet does not give.
    static std::unique_ptr<CueImage> OpenEmbedded(const std::string& flacPath,
                                                  DiscProblem* problem);

    const std::vector<CdRipTocEntry>& Toc() const override { return toc_; }
    DiscExtras Extras() const override { return extras_; }
    long ReadSectors(uint32_t lba, long count, uint8_t* buffer) override;

private:
    CueImage() = default;

    // As the sheet's FILE lines name them, a few of them open at a time (PooledDataFile).
    std::vector<std::unique_ptr<ImageDataFile>> files_;
    std::vector<CueSegment> segments_;
    std::vector<CdRipTocEntry> toc_;
    DiscExtras extras_;
};
