#include "ImageRipper.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "CdRipLibrary.h"
#include "TocCheck.h"

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Index of the TOC track holding `lba`; the sectors before the first track count to it.
int TrackIndexAt(const std::vector<CdRipTocEntry>& toc, uint32_t lba) {
    int index = 0;
    for (int i = 0; i + 1 < static_cast<int>(toc.size()); ++i) {
        if (toc[static_cast<size_t>(i)].startSector <= lba)
            index = i;
    }
    return index;
}

bool IsAudio(const CdRipTocEntry& entry) {
    return (entry.flags & TocFlags::kDataTrack) == 0;
}

}  // namespace

std::unique_ptr<ImageRipper> ImageRipper::Open(std::unique_ptr<ImageSource> source,
                                               uint32_t firstSector, uint32_t lastSector,
                                               const Options& options, std::string* why) {
    std::unique_ptr<ImageRipper> ripper(
        new ImageRipper(std::move(source), firstSector, lastSector, options));
    if (!ripper->PlanReading(why))
        return nullptr;
    return ripper;
}

ImageRipper::ImageRipper(std::unique_ptr<ImageSource> source, uint32_t first, uint32_t last,
                         const Options& options)
    : source_(std::move(source)), options_(options), first_(first), last_(last), next_(first) {}

bool ImageRipper::PlanReading(std::string* why) {
    const std::vector<CdRipTocEntry>& toc = source_->Toc();
    if (CheckToc(toc)) {
        *why = "the image's TOC fails its check";
        return false;
    }
    if (first_ > last_) {
        *why = "empty sector range";
        return false;
    }
    if (last_ >= toc.back().startSector) {
        *why = "sector range outside the disc";
        return false;
    }
    const int from = TrackIndexAt(toc, first_);
    const int to = TrackIndexAt(toc, last_);
    for (int t = from; t <= to; ++t) {
        if (!IsAudio(toc[static_cast<size_t>(t)])) {
            *why = "sector range reaches into a data track";
            return false;
        }
    }
    int runFirst = from;
    while (runFirst > 0 && IsAudio(toc[static_cast<size_t>(runFirst) - 1]))
        --runFirst;
    int runLast = to;
    while (runLast + 2 < static_cast<int>(toc.size()) &&
           IsAudio(toc[static_cast<size_t>(runLast) + 1]))
        ++runLast;
    regionFirst_ = runFirst == 0 ? 0 : toc[static_cast<size_t>(runFirst)].startSector;
    regionLast_ = int64_t{toc[static_cast<size_t>(runLast) + 1].startSector} - 1;

    offsetSectors_ = FloorDiv(options_.readOffset, kSectorFrames);
    offsetFrames_ = static_cast<int>(options_.readOffset - offsetSectors_ * kSectorFrames);
    sectors_.Start(first_ + offsetSectors_, static_cast<size_t>(offsetFrames_) * 2);
    return true;
}

bool ImageRipper::Continue(uint32_t first, uint32_t last) {
    if (next_ <= last_ || first != last_ + 1 || last < first ||
        static_cast<int64_t>(last) > regionLast_)
        return false;
    first_ = first;
    last_ = last;
    next_ = first;
    peak_ = 0;
    errors_.ResetCount();
    chunkCount_ = 0;
    return true;
}

int ImageRipper::RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) {
    *bytes = 0;
    if (next_ > last_)  // damaged runs not yet reported come before the end, one per call
        return errors_.TakeRun(last_) ? CdRip::kJitterError : CdRip::kRangeFinished;
    int sectors = 0;
    int16_t sector[kSectorWords];
    // Never past the range's last sector, whatever the source gives.
    while (sectors < kChunkSectors && next_ <= last_) {
        if (abort != nullptr && abort->load() != 0)
            break;
        if (!sectors_.Next(sector,
                           [this](int64_t raw, int16_t* out) { return ReadImageSector(raw, out); }))
            return CdRip::kReadError;
        for (int16_t s : sector)
            peak_ = std::max(peak_, std::abs(static_cast<int>(s)));
        std::memcpy(buffer + static_cast<size_t>(sectors) * kSectorBytes, sector, kSectorBytes);
        *bytes = ++sectors * kSectorBytes;
        ++next_;
    }
    if (sectors == 0)
        return CdRip::kChunkRead;
    ++chunkCount_;
    return errors_.TakeRun(next_ - 1) ? CdRip::kJitterError : CdRip::kChunkRead;
}

int ImageRipper::PercentCompleted() const {
    const uint64_t total = uint64_t{last_} - first_ + 1;
    return static_cast<int>((uint64_t{next_} - first_) * 100 / total);
}

bool ImageRipper::ReadImageSector(int64_t raw, int16_t* out) {
    std::memset(out, 0, kSectorBytes);
    if (raw < regionFirst_ || raw > regionLast_)
        return true;
    if (raw < blockFirst_ || raw >= blockFirst_ + blockCount_) {
        if (!FillBlock(raw))
            return false;
        if (blockCount_ == 0) {  // the sector cannot be read: silence, reported
            errors_.MarkSource(raw, raw, offsetSectors_, offsetFrames_, first_);
            blockFirst_ = 0;
            return true;
        }
    }
    std::memcpy(out, block_.data() + static_cast<size_t>(raw - blockFirst_) * kSectorBytes,
                kSectorBytes);
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < kSectorWords; ++i)
            out[i] = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(out[i])));
    }
    return true;
}

bool ImageRipper::FillBlock(int64_t raw) {
    const long want = static_cast<long>(std::min<int64_t>(kChunkSectors, regionLast_ - raw + 1));
    block_.resize(static_cast<size_t>(want) * kSectorBytes);
    blockFirst_ = raw;
    blockCount_ = LowLevelRead(raw, want, block_.data());
    // A block that fails as a whole may hold one bad sector: the sector alone decides.
    if (blockCount_ == 0 && want > 1)
        blockCount_ = LowLevelRead(raw, 1, block_.data());
    if (blockCount_ < 0) {
        blockCount_ = 0;
        return false;
    }
    return true;
}

long ImageRipper::LowLevelRead(int64_t raw, long count, uint8_t* buffer) {
    if (options_.faultFilter)
        count = std::clamp(options_.faultFilter(static_cast<uint32_t>(raw), count), 0L, count);
    if (count == 0)
        return 0;
    return source_->ReadSectors(static_cast<uint32_t>(raw), count, buffer);
}
