// Elapsed, estimated and remaining time of a rip step, estimated from its percentage. The estimate
// is recomputed only when the step has advanced by at least three points since the last one, so
// the figures do not jitter with every chunk.
#pragma once

#include <cstdint>

class CTimeEstimate {
public:
    // Milliseconds of a monotonic tick counter; wraps like a 32-bit counter.
    static uint32_t Now();

    void Reset() { Reset(Now()); }
    void Reset(uint32_t nowTick);
    void Update(int percent) { Update(percent, Now()); }
    void Update(int percent, uint32_t nowTick);

    uint32_t ElapsedSeconds() const { return elapsed_; }
    uint32_t EstimatedSeconds() const { return estimated_; }
    uint32_t RemainingSeconds() const { return remaining_; }

private:
    uint32_t startTick_ = Now();
    uint32_t elapsed_ = 0;
    uint32_t estimated_ = 0;
    uint32_t remaining_ = 0;
    uint32_t lastPercent_ = 0;
};
