#include "CopyDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "DebugLog.h"
#include "DialogProvider.h"
#include "ElidedLabel.h"
#include "RipSummaryDlg.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

constexpr int kDisplayMilliseconds = 800;
constexpr int kWaitPollMilliseconds = 50;

QProgressBar* MakeBar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(14);
    return bar;
}

}  // namespace

std::string RipSummaryText(const CRipJob& job) {
    std::string problems;
    std::string verdicts;
    bool damaged = false;
    int verified = 0;
    int accurate = 0;
    for (int i = 0; i < job.TrackCount(); ++i) {
        const std::string track = Tr("CopyDialog", "音轨 ") +
                                  std::to_string(job.Tracks().GetTrackNumber(i)) + " (" +
                                  job.Tracks().GetTitle(i) + ")";
        const std::vector<SectorRange> damage = job.DamagedSectors(i);
        damaged = damaged || job.Outcome(i) == TrackOutcome::kDamaged;
        if (job.Outcome(i) == TrackOutcome::kDamaged && !damage.empty())
            problems += track + ": " + std::to_string(SectorCount(damage)) +
                        Tr("CopyDialog", " 个扇区未能正确读取 (") + SectorRangesText(damage) +
                        ")\n";
        else if (job.Outcome(i) == TrackOutcome::kDamaged)
            problems += track + ": " + job.ErrorText(i) + "\n";  // the two reads differ
        else if (job.Outcome(i) == TrackOutcome::kFailed)
            problems += track + Tr("CopyDialog", ": 失败 ") + job.ErrorText(i) + "\n";
        // A failed lookup is said once, beside the counts, not once per track.
        const std::optional<ArVerdict> verdict = job.AccurateRip(i);
        if (verdict && verdict->result != ArResult::kLookupFailed) {
            ++verified;
            accurate += verdict->result == ArResult::kAccurate ? 1 : 0;
            verdicts += track + ": " + ArVerdictText(*verdict) + "\n";
        }
    }
    // Without damage or a database answer there is nothing to say: a failure has had its own
    // message already.
    if (!damaged && verified == 0)
        return {};
    std::string text;
    if (damaged)
        text = Tr("CopyDialog", "抓取结束，以下音轨有问题：\n") + problems +
               Tr("CopyDialog", "\n状态日志: ") + job.StatusLogPath();
    if (verified > 0) {
        if (!text.empty())
            text += "\n\n";
        text += "AccurateRip: " + std::to_string(verified) + Tr("CopyDialog", " 首音轨中 ") +
                std::to_string(accurate) + Tr("CopyDialog", " 首准确\n") + verdicts;
    }
    if (!job.RipLogPath().empty())
        text += Tr("CopyDialog", "\n抓取日志: ") + job.RipLogPath();
    return text;
}

CCopyDialog::CCopyDialog(CdRipLibrary& cd, QWidget* mainWindow)
    : QDialog(nullptr), job_(std::make_unique<CRipJob>(cd)), mainWindow_(mainWindow) {
    // No widget parent: the main window is disabled while the job runs, and a child would be
    // disabled with it. The window system still keeps the dialog above the main window.
    setObjectName(QStringLiteral("copyDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(InitialRipCaption()));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    statusText_ = new QLabel(tr("正在写入到:"), this);
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setTextFormat(Qt::PlainText);
    fileText_ = new CElidedLabel(this);
    fileText_->setObjectName(QStringLiteral("fileText"));
    stepBar_ = MakeBar(this, "stepProgress");
    auto* overallLabel = new QLabel(tr("总体进度"), this);
    overallBar_ = MakeBar(this, "overallProgress");
    timeText_ = new QLabel(this);
    timeText_->setObjectName(QStringLiteral("timeText"));
    timeText_->setAlignment(Qt::AlignCenter);
    timeText_->setTextFormat(Qt::PlainText);
    encoderText_ = new QLabel(this);
    encoderText_->setObjectName(QStringLiteral("encoderText"));
    encoderText_->setTextFormat(Qt::PlainText);
    encoderText_->hide();
    trackList_ = new QTreeWidget(this);
    trackList_->setObjectName(QStringLiteral("trackList"));
    trackList_->setHeaderLabels({tr("音轨"), tr("标题"), tr("状态"), tr("AccurateRip")});
    trackList_->setRootIsDecorated(false);
    trackList_->setSelectionMode(QAbstractItemView::NoSelection);
    trackList_->setFocusPolicy(Qt::NoFocus);
    accurateRipFailure_ = new QLabel(this);
    accurateRipFailure_->setObjectName(QStringLiteral("accurateRipFailure"));
    accurateRipFailure_->setTextFormat(Qt::PlainText);
    accurateRipFailure_->setWordWrap(true);
    accurateRipFailure_->hide();
    stopButton_ = new QPushButton(tr("停止"), this);
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->setDefault(true);
    connect(stopButton_, &QPushButton::clicked, this, &CCopyDialog::OnCancel);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(stopButton_);
    buttonRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(6);
    layout->addWidget(statusText_);
    layout->addWidget(fileText_);
    layout->addWidget(stepBar_);
    layout->addSpacing(4);
    layout->addWidget(overallLabel);
    layout->addWidget(overallBar_);
    layout->addWidget(timeText_);
    layout->addWidget(encoderText_);
    layout->addSpacing(4);
    layout->addWidget(trackList_);
    layout->addWidget(accurateRipFailure_);
    layout->addSpacing(4);
    layout->addLayout(buttonRow);
    setMinimumWidth(480);

    timer_ = new QTimer(this);
    timer_->setInterval(kDisplayMilliseconds);
    connect(timer_, &QTimer::timeout, this, &CCopyDialog::UpdateDisplay);
    waitTimer_ = new QTimer(this);
    waitTimer_->setInterval(kWaitPollMilliseconds);
    connect(waitTimer_, &QTimer::timeout, this, &CCopyDialog::WaitForWorker);

    // The worker asks for a display update and reports its end through the event queue; both
    // are dropped if the window is already gone (the job, and with it the worker, goes first).
    job_->onStatusChanged = [this](int, int) {
        QMetaObject::invokeMethod(this, &CCopyDialog::UpdateDisplay, Qt::QueuedConnection);
    };
    job_->onTrackFinished = [this](int index, TrackOutcome) {
        QMetaObject::invokeMethod(
            this, [this, index] { ShowTrackResult(index); }, Qt::QueuedConnection);
    };
    job_->onTrackVerified = [this](int index) {
        QMetaObject::invokeMethod(
            this, [this, index] { ShowTrackResult(index); }, Qt::QueuedConnection);
    };
    job_->onWorkerFinished = [this] {
        QMetaObject::invokeMethod(this, &CCopyDialog::OnCancel, Qt::QueuedConnection);
    };
}

CCopyDialog::~CCopyDialog() {
    job_.reset();  // joins a worker that is still running
    QTRACE_BARE(Debug().copyDlg, "!!%11s %4d: ", "CopyDlg", __LINE__);
    QTRACE_BARE(Debug().copyDlg, "CCopyDialog::PostNcDestroy");
}

bool CCopyDialog::StartJob() {
    if (mainWindow_) {
        winId();
        if (QWindow* window = windowHandle())
            window->setTransientParent(mainWindow_->window()->windowHandle());
    }
    FillTrackList();
    adjustSize();
    if (mainWindow_) {
        const QRect owner = mainWindow_->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    show();
    repaint();
    if (!job_->Start()) {
        Finish();
        return false;
    }
    ripClock_.start();
    timer_->start();
    return true;
}

void CCopyDialog::UpdateDisplay() {
    if (finishing_)
        return;
    Render(job_->UpdateDisplay());
}

void CCopyDialog::Render(const RipDisplay& display) {
    setWindowTitle(QString::fromStdString(display.caption));
    statusText_->setText(QString::fromStdString(display.statusText));
    fileText_->setText(QString::fromStdString(display.fileText));
    stepBar_->setValue(display.stepPercent);
    overallBar_->setValue(display.overallPercent);
    timeText_->setText(QString::fromStdString(display.timeText));
    QStringList encoders;
    for (const std::string& line : display.encoderLines)
        encoders << QString::fromStdString(line);
    encoderText_->setText(encoders.join(QLatin1Char('\n')));
    encoderText_->setVisible(!encoders.isEmpty());
    for (size_t i = 0; i < display.tracks.size(); ++i) {
        if (QTreeWidgetItem* item = trackList_->topLevelItem(static_cast<int>(i)))
            item->setText(kTrackStatus,
                          QString::fromStdString(TrackProgressText(display.tracks[i])));
    }
    trackList_->resizeColumnToContents(kTrackStatus);
}

void CCopyDialog::FillTrackList() {
    const TrackRecordList& tracks = job_->Tracks();
    for (int i = 0; i < tracks.Count(); ++i) {
        auto* item = new QTreeWidgetItem(trackList_);
        item->setText(kTrackNumber, QString::number(tracks.GetTrackNumber(i)));
        item->setText(kTrackTitle, QString::fromStdString(tracks.GetTitle(i)));
        item->setText(kTrackStatus, QString::fromStdString(TrackProgressText({})));
    }
    for (int column = 0; column < trackList_->columnCount(); ++column)
        trackList_->resizeColumnToContents(column);
    // Room for up to eight rows; more scroll.
    const int rows = std::min(tracks.Count(), 8);
    trackList_->setMinimumHeight(trackList_->header()->sizeHint().height() +
                                 rows * trackList_->sizeHintForRow(0) +
                                 2 * trackList_->frameWidth());
}

void CCopyDialog::ShowTrackResult(int index) {
    QTreeWidgetItem* item = trackList_->topLevelItem(index);
    if (item == nullptr)
        return;
    item->setText(kTrackStatus, QString::fromStdString(TrackOutcomeText(job_->Outcome(index))));
    if (const std::optional<ArVerdict> verdict = job_->AccurateRip(index)) {
        const QString text = QString::fromStdString(ArVerdictText(*verdict));
        item->setText(kTrackAccurateRip, text);
        item->setToolTip(kTrackAccurateRip, text);
    }
    if (const std::string failure = job_->AccurateRipFailure(); !failure.empty()) {
        accurateRipFailure_->setText(QStringLiteral("AccurateRip: ") +
                                     QString::fromStdString(failure));
        accurateRipFailure_->show();
    }
    trackList_->resizeColumnToContents(kTrackStatus);
    trackList_->resizeColumnToContents(kTrackAccurateRip);
    UpdateDisplay();  // the counts and encoders that changed with it
}

void CCopyDialog::OnCancel() {
    if (finishing_)
        return;
    // While the stop question is open the window stays; the answer finishes what is due.
    if (job_->Finished()) {  // the job ended by itself: nothing is being stopped
        if (!asking_)
            Finish();
        return;
    }
    job_->RequestStop();
    if (!stopping_) {
        stopping_ = true;
        stopButton_->setEnabled(false);
        stopButton_->setText(tr("正在停止..."));
    }
    // The worker finishes its current track first; the event loop keeps running meanwhile.
    if (job_->Finished() && !asking_)
        Finish();
    else if (!waitTimer_->isActive())
        waitTimer_->start();
}

bool CCopyDialog::ConfirmStop() {
    if (finishing_ || asking_)
        return false;
    if (stopping_ || job_->Finished())
        return true;  // nothing left to ask about
    // The worker may end while the question is open; the window waits for the answer.
    asking_ = true;
    // A stop that came meanwhile (a stop signal closes the question) is the answer too.
    const bool stop =
        (dialogs_ ? dialogs_->ConfirmStopRip(this) : DialogProvider().ConfirmStopRip(this)) ||
        stopping_;
    asking_ = false;
    if (!stop && job_->Finished())
        OnCancel();  // it ended meanwhile: the window goes as it would have
    return stop;
}

void CCopyDialog::AskToStop() {
    if (ConfirmStop())
        OnCancel();
}

void CCopyDialog::WaitForWorker() {
    if (job_->Finished() && !asking_)
        Finish();
}

void CCopyDialog::Finish() {
    if (finishing_)
        return;
    finishing_ = true;
    waitTimer_->stop();
    timer_->stop();
    Render(job_->Cancel());
    QApplication::beep();
    QApplication::beep();
    // A job that never started has nothing to sum up.
    CRipSummaryDlg* summary = nullptr;
    if (ripClock_.isValid() && summaryShown_) {
        RipSummary summed =
            SummarizeJob(*job_, static_cast<unsigned>((ripClock_.elapsed() + 500) / 1000));
        summed.stopAsked = stopping_;
        summary = new CRipSummaryDlg(std::move(summed), mainWindow_);
        summary->setAttribute(Qt::WA_DeleteOnClose);
    }
    emit jobEnded();
    // Closes without a close event (which would ask to stop once more) and deletes the window.
    done(QDialog::Rejected);
    if (mainWindow_) {
        mainWindow_->setEnabled(true);
        mainWindow_->activateWindow();
        mainWindow_->raise();
    }
    if (summary)
        summary->show();
}

void CCopyDialog::closeEvent(QCloseEvent* event) {
    // The window goes only once the worker has finished (Finish closes it).
    event->ignore();
    AskToStop();
}

void CCopyDialog::reject() {
    AskToStop();
}

QString CCopyDialog::StatusText() const {
    return statusText_->text();
}
QString CCopyDialog::FileText() const {
    return fileText_->text();
}
QString CCopyDialog::TimeText() const {
    return timeText_->text();
}
int CCopyDialog::StepPercent() const {
    return stepBar_->value();
}
int CCopyDialog::OverallPercent() const {
    return overallBar_->value();
}
QString CCopyDialog::TrackCell(int row, int column) const {
    const QTreeWidgetItem* item = trackList_->topLevelItem(row);
    return item != nullptr ? item->text(column) : QString();
}
QString CCopyDialog::EncoderText() const {
    return encoderText_->text();
}
