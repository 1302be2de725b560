// The dialog that runs one remote CDDB exchange on a worker thread and shows its progress: a
// 200 ms timer copies the exchange's status caption and text into the dialog while it runs. A
// successful exchange closes the dialog by itself; after a failure the dialog stays open with the
// messages until the person closes it. While the work runs the dialog cannot be closed (OK is
// disabled and Escape and the window's close button are refused), so the work never outlives it.
#pragma once

#include <QDialog>
#include <functional>

#include "RemoteQueryTask.h"

class DiscInfo;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class CRemoteQueryDlg : public QDialog {
    Q_OBJECT
public:
    // `work` answers non-zero for success; it runs on the worker thread once the dialog shows.
    explicit CRemoteQueryDlg(std::function<int()> work, QWidget* parent = nullptr);
    // The work run on `disc`.
    CRemoteQueryDlg(const std::function<int(DiscInfo&)>& work, DiscInfo& disc,
                    QWidget* parent = nullptr);
    ~CRemoteQueryDlg() override;

    static constexpr int kTimerPeriodMs = 200;

    bool WorkRunning() const;
    // The work's answer; 0 until it has ended.
    int Result() const { return task_.Result(); }
    QString StatusText() const;
    QString StatusCaption() const;
    QPushButton* OkButton() const { return ok_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnTimer();
    void ShowText(const std::string& text);

    std::function<int()> work_;
    RemoteQueryTask task_;
    bool started_ = false;
    bool arrowCursor_ = false;
    QTimer* timer_;
    QPlainTextEdit* text_;  // 1014
    QLabel* caption_;       // 1032, hidden
    QPushButton* ok_;       // 1
};

// Makes the remote look-ups of the disc model (the view's command and the automatic look-up
// after a disc is read) run through this dialog.
void InstallRemoteQueryDialog();
