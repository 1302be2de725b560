#include "DialogProvider.h"

#include <QFileDialog>

#include "UserNotifier.h"

namespace {

void NotAvailable(const char* dialogName) {
    ShowMessage(std::string("此版本尚未提供“") + dialogName + "”对话框。",
                MessageIcon::Information);
}

}  // namespace

bool DialogProvider::RunSettingsSheet(QWidget*) {
    NotAvailable("常规设置");
    return false;
}

bool DialogProvider::RunAudioSettings(QWidget*) {
    NotAvailable("音频设置");
    return false;
}

bool DialogProvider::EditNameFormat(QWidget*, std::string&) {
    NotAvailable("编辑名称格式");
    return false;
}

std::string DialogProvider::ChooseDirectory(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择目录")).toStdString();
}

std::string DialogProvider::ChoosePlaylistPath(QWidget* parent, const std::string& defaultName) {
    QFileDialog dialog(parent, QStringLiteral("导出播放列表"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Winamp 列表( *.m3u;*.pls) (*.m3u *.pls)"));
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    dialog.selectFile(QString::fromStdString(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

std::string DialogProvider::ChooseDiscImage(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("打开光盘映像"), QString(),
                                        QStringLiteral("光盘映像 (*.cue *.toc *.nrg)"))
        .toStdString();
}
