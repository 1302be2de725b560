#include "TimeEstimate.h"

#include <ctime>

uint32_t CTimeEstimate::Now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    return static_cast<uint32_t>(ms);
}

void CTimeEstimate::Reset(uint32_t nowTick) {
    startTick_ = nowTick;
    elapsed_ = estimated_ = remaining_ = lastPercent_ = 0;
}

void CTimeEstimate::Update(int percent, uint32_t nowTick) {
    elapsed_ = (nowTick - startTick_) / 1000;  // unsigned: a wrapped counter still subtracts right
    const uint32_t p = static_cast<uint32_t>(percent);
    if (percent != 0 && p - lastPercent_ >= 3) {
        const double estimate = static_cast<double>(elapsed_) * 100.0 / percent;
        estimated_ = estimate > 0 ? static_cast<uint32_t>(estimate) : 0;
        lastPercent_ = p;
    }
    remaining_ = estimated_ > elapsed_ ? estimated_ - elapsed_ : 0;
}
