// The window that says a rip in the window has ended: how many tracks are ok, damaged or failed,
// what AccurateRip said of them, how long the rip took and how fast it was (times real time),
// and where the files and the log are, with "打开文件夹" and "查看日志" opening them through the
// desktop (or showing their paths to copy when it cannot). A check of a rip that exists ends in
// the same window: the tracks checked, the offset most of them share, and the verification log
// or why there is none.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "AccurateRipMatch.h"
#include "CopyDlg.h"
#include "OffsetMatch.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What one track of a job came to.
struct RipTrackResult {
    TrackOutcome outcome = TrackOutcome::kSkipped;
    std::optional<ArVerdict> accurateRip;
    int seconds = 0;   // the track's length
    std::string path;  // the file written; "" when none
};

// How a job ended, as the summary's title says it.
enum class RipEnd { kFinished, kStopped, kFailed };

// What the summary sums up: a rip of the disc, or a check of a rip that exists (where `ok`
// counts the tracks checked and `failed` the one whose read failed).
enum class SummaryOf { kRip, kCheck };

struct RipSummary {
    SummaryOf of = SummaryOf::kRip;
    int ok = 0;
    int damaged = 0;
    int failed = 0;
    int notRipped = 0;       // stopped before them, or their files existed
    int cut = 0;             // of those, the ones the job ended before (stopped or never started)
    bool stopAsked = false;  // the person (or a stop signal) asked the job to stop
    int accurate = 0;
    int minConfidence = 0;  // the lowest confidence among the accurate tracks
    int maxConfidence = 0;
    int notInDatabase = 0;
    int mismatch = 0;
    int lookupFailed = 0;
    unsigned elapsedSeconds = 0;
    int audioSeconds = 0;            // of the tracks read (ok or damaged)
    std::string folder;              // the folder holding the files written; "" when none
    std::string logPath;             // the rip log, else the status log; "" when none
    std::string details;             // the damaged and failed tracks' reasons and each verdict
    std::string accurateRipFailure;  // why the lookup failed, one line; "" when it did not
    std::optional<SharedOffset> sharedOffset;  // a check: the offset most accurate tracks share
    std::string logNote;  // a check: why no verification log was written; "" when it was

    bool AccurateRipAsked() const { return accurate + notInDatabase + mismatch + lookupFailed > 0; }
    // Audio seconds per second taken; 0 when nothing was read or no time passed.
    double Speed() const;
    // Failed when a track failed; stopped when a stop left tracks unripped; else finished.
    RipEnd End() const;
};

// The counts and the folder from the tracks' results.
RipSummary SummarizeTracks(const std::vector<RipTrackResult>& tracks, unsigned elapsedSeconds);
// The whole summary of an ended job.
RipSummary SummarizeJob(const CRipJob& job, unsigned elapsedSeconds);

class CRipSummaryDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRipSummaryDlg(RipSummary summary, QWidget* parent = nullptr);

    // The lines as shown (tests read them).
    QString TracksText() const;
    QString AccurateRipText() const;
    QString TimeText() const;
    QString LogText() const;
    QPushButton* OpenFolderButton() const { return openFolder_; }
    QPushButton* ViewLogButton() const { return viewLog_; }

private:
    void OpenPath(const std::string& path);

    RipSummary summary_;
    QLabel* tracks_;
    QLabel* accurateRip_;
    QLabel* time_;
    QWidget* log_ = nullptr;  // a check's verification log, or why there is none
    QPlainTextEdit* details_;
    QPushButton* openFolder_;
    QPushButton* viewLog_;
};
