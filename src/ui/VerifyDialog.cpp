#include "VerifyDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AccurateRipIds.h"
#include "DialogProvider.h"
#include "ElidedLabel.h"
#include "SettingStore.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

constexpr int kShownRows = 10;  // more scroll

QString CrcText(uint32_t crc) {
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

// The rip log column: whether the track's CRC is the one the rip log holds.
QString RipLogText(const CheckedTrack& track) {
    if (!track.loggedCrc)
        return {};
    return track.CrcDiffersFromLog()
               ? CVerifyDialog::tr("不同（日志中为 %1）").arg(CrcText(*track.loggedCrc))
               : CVerifyDialog::tr("相同");
}

// One line of the summary's details per track checked.
std::string TrackLine(const CheckedTrack& track) {
    std::string line = FillArgs(Tr("CVerifyDialog", "音轨 %1：%2，CRC %3"),
                                {std::to_string(track.number), CheckedTrackText(track.accurateRip),
                                 CrcText(track.sums.crc32).toStdString()});
    if (track.CrcDiffersFromLog())
        line += FillArgs(Tr("CVerifyDialog", "，与抓轨日志不同（日志中为 %1）"),
                         {CrcText(*track.loggedCrc).toStdString()});
    return line + "\n";
}

}  // namespace

RipSummary SummarizeCheck(const ExistingRipCheck& check, CheckRun end, const VerifyLogResult& log,
                          unsigned elapsedSeconds) {
    const std::vector<CheckedTrack>& checked = check.Tracks();
    const std::vector<RipAudioTrack> audio = check.Rip().AudioTracks();
    std::vector<RipTrackResult> results;
    std::string details;
    for (size_t i = 0; i < audio.size(); ++i) {
        RipTrackResult result;
        result.seconds = static_cast<int>(audio[i].sectors / 75);
        if (i < checked.size()) {
            result.outcome = TrackOutcome::kOk;
            result.accurateRip = checked[i].accurateRip.verdict;
            details += TrackLine(checked[i]);
        } else if (end == CheckRun::kReadFailed && i == checked.size()) {
            result.outcome = TrackOutcome::kFailed;  // the read broke off in this track
        }
        results.push_back(result);
    }
    RipSummary summary = SummarizeTracks(results, elapsedSeconds);
    if (end == CheckRun::kReadFailed && summary.failed == 0)
        summary.failed = 1;  // a rip with no audio track to read: the check failed all the same
    summary.of = SummaryOf::kCheck;
    summary.stopAsked = end == CheckRun::kCancelled;
    summary.folder = check.Rip().Folder();
    summary.sharedOffset = check.Summary().offset;
    summary.accurateRipFailure = check.LookupFailure();
    if (log.status == VerifyLogWrite::kWritten)
        summary.logPath = log.path;
    else if (end == CheckRun::kFinished)
        summary.logNote = log.message;
    else
        summary.logNote = Tr("CVerifyDialog", "校验没有做完，没有写校验日志");
    if (end == CheckRun::kReadFailed)
        details += check.ReadFailure() + "\n";
    if (!check.Rip().TocNote().empty())
        details += check.Rip().TocNote() + "\n";
    summary.details = details;
    return summary;
}

void VerifyExistingRip(QWidget* parent, DialogProvider* dialogs) {
    const std::string path =
        dialogs ? dialogs->ChooseRipToVerify(parent) : DialogProvider().ChooseRipToVerify(parent);
    if (path.empty())
        return;
    std::string why;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<ExistingRip> rip = ExistingRip::Open(path, &why);
    QApplication::restoreOverrideCursor();
    if (!rip) {
        Notifier().ShowMessage(why, CVerifyDialog::tr("无法校验这份抓轨").toStdString(),
                               MessageIcon::Warning);
        return;
    }
    auto check = std::make_unique<ExistingRipCheck>(
        std::move(rip), ExistingRipCheckSettingsFrom(Settings(), /*offsetSearch=*/true));
    (new CVerifyDialog(std::move(check), parent))->Start();
}

CVerifyDialog::CVerifyDialog(std::unique_ptr<ExistingRipCheck> check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
    setObjectName(QStringLiteral("verifyDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("正在校验：%1").arg(QString::fromStdString(check_->Rip().Name())));

    path_ = new CElidedLabel(this);
    path_->setObjectName(QStringLiteral("ripFolder"));
    path_->setText(QString::fromStdString(check_->Rip().Folder()));
    ids_ = new QLabel(this);
    ids_->setObjectName(QStringLiteral("accurateRipIds"));
    ids_->setTextFormat(Qt::PlainText);
    ids_->setText(QStringLiteral("AccurateRip: ") +
                  QString::fromStdString(AccurateRipIdText(check_->Ids())));
    ids_->setToolTip(QString::fromStdString(check_->Url()));
    ids_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tocNote_ = new QLabel(QString::fromStdString(check_->Rip().TocNote()), this);
    tocNote_->setObjectName(QStringLiteral("tocNote"));
    tocNote_->setTextFormat(Qt::PlainText);
    tocNote_->setWordWrap(true);
    tocNote_->setVisible(!check_->Rip().TocNote().empty());

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("verifyProgress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setAccessibleName(tr("校验进度"));

    tracks_ = new QTreeWidget(this);
    tracks_->setObjectName(QStringLiteral("verifyTracks"));
    tracks_->setHeaderLabels(
        {tr("音轨"), QStringLiteral("CRC"), QStringLiteral("AccurateRip"), tr("抓轨日志")});
    tracks_->setColumnHidden(kRipLog, !check_->Rip().RipLog());
    tracks_->setRootIsDecorated(false);
    tracks_->setSelectionMode(QAbstractItemView::NoSelection);
    tracks_->setFocusPolicy(Qt::NoFocus);
    tracks_->setAccessibleName(tr("各音轨的校验结果"));
    for (const RipAudioTrack& track : check_->Rip().AudioTracks()) {
        auto* item = new QTreeWidgetItem(tracks_);
        item->setText(kNumber, QString::number(track.number));
        item->setTextAlignment(kNumber, Qt::AlignRight | Qt::AlignVCenter);
    }
    tracks_->header()->setStretchLastSection(true);
    for (int column = 0; column < tracks_->columnCount(); ++column)
        tracks_->resizeColumnToContents(column);
    // Room for the widest result before it comes.
    OffsetVerdict widest;
    widest.verdict.result = ArResult::kAccurate;
    widest.verdict.confidence = 999;
    widest.offset = -2940;
    const QString widestText = QString::fromStdString(CheckedTrackText(widest));
    tracks_->setColumnWidth(kAccurateRip,
                            std::max(tracks_->columnWidth(kAccurateRip),
                                     tracks_->fontMetrics().horizontalAdvance(widestText) + 16));
    const int rows = std::min(tracks_->topLevelItemCount(), kShownRows);
    tracks_->setMinimumHeight(tracks_->header()->sizeHint().height() +
                              rows * tracks_->sizeHintForRow(0) + 2 * tracks_->frameWidth());

    lookupFailure_ = new QLabel(this);
    lookupFailure_->setObjectName(QStringLiteral("accurateRipFailure"));
    lookupFailure_->setTextFormat(Qt::PlainText);
    lookupFailure_->setWordWrap(true);
    lookupFailure_->hide();

    cancelButton_ = new QPushButton(tr("取消"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &CVerifyDialog::Cancel);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path_);
    layout->addWidget(ids_);
    layout->addWidget(tocNote_);
    layout->addWidget(progress_);
    layout->addWidget(tracks_, 1);
    layout->addWidget(lookupFailure_);
    layout->addLayout(buttonRow);
    setMinimumWidth(480);

    // Posted from the worker; dropped if the window is gone (the worker is joined first).
    check_->onProgress = [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { progress_->setValue(percent); }, Qt::QueuedConnection);
    };
    check_->onTrack = [this](const CheckedTrack& track) {
        QMetaObject::invokeMethod(
            this, [this, track] { ShowTrack(track); }, Qt::QueuedConnection);
        if (gate_)
            gate_(track);
    };
}

CVerifyDialog::~CVerifyDialog() {
    cancel_.store(true);
    if (worker_.joinable())
        worker_.join();
}

void CVerifyDialog::Start() {
    setWindowModality(Qt::WindowModal);
    adjustSize();
    show();
    clock_.start();
    worker_ = std::thread([this] { Work(); });
}

void CVerifyDialog::Work() {
    const CheckRun end = check_->Run(cancel_);
    VerifyLogResult log;
    if (end == CheckRun::kFinished)
        log = WriteVerifyLog(*check_, "");
    QMetaObject::invokeMethod(
        this, [this, end, log] { Finish(end, log); }, Qt::QueuedConnection);
}

void CVerifyDialog::ShowTrack(const CheckedTrack& track) {
    for (int row = 0; row < tracks_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = tracks_->topLevelItem(row);
        if (item->text(kNumber) != QString::number(track.number))
            continue;
        const QString result = QString::fromStdString(CheckedTrackText(track.accurateRip));
        item->setText(kCrc, CrcText(track.sums.crc32));
        item->setText(kAccurateRip, result);
        item->setToolTip(kAccurateRip, result);
        item->setText(kRipLog, RipLogText(track));
        tracks_->scrollToItem(item);
        break;
    }
    // A failed lookup: its cause once, below the list.
    if (track.accurateRip.verdict.result == ArResult::kLookupFailed && lookupFailure_->isHidden()) {
        lookupFailure_->setText(QStringLiteral("AccurateRip: ") +
                                QString::fromStdString(check_->LookupFailure()));
        lookupFailure_->show();
    }
    tracks_->resizeColumnToContents(kCrc);
    tracks_->resizeColumnToContents(kRipLog);
    UpdateProgress();
}

void CVerifyDialog::UpdateProgress() {
    progress_->setValue(check_->Percent());
}

void CVerifyDialog::Cancel() {
    if (finishing_ || cancel_.load())
        return;
    cancel_.store(true);
    cancelButton_->setEnabled(false);
    cancelButton_->setText(tr("正在取消..."));
}

void CVerifyDialog::reject() {
    Cancel();
}

void CVerifyDialog::closeEvent(QCloseEvent* event) {
    // The window goes once the worker has stopped (Finish closes it).
    event->ignore();
    Cancel();
}

void CVerifyDialog::Finish(CheckRun end, const VerifyLogResult& log) {
    if (finishing_)
        return;
    finishing_ = true;
    if (worker_.joinable())
        worker_.join();  // it has posted its last word
    UpdateProgress();
    auto* summary = new CRipSummaryDlg(
        SummarizeCheck(*check_, end, log, static_cast<unsigned>((clock_.elapsed() + 500) / 1000)),
        parentWidget());
    summary->setAttribute(Qt::WA_DeleteOnClose);
    emit checkEnded(summary);
    done(QDialog::Rejected);  // deletes the window
    summary->show();
}

QString CVerifyDialog::TrackCell(int row, int column) const {
    const QTreeWidgetItem* item = tracks_->topLevelItem(row);
    return item ? item->text(column) : QString();
}

int CVerifyDialog::Percent() const {
    return progress_->value();
}

QString CVerifyDialog::LookupFailureText() const {
    return lookupFailure_->isHidden() ? QString() : lookupFailure_->text();
}
