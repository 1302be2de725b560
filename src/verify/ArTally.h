// How the tracks of a rip or a check fared in AccurateRip: a count per verdict, and the range of
// confidence among the accurate tracks, as the summaries show them.
#pragma once

#include "AccurateRipMatch.h"

struct ArTally {
    int accurate = 0;
    int notAccurate = 0;
    int notInDatabase = 0;
    int lookupFailed = 0;
    int minConfidence = 0;  // among the accurate tracks; 0 when there is none
    int maxConfidence = 0;

    void Add(const ArVerdict& verdict);
};
