#include "TrackOutcome.h"

const char* TrackOutcomeName(TrackOutcome outcome) {
    switch (outcome) {
        case TrackOutcome::kOk:
            return "ok";
        case TrackOutcome::kDamaged:
            return "damaged";
        case TrackOutcome::kFailed:
            return "failed";
        case TrackOutcome::kAborted:
            return "aborted";
        case TrackOutcome::kExists:
            return "exists";
        case TrackOutcome::kSkipped:
            break;
    }
    return "skipped";
}
