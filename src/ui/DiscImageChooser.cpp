#include "DiscImageChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

#include "FolderBrowser.h"

CDiscImageChooser::CDiscImageChooser(QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("discImageChooser"));
    // Qt's own dialog: a platform dialog has no room for the folder button.
    setOption(QFileDialog::DontUseNativeDialog, true);
    UseOwnFileTypeNames(*this);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(tr("打开光盘映像"));
    setNameFilters({tr("光盘映像 (*.cue *.toc *.nrg *.flac)"), tr("所有文件 (*)")});
    setLabelText(QFileDialog::LookIn, tr("查找范围:"));
    setLabelText(QFileDialog::FileName, tr("文件名:"));
    setLabelText(QFileDialog::FileType, tr("类型:"));
    setLabelText(QFileDialog::Accept, tr("打开"));
    setLabelText(QFileDialog::Reject, tr("取消"));

    auto* folder = new QPushButton(tr("打开此文件夹"), this);
    folder->setObjectName(QStringLiteral("openFolder"));
    folder->setToolTip(tr("打开所选文件夹（或当前文件夹）中唯一的 CUE 表"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(folder, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    else if (layout())
        layout()->addWidget(folder);
    connect(folder, &QPushButton::clicked, this, [this] {
        folder_ = FolderShown();
        QDialog::accept();
    });
}

QString CDiscImageChooser::FolderShown() const {
    const QStringList selected = selectedFiles();
    if (!selected.isEmpty() && QFileInfo(selected.front()).isDir())
        return QDir::cleanPath(selected.front());
    return directory().absolutePath();
}

QString CDiscImageChooser::Chosen() const {
    if (!folder_.isEmpty())
        return folder_;
    const QStringList selected = selectedFiles();
    return selected.isEmpty() ? QString() : selected.front();
}

std::string ChooseDiscImageOrFolder(QWidget* parent) {
    CDiscImageChooser chooser(parent);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.Chosen().toStdString();
}
