// How a track of a rip job ended, and its key in the summary and in --json.
#pragma once

enum class TrackOutcome {
    kSkipped,  // never started (the job ended before it)
    kOk,
    kDamaged,  // written, but with sectors the drive could not read correctly
    kFailed,   // a step failed
    kAborted,  // stopped by the person
    kExists,   // its file already existed and was left alone
};

// "ok", "damaged", "failed", "aborted", "skipped", "exists".
const char* TrackOutcomeName(TrackOutcome outcome);
