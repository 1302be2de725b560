#include "RipSummaryDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "ArTally.h"
#include "CopyDialog.h"
#include "ElidedLabel.h"
#include "Links.h"

namespace fs = std::filesystem;

namespace {

// The deepest folder holding every one of `paths`.
std::string CommonFolder(const std::vector<std::string>& paths) {
    std::optional<fs::path> common;
    for (const std::string& path : paths) {
        const fs::path folder = fs::path(path).parent_path();
        if (!common) {
            common = folder;
            continue;
        }
        fs::path shared;
        for (auto a = common->begin(), b = folder.begin();
             a != common->end() && b != folder.end() && *a == *b; ++a, ++b)
            shared /= *a;
        common = shared;
    }
    return common ? common->string() : std::string();
}

QString EndTitle(RipEnd end) {
    switch (end) {
        case RipEnd::kStopped:
            return CRipSummaryDlg::tr("抓取已停止");
        case RipEnd::kFailed:
            return CRipSummaryDlg::tr("抓取失败");
        case RipEnd::kFinished:
            break;
    }
    return CRipSummaryDlg::tr("抓取完成");
}

// A check's title says how it ended and, when it went through, what the rip came to.
QString CheckTitle(const RipSummary& s) {
    switch (s.End()) {
        case RipEnd::kStopped:
            return CRipSummaryDlg::tr("校验已取消");
        case RipEnd::kFailed:
            return CRipSummaryDlg::tr("校验失败");
        case RipEnd::kFinished:
            break;
    }
    if (s.mismatch > 0)
        return CRipSummaryDlg::tr("校验完成：有音轨不准确");
    if (!s.accurateRipFailure.empty())
        return CRipSummaryDlg::tr("校验完成：未能查询 AccurateRip");
    if (s.ok > 0 && s.accurate == s.ok)
        return CRipSummaryDlg::tr("校验完成：全部准确");
    return CRipSummaryDlg::tr("校验完成");
}

QString CheckTracksText(const RipSummary& s) {
    if (s.failed > 0)
        return CRipSummaryDlg::tr("已校验 %1 首，读取失败 %2 首，未校验 %3 首")
            .arg(s.ok)
            .arg(s.failed)
            .arg(s.notRipped);
    if (s.notRipped > 0)
        return CRipSummaryDlg::tr("已校验 %1 首，未校验 %2 首").arg(s.ok).arg(s.notRipped);
    return CRipSummaryDlg::tr("已校验 %1 首").arg(s.ok);
}

QString RipTracksText(const RipSummary& s) {
    return s.notRipped > 0
               ? CRipSummaryDlg::tr("完成 %1 首，有损坏 %2 首，失败 %3 首，未抓取 %4 首")
                     .arg(s.ok)
                     .arg(s.damaged)
                     .arg(s.failed)
                     .arg(s.notRipped)
               : CRipSummaryDlg::tr("完成 %1 首，有损坏 %2 首，失败 %3 首")
                     .arg(s.ok)
                     .arg(s.damaged)
                     .arg(s.failed);
}

QString Duration(unsigned seconds) {
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

double RipSummary::Speed() const {
    if (elapsedSeconds == 0 || audioSeconds == 0)
        return 0;
    return static_cast<double>(audioSeconds) / elapsedSeconds;
}

RipEnd RipSummary::End() const {
    if (failed > 0)
        return RipEnd::kFailed;
    return stopAsked && cut > 0 ? RipEnd::kStopped : RipEnd::kFinished;
}

RipSummary SummarizeTracks(const std::vector<RipTrackResult>& tracks, unsigned elapsedSeconds) {
    RipSummary summary;
    summary.elapsedSeconds = elapsedSeconds;
    std::vector<std::string> written;
    ArTally tally;
    for (const RipTrackResult& track : tracks) {
        switch (track.outcome) {
            case TrackOutcome::kOk:
                ++summary.ok;
                break;
            case TrackOutcome::kDamaged:
                ++summary.damaged;
                break;
            case TrackOutcome::kFailed:
                ++summary.failed;
                break;
            case TrackOutcome::kAborted:
            case TrackOutcome::kSkipped:
                ++summary.cut;
                ++summary.notRipped;
                break;
            case TrackOutcome::kExists:
                ++summary.notRipped;
                break;
        }
        if (TrackWritten(track.outcome)) {
            summary.audioSeconds += track.seconds;
            if (!track.path.empty())
                written.push_back(track.path);
        }
        if (!track.accurateRip)
            continue;
        tally.Add(*track.accurateRip);
    }
    summary.accurate = tally.accurate;
    summary.minConfidence = tally.minConfidence;
    summary.maxConfidence = tally.maxConfidence;
    summary.mismatch = tally.notAccurate;
    summary.notInDatabase = tally.notInDatabase;
    summary.lookupFailed = tally.lookupFailed;
    summary.folder = CommonFolder(written);
    return summary;
}

RipSummary SummarizeJob(const CRipJob& job, unsigned elapsedSeconds) {
    std::vector<RipTrackResult> tracks;
    for (int i = 0; i < job.TrackCount(); ++i)
        tracks.push_back({job.Outcome(i), job.AccurateRip(i), job.Tracks().GetLengthSeconds(i),
                          job.ResultPath(i)});
    RipSummary summary = SummarizeTracks(tracks, elapsedSeconds);
    summary.logPath = !job.RipLogPath().empty() ? job.RipLogPath() : job.StatusLogPath();
    summary.details = RipSummaryText(job);
    summary.accurateRipFailure = job.AccurateRipFailure();
    return summary;
}

CRipSummaryDlg::CRipSummaryDlg(RipSummary summary, QWidget* parent)
    : QDialog(parent), summary_(std::move(summary)) {
    setObjectName(QStringLiteral("ripSummaryDialog"));
    const bool check = summary_.of == SummaryOf::kCheck;
    setWindowTitle(check ? CheckTitle(summary_) : EndTitle(summary_.End()));

    const RipSummary& s = summary_;
    tracks_ = new QLabel(this);
    tracks_->setObjectName(QStringLiteral("tracks"));
    tracks_->setText(check ? CheckTracksText(s) : RipTracksText(s));

    accurateRip_ = new QLabel(this);
    accurateRip_->setObjectName(QStringLiteral("accurateRip"));
    accurateRip_->setWordWrap(true);
    QString accurateRip = tr("没有查询 AccurateRip");
    if (s.AccurateRipAsked()) {
        accurateRip = tr("%1 首准确，%2 首不在数据库中，%3 首不符，%4 首无法查询")
                          .arg(s.accurate)
                          .arg(s.notInDatabase)
                          .arg(s.mismatch)
                          .arg(s.lookupFailed);
        if (s.accurate > 0) {
            const QString confidence =
                s.minConfidence == s.maxConfidence
                    ? QString::number(s.minConfidence)
                    : QStringLiteral("%1–%2").arg(s.minConfidence).arg(s.maxConfidence);
            accurateRip += QLatin1Char('\n') + tr("准确音轨的可信度：%1").arg(confidence);
        }
        if (s.sharedOffset)
            accurateRip += QLatin1Char('\n') + tr("多数音轨的偏移：%1（%2 首准确，可信度 %3）")
                                                   .arg(s.sharedOffset->offset)
                                                   .arg(s.sharedOffset->tracks)
                                                   .arg(s.sharedOffset->confidence);
    }
    // A failed lookup: its cause once, alone when no track has another result.
    if (!s.accurateRipFailure.empty()) {
        const QString failure = QString::fromStdString(s.accurateRipFailure);
        accurateRip = s.lookupFailed == s.accurate + s.notInDatabase + s.mismatch + s.lookupFailed
                          ? failure
                          : accurateRip + QLatin1Char('\n') + failure;
    }
    accurateRip_->setText(accurateRip);

    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("time"));
    time_->setText(s.Speed() > 0 ? tr("%1，%2 倍实时速度")
                                       .arg(Duration(s.elapsedSeconds))
                                       .arg(QString::number(s.Speed(), 'f', 1))
                                 : Duration(s.elapsedSeconds));

    // A long path is shortened in its middle, the whole one in the tooltip.
    auto* folder = new CElidedLabel(this);
    folder->setObjectName(QStringLiteral("folder"));
    folder->setText(QString::fromStdString(s.folder));

    auto* form = new QFormLayout;
    form->addRow(tr("音轨："), tracks_);
    form->addRow(tr("AccurateRip："), accurateRip_);
    form->addRow(tr("用时："), time_);
    form->addRow(tr("文件夹："), folder);
    if (check) {
        // The log's path, shortened in its middle like the folder's; else why there is none.
        if (!s.logPath.empty()) {
            auto* path = new CElidedLabel(this);
            path->setText(QString::fromStdString(s.logPath));
            log_ = path;
        } else {
            auto* note = new QLabel(QString::fromStdString(s.logNote), this);
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            log_ = note;
        }
        log_->setObjectName(QStringLiteral("log"));
        form->addRow(tr("校验日志："), log_);
    }

    details_ = new QPlainTextEdit(QString::fromStdString(s.details), this);
    details_->setObjectName(QStringLiteral("details"));
    details_->setReadOnly(true);
    details_->setAccessibleName(tr("详细信息"));
    details_->setVisible(!s.details.empty());

    auto* buttons = new QDialogButtonBox(this);
    openFolder_ = buttons->addButton(tr("打开文件夹"), QDialogButtonBox::ActionRole);
    openFolder_->setObjectName(QStringLiteral("openFolder"));
    openFolder_->setEnabled(!s.folder.empty());
    viewLog_ = buttons->addButton(tr("查看日志"), QDialogButtonBox::ActionRole);
    viewLog_->setObjectName(QStringLiteral("viewLog"));
    viewLog_->setEnabled(!s.logPath.empty() && fs::exists(s.logPath));
    QPushButton* close = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(openFolder_, &QPushButton::clicked, this, [this] { OpenPath(summary_.folder); });
    connect(viewLog_, &QPushButton::clicked, this, [this] { OpenPath(summary_.logPath); });
    connect(buttons, &QDialogButtonBox::rejected, this, &CRipSummaryDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(details_, 1);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void CRipSummaryDlg::OpenPath(const std::string& path) {
    OpenInDesktop(QUrl::fromLocalFile(QString::fromStdString(path)), this);
}

QString CRipSummaryDlg::TracksText() const {
    return tracks_->text();
}

QString CRipSummaryDlg::AccurateRipText() const {
    return accurateRip_->text();
}

QString CRipSummaryDlg::TimeText() const {
    return time_->text();
}

QString CRipSummaryDlg::LogText() const {
    if (auto* path = qobject_cast<CElidedLabel*>(log_))
        return path->text();
    if (auto* note = qobject_cast<QLabel*>(log_))
        return note->text();
    return {};
}
