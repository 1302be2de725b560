#include "FaultyCdRipLibrary.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int kSectorBytes = CdioRipper::kSectorBytes;

// How many of `sectors` sectors from `first` a read gets before reaching a damaged one.
long ReadableRun(const std::vector<uint32_t>& damaged, uint32_t first, long sectors) {
    long readable = sectors;
    for (uint32_t d : damaged) {
        if (d >= first && d < first + static_cast<uint64_t>(sectors))
            readable = std::min(readable, static_cast<long>(d - first));
    }
    return readable;
}

}  // namespace

FaultyCdRipLibrary::~FaultyCdRipLibrary() {
    real_.SetReadFaultFilter(nullptr);
}

std::string FaultyCdRipLibrary::Describe() const {
    std::string text;
    auto sectors = [](const std::vector<uint32_t>& list) {
        std::string s;
        for (uint32_t v : list)
            s += " " + std::to_string(v);
        return s;
    };
    if (faults.notReadyQueries > 0)
        text += "not ready for the first " + std::to_string(faults.notReadyQueries) + " queries\n";
    if (faults.failOpenRipper)
        text += "OpenRipper fails\n";
    for (const SectorRange& r : faults.jitterRanges)
        text += "jitter error reported for sectors " + std::to_string(r.first) + " to " +
                std::to_string(r.last) + "\n";
    if (!faults.readErrorSectors.empty())
        text += "read error at sectors" + sectors(faults.readErrorSectors) + "\n";
    if (!faults.damagedSectors.empty())
        text += "unreadable image sectors" + sectors(faults.damagedSectors) + "\n";
    if (faults.chunkDelay.count() > 0)
        text += "each chunk delayed " + std::to_string(faults.chunkDelay.count()) + " ms\n";
    if (!faults.driveModel.empty())
        text += "reports drive " + faults.driveVendor + " " + faults.driveModel + "\n";
    return text;
}

bool FaultyCdRipLibrary::GetDriveModel(std::string* vendor, std::string* model) {
    if (faults.driveModel.empty())
        return real_.GetDriveModel(vendor, model);
    *vendor = faults.driveVendor;
    *model = faults.driveModel;
    return true;
}

int FaultyCdRipLibrary::IsUnitReady() {
    if (unitReadyQueries_.fetch_add(1) < faults.notReadyQueries)
        return 0;
    return real_.IsUnitReady();
}

void FaultyCdRipLibrary::StartRange(uint32_t firstSector) {
    next_ = firstSector;
    injectedJitter_ = 0;
    lastJitterInjected_ = false;
    jitterReported_.assign(faults.jitterRanges.size(), false);
}

bool FaultyCdRipLibrary::ContinueRipper(int* chunkBytes, uint32_t firstSector,
                                        uint32_t lastSector) {
    if (faults.failOpenRipper || !real_.ContinueRipper(chunkBytes, firstSector, lastSector))
        return false;
    StartRange(firstSector);
    return true;
}

int FaultyCdRipLibrary::OpenRipper(int* chunkBytes, uint32_t firstSector, uint32_t lastSector) {
    StartRange(firstSector);
    if (faults.failOpenRipper) {
        *chunkBytes = CdioRipper::kChunkSectors * kSectorBytes;
        return 1;
    }
    if (faults.damagedSectors.empty()) {
        real_.SetReadFaultFilter(nullptr);
    } else {
        real_.SetReadFaultFilter([damaged = faults.damagedSectors](uint32_t first, long sectors) {
            return ReadableRun(damaged, first, sectors);
        });
    }
    return real_.OpenRipper(chunkBytes, firstSector, lastSector);
}

bool FaultyCdRipLibrary::Delay(const std::atomic<int>* abort) const {
    const auto until = std::chrono::steady_clock::now() + faults.chunkDelay;
    while (std::chrono::steady_clock::now() < until) {
        if (abort != nullptr && abort->load() != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int FaultyCdRipLibrary::RipChunk(uint8_t* buffer, int* bytes, const std::atomic<int>* abort) {
    *bytes = 0;
    if (faults.chunkDelay.count() > 0 && !Delay(abort))
        return CdRip::kChunkRead;
    const int result = real_.RipChunk(buffer, bytes, abort);
    if (result == CdRip::kRangeFinished || result == CdRip::kReadError || *bytes == 0)
        return result;
    const uint32_t first = next_;
    const uint32_t last = first + static_cast<uint32_t>(*bytes / kSectorBytes) - 1;
    next_ = last + 1;

    uint32_t failAt = last + 1;
    for (uint32_t s : faults.readErrorSectors) {
        if (s >= first && s <= last)
            failAt = std::min(failAt, s);
    }
    if (failAt <= last) {
        *bytes = static_cast<int>(failAt - first) * kSectorBytes;
        return CdRip::kReadError;
    }

    lastJitterInjected_ = false;
    if (result == CdRip::kChunkRead) {
        for (size_t i = 0; i < faults.jitterRanges.size(); ++i) {
            const SectorRange& r = faults.jitterRanges[i];
            if (!jitterReported_[i] && r.first <= last && r.last >= first) {
                jitterReported_[i] = true;
                lastJitterInjected_ = true;
                lastJitter_ = r;
                ++injectedJitter_;
                return CdRip::kJitterError;
            }
        }
    }
    return result;
}

void FaultyCdRipLibrary::GetJitterErrorRange(uint32_t* firstSector, uint32_t* lastSector) {
    if (lastJitterInjected_) {
        *firstSector = lastJitter_.first;
        *lastSector = lastJitter_.last;
    } else {
        real_.GetJitterErrorRange(firstSector, lastSector);
    }
}
