// The output sectors of a read with a read offset, for both rippers: whole sectors are read from
// the source, and each output sector is cut from the samples the offset shifts into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class OffsetSectors {
public:
    static constexpr int kSectorBytes = 2352;
    static constexpr int kSectorWords = kSectorBytes / 2;

    // The first output sector starts `skipWords` samples into source sector `firstRaw`.
    void Start(int64_t firstRaw, size_t skipWords) {
        rawNext_ = firstRaw;
        skipWords_ = skipWords;
        pending_.clear();
        pendingPos_ = 0;
    }
    // The next source sector the output needs.
    int64_t RawNext() const { return rawNext_; }

    // Writes the next output sector to `out`, reading source sectors with `read(raw, samples)`,
    // which is false when the source failed. False when it did.
    template <typename Read>
    bool Next(int16_t* out, Read&& read) {
        while (pending_.size() - pendingPos_ < static_cast<size_t>(kSectorWords)) {
            pending_.erase(pending_.begin(),
                           pending_.begin() + static_cast<std::ptrdiff_t>(pendingPos_));
            pendingPos_ = 0;
            const size_t end = pending_.size();
            pending_.resize(end + kSectorWords);
            if (!read(rawNext_, pending_.data() + end)) {
                pending_.resize(end);
                return false;
            }
            ++rawNext_;
            pendingPos_ += skipWords_;  // only the first sector read holds samples before the range
            skipWords_ = 0;
        }
        std::memcpy(out, pending_.data() + pendingPos_, kSectorBytes);
        pendingPos_ += kSectorWords;
        return true;
    }

private:
    int64_t rawNext_ = 0;           // next source sector the output needs
    std::vector<int16_t> pending_;  // source samples read but not yet delivered
    size_t pendingPos_ = 0;
    size_t skipWords_ = 0;  // words of the first source sector that precede the range
};
