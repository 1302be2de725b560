// The window that checks a rip that exists against AccurateRip: the rip's tracks in a list of
// their own (the main list keeps the disc in the drive, with its titles, checks and output
// names), each row filled with its copy CRC and AccurateRip result as the worker finishes it, a
// progress bar, the lookup's failure said once, and Cancel (Esc too) that stops the read within a
// block. At the end the verification log is written beside the rip, the window closes and the
// rip summary window says what came of it. The main window is blocked meanwhile.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "ExistingRipCheck.h"
#include "RipSummaryDlg.h"
#include "VerifyLog.h"

class CElidedLabel;
class DialogProvider;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The command "校验已有抓轨...": asks for a cue sheet, a FLAC file or a folder, opens it (a rip
// that cannot be checked is said in a message box with its cause) and starts the window over
// `parent`. `dialogs` may be null (the standard chooser then asks).
void VerifyExistingRip(QWidget* parent, DialogProvider* dialogs);

// The rip summary of a check: tracks checked, not reached and the one whose read failed; the
// AccurateRip counts, the offset most tracks share, the rip's folder, the verification log or why
// there is none, and each track's result in the details.
RipSummary SummarizeCheck(const ExistingRipCheck& check, CheckRun end, const VerifyLogResult& log,
                          unsigned elapsedSeconds);

class CVerifyDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { kNumber, kCrc, kAccurateRip, kRipLog };

    CVerifyDialog(std::unique_ptr<ExistingRipCheck> check, QWidget* parent);
    // Stops and joins a worker that is still running.
    ~CVerifyDialog() override;

    // Shows the window (window-modal) and starts the worker. The window deletes itself at the
    // end and leaves the summary window open over its parent.
    void Start();
    // Cancel: asks the worker to stop; the window ends once it has. UI thread.
    void Cancel();

    // For tests: called on the worker after each track's row was posted, before the read goes
    // on; a test holds the worker here to look at the window half way.
    void SetTrackGate(std::function<void(const CheckedTrack&)> gate) { gate_ = std::move(gate); }

    // The window as last drawn (tests read it).
    QString TrackCell(int row, int column) const;
    int Percent() const;
    QString LookupFailureText() const;
    QPushButton* CancelButton() const { return cancelButton_; }

signals:
    // The check is over and the summary window is open (`summary`, owned by the parent).
    void checkEnded(CRipSummaryDlg* summary);

protected:
    void reject() override;  // Esc and the close box cancel
    void closeEvent(QCloseEvent* event) override;

private:
    void Work();
    void ShowTrack(const CheckedTrack& track);
    void UpdateProgress();
    void Finish(CheckRun end, const VerifyLogResult& log);

    std::unique_ptr<ExistingRipCheck> check_;
    std::function<void(const CheckedTrack&)> gate_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    QElapsedTimer clock_;
    bool finishing_ = false;

    CElidedLabel* path_ = nullptr;
    QLabel* ids_ = nullptr;
    QLabel* tocNote_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTreeWidget* tracks_ = nullptr;
    QLabel* lookupFailure_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
