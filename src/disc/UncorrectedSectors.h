// The output sectors of a range that were not read correctly, for both rippers: marked as the
// source's sectors fail, and reported as runs of consecutive sectors (jitter errors).
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>

class UncorrectedSectors {
public:
    // Source sectors first .. last were not read correctly: marks the output sectors they feed
    // from `rangeFirst` on. A source sector feeds the output sector it shifts to and, with a
    // partial-sector offset, the one before. Sectors beyond the range are kept for a range that
    // continues it.
    void MarkSource(int64_t first, int64_t last, int64_t offsetSectors, int offsetFrames,
                    int64_t rangeFirst) {
        const int64_t from = first - offsetSectors - (offsetFrames != 0 ? 1 : 0);
        const int64_t to = last - offsetSectors;
        for (int64_t s = std::max<int64_t>(from, rangeFirst); s <= to; ++s)
            marked_.insert(s);
    }

    // Takes the first run of marked sectors when it starts at or before `last`; First and Last
    // then give it. False when there is none.
    bool TakeRun(uint32_t last) {
        if (marked_.empty() || *marked_.begin() > last)
            return false;
        auto it = marked_.begin();
        int64_t runLast = *it;
        for (++it; it != marked_.end() && *it == runLast + 1 && *it <= last; ++it)
            runLast = *it;
        first_ = static_cast<uint32_t>(*marked_.begin());
        last_ = static_cast<uint32_t>(runLast);
        marked_.erase(marked_.begin(), it);
        ++runs_;
        return true;
    }

    uint32_t First() const { return first_; }
    uint32_t Last() const { return last_; }
    // The runs taken since ResetCount.
    int Runs() const { return runs_; }
    void ResetCount() { runs_ = 0; }

private:
    std::set<int64_t> marked_;
    uint32_t first_ = 0;
    uint32_t last_ = 0;
    int runs_ = 0;
};
