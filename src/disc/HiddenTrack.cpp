#include "HiddenTrack.h"

#include <cstdlib>
#include <vector>

#include "CdRipLibrary.h"

namespace {

bool HoldsSound(const int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (std::abs(static_cast<int>(samples[i])) > kSilenceLevel)
            return true;
    }
    return false;
}

}  // namespace

uint32_t FindHiddenTrack(CdRipLibrary& library, uint32_t firstTrackStart) {
    if (firstTrackStart < kMinHiddenTrackSectors)
        return 0;
    int chunkBytes = 0;
    if (library.OpenRipper(&chunkBytes, 0, firstTrackStart - 1) != 0)
        return 0;
    const std::atomic<int> never{0};
    std::vector<int16_t> buffer(static_cast<size_t>(chunkBytes) / 2 + 1);
    bool sound = false;
    for (;;) {
        int got = 0;
        const int status =
            library.RipChunk(reinterpret_cast<uint8_t*>(buffer.data()), &got, &never);
        if (status == CdRip::kRangeFinished || status == CdRip::kReadError)
            break;
        if (HoldsSound(buffer.data(), static_cast<size_t>(got) / 2)) {
            sound = true;
            break;
        }
    }
    library.CloseRipper();
    return sound ? firstTrackStart : 0;
}
