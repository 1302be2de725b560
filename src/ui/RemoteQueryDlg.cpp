#include "RemoteQueryDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "DiscLookup.h"
#include "QtNotifier.h"

namespace {

constexpr const char* kErrorCaption = QT_TRANSLATE_NOOP("CRemoteQueryDlg", "CDDB 查询失败\r\n");

// The exchange's lines end in CR LF; the text box wants plain line feeds.
QString DisplayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.remove(QLatin1Char('\r'));
    return shown;
}

}  // namespace

CRemoteQueryDlg::CRemoteQueryDlg(std::function<int()> work, QWidget* parent)
    : QDialog(parent), work_(std::move(work)) {
    setObjectName(QStringLiteral("remoteQueryDialog"));
    setWindowTitle(tr("连接到远程 CDDB 服务器"));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("statusText"));
    text_->setReadOnly(true);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("statusCaption"));
    caption_->hide();
    ok_ = new QPushButton(tr("确定"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CRemoteQueryDlg::accept);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("statusTimer"));
    timer_->setInterval(kTimerPeriodMs);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &CRemoteQueryDlg::OnTimer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(caption_);
    layout->addLayout(buttons);
    resize(440, 190);
}

CRemoteQueryDlg::CRemoteQueryDlg(const std::function<int(DiscInfo&)>& work, DiscInfo& disc,
                                 QWidget* parent)
    : CRemoteQueryDlg([work, &disc] { return work ? work(disc) : 0; }, parent) {}

// The task joins its worker; done() has let the dialog close only after the work ended.
CRemoteQueryDlg::~CRemoteQueryDlg() = default;

bool CRemoteQueryDlg::WorkRunning() const {
    return started_ && !task_.Finished();
}

QString CRemoteQueryDlg::StatusText() const {
    return text_->toPlainText();
}

QString CRemoteQueryDlg::StatusCaption() const {
    return caption_->text();
}

void CRemoteQueryDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The caller may show a wait cursor around the look-up; the dialog is read and closed with
    // the ordinary one.
    if (!arrowCursor_) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        arrowCursor_ = true;
    }
    if (started_)
        return;
    started_ = true;
    ok_->setEnabled(false);
    task_.Start(work_);
    timer_->start();
}

void CRemoteQueryDlg::hideEvent(QHideEvent* event) {
    if (arrowCursor_) {
        QApplication::restoreOverrideCursor();
        arrowCursor_ = false;
    }
    QDialog::hideEvent(event);
}

void CRemoteQueryDlg::ShowText(const std::string& text) {
    text_->setPlainText(DisplayText(text));
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void CRemoteQueryDlg::OnTimer() {
    const RemoteQueryTask::Tick tick = task_.Poll();
    if (!tick.finished) {
        caption_->setText(QString::fromStdString(tick.caption));
        if (tick.textChanged)
            ShowText(tick.text);
        return;
    }
    timer_->stop();
    ok_->setEnabled(true);
    if (tick.result != 0) {
        accept();
        return;
    }
    const QString error = tr(kErrorCaption);
    if (caption_->text() != error)
        caption_->setText(error);
    ShowText(tick.text);
}

void CRemoteQueryDlg::done(int result) {
    // OK, Escape and the close button all end here; none may end the dialog under the work.
    if (WorkRunning())
        return;
    timer_->stop();
    task_.ForgetShownText();
    QDialog::done(result);
}

void InstallRemoteQueryDialog() {
    LookupHooks().runRemoteQuery = [](const std::function<int()>& work) {
        CRemoteQueryDlg dialog(work, CQtNotifier::BoxOwner());
        dialog.exec();
    };
}
