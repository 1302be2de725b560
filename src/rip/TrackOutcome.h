// How a track of a rip job ended: one table gives each outcome its key (the summary line and
// `"status"` in --json), its text in the window and whether its file was written by the job.
#pragma once

#include <string>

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
// The outcome as the window shows it ("完成", ...); "" for a track that never started.
std::string TrackOutcomeText(TrackOutcome outcome);
// Whether the job wrote the track's file (ok or damaged).
bool TrackWritten(TrackOutcome outcome);
