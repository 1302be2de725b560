// One extraction from a disc image: a range of audio sectors read from an ImageSource, shifted
// by the read offset, delivered in chunks. A file has no read errors to correct, so nothing is
// read twice; a sector the source cannot give (or a test's fault filter refuses) comes out as
// silence and is reported as an uncorrected error. Nothing past the range's last sector is ever
// delivered, and the range must lie in the image's checked TOC.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ImageSource.h"
#include "OffsetSectors.h"
#include "SectorRipper.h"
#include "UncorrectedSectors.h"

class ImageRipper : public SectorRipper {
public:
    static constexpr int kChunkSectors = 27;
    static constexpr int kSectorBytes = ImageSource::kSectorBytes;
    static constexpr int kSectorWords = kSectorBytes / 2;
    static constexpr int kSectorFrames = kSectorBytes / 4;

    struct Options {
        int readOffset = 0;  // samples; output sample n is the image's sample n + readOffset
        ReadFaultFilter faultFilter;
    };

    // Reads sectors first .. last of `source`; every one must lie in an audio track of its TOC,
    // which must pass the TOC check. nullptr (and *why) otherwise.
    static std::unique_ptr<ImageRipper> Open(std::unique_ptr<ImageSource> source,
                                             uint32_t firstSector, uint32_t lastSector,
                                             const Options& options, std::string* why);

    bool Continue(uint32_t first, uint32_t last) override;
    int RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) override;
    uint32_t JitterFirst() const override { return errors_.First(); }
    uint32_t JitterLast() const override { return errors_.Last(); }
    int PercentCompleted() const override;
    int PeakValue() const override { return peak_; }
    int JitterErrorCount() const override { return errors_.Runs(); }
    int ChunkCount() const override { return chunkCount_; }

private:
    ImageRipper(std::unique_ptr<ImageSource> source, uint32_t first, uint32_t last,
                const Options& options);

    bool PlanReading(std::string* why);
    // Image sector `raw` as samples (silence outside the audio run); false when the source failed.
    bool ReadImageSector(int64_t raw, int16_t* out);
    // Reads the sectors from `raw` on into the block; false when the source failed.
    bool FillBlock(int64_t raw);
    long LowLevelRead(int64_t raw, long count, uint8_t* buffer);

    std::unique_ptr<ImageSource> source_;
    Options options_;

    uint32_t first_;
    uint32_t last_;
    uint32_t next_;
    int64_t offsetSectors_ = 0;
    int offsetFrames_ = 0;
    int64_t regionFirst_ = 0;  // the audio run around the range: the sectors read
    int64_t regionLast_ = -1;
    OffsetSectors sectors_;

    std::vector<uint8_t> block_;  // image sectors blockFirst_ .. blockFirst_ + blockCount_ - 1
    int64_t blockFirst_ = 0;
    long blockCount_ = 0;

    UncorrectedSectors errors_;  // output sectors with uncorrected problems, not yet reported
    int peak_ = 0;
    int chunkCount_ = 0;
};
