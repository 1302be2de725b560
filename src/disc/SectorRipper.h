// One extraction in progress, whatever reads it: a drive through libcdio-paranoia (CdioRipper)
// or a disc image through our own reader (ImageRipper). CdioRipLibrary drives it between
// OpenRipper and CloseRipper, on one thread at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class SectorRipper {
public:
    // How many sectors from `firstSector` a low-level read of `sectors` sectors may return;
    // fewer gives a short read, 0 a failed one. Lets tests damage a disc image.
    using ReadFaultFilter = std::function<long(uint32_t firstSector, long sectors)>;

    virtual ~SectorRipper() = default;

    // Takes first .. last as the new range when it starts right after the range delivered and
    // the read can go on where it is. False otherwise.
    virtual bool Continue(uint32_t first, uint32_t last) = 0;
    // See CdRipLibrary::RipChunk.
    virtual int RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) = 0;

    virtual uint32_t JitterFirst() const = 0;
    virtual uint32_t JitterLast() const = 0;
    virtual int PercentCompleted() const = 0;
    virtual int PeakValue() const = 0;
    virtual int JitterErrorCount() const = 0;
    virtual int ChunkCount() const = 0;
};
