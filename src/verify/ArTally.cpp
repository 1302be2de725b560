#include "ArTally.h"

#include <algorithm>

void ArTally::Add(const ArVerdict& verdict) {
    switch (verdict.result) {
        case ArResult::kAccurate:
            minConfidence =
                accurate == 0 ? verdict.confidence : std::min(minConfidence, verdict.confidence);
            maxConfidence = std::max(maxConfidence, verdict.confidence);
            ++accurate;
            break;
        case ArResult::kNotAccurate:
            ++notAccurate;
            break;
        case ArResult::kNotInDatabase:
            ++notInDatabase;
            break;
        case ArResult::kLookupFailed:
            ++lookupFailed;
            break;
    }
}
