#include "DialogProvider.h"

#include <QFileDialog>

#include "AudioSettingsDlg.h"
#include "FolderBrowser.h"
#include "MyPropertySheet.h"
#include "NameFormatDlg.h"

bool DialogProvider::RunSettingsSheet(QWidget* parent) {
    CMyPropertySheet sheet(parent);
    return sheet.exec() == QDialog::Accepted;
}

bool DialogProvider::RunAudioSettings(QWidget* parent) {
    CAudioSettingsDlg dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

bool DialogProvider::EditNameFormat(QWidget* parent, std::string& format) {
    CNameFormatDlg dialog(format, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    format = dialog.Format();
    return true;
}

std::string DialogProvider::ChooseDirectory(QWidget* parent) {
    return BrowseForFolder(parent);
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
