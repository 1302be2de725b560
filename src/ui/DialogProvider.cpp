#include "DialogProvider.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "AudioSettingsDlg.h"
#include "DiscImageChooser.h"
#include "FolderBrowser.h"
#include "MyPropertySheet.h"
#include "NameFormatDlg.h"
#include "RipChooser.h"

bool DialogProvider::RunSettingsSheet(QWidget* parent, CurrentAlbum& album) {
    CMyPropertySheet sheet(album, parent);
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
    QFileDialog dialog(parent, QCoreApplication::translate("DialogProvider", "导出播放列表"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(
        QCoreApplication::translate("DialogProvider", "Winamp 列表( *.m3u;*.pls) (*.m3u *.pls)"));
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    dialog.selectFile(QString::fromStdString(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

std::string DialogProvider::ChooseDiscImage(QWidget* parent) {
    return ChooseDiscImageOrFolder(parent);
}

std::string DialogProvider::ChooseRipToVerify(QWidget* parent) {
    return ChooseRip(parent);
}

std::optional<ExistingFiles> DialogProvider::ChooseExistingFiles(QWidget* parent, int count,
                                                                 const std::string& example) {
    QMessageBox box(
        QMessageBox::Question, QCoreApplication::translate("DialogProvider", "文件已存在"),
        QCoreApplication::translate(
            "DialogProvider", "有 %1 个要写入的文件已经存在，例如：\n%2\n\n怎样处理这些文件？")
            .arg(count)
            .arg(QString::fromStdString(example)),
        QMessageBox::NoButton, parent);
    QPushButton* overwrite = box.addButton(QCoreApplication::translate("DialogProvider", "覆盖"),
                                           QMessageBox::DestructiveRole);
    QPushButton* skip = box.addButton(QCoreApplication::translate("DialogProvider", "跳过"),
                                      QMessageBox::AcceptRole);
    QPushButton* keepBoth = box.addButton(QCoreApplication::translate("DialogProvider", "保留两者"),
                                          QMessageBox::AcceptRole);
    box.addButton(QCoreApplication::translate("DialogProvider", "取消"), QMessageBox::RejectRole);
    box.setDefaultButton(skip);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ExistingFiles::kOverwrite;
    if (box.clickedButton() == skip)
        return ExistingFiles::kSkip;
    if (box.clickedButton() == keepBoth)
        return ExistingFiles::kKeepBoth;
    return std::nullopt;
}

bool DialogProvider::ConfirmShortOfSpace(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Warning,
                    QCoreApplication::translate("DialogProvider", "可用空间不足"),
                    QString::fromStdString(text) + "\n\n" +
                        QCoreApplication::translate("DialogProvider", "仍然开始抓取吗？"),
                    QMessageBox::NoButton, parent);
    QPushButton* rip = box.addButton(QCoreApplication::translate("DialogProvider", "仍然抓取"),
                                     QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("DialogProvider", "取消"),
                                        QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == rip;
}

bool DialogProvider::ConfirmStopRip(QWidget* parent) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("DialogProvider", "停止抓取"),
                    QCoreApplication::translate("DialogProvider", "停止抓取？已完成的音轨会保留。"),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("stopRipQuestion"));
    QPushButton* stop = box.addButton(QCoreApplication::translate("DialogProvider", "停止"),
                                      QMessageBox::DestructiveRole);
    QPushButton* go = box.addButton(QCoreApplication::translate("DialogProvider", "继续"),
                                    QMessageBox::RejectRole);
    box.setDefaultButton(go);
    box.setEscapeButton(go);
    box.exec();
    return box.clickedButton() == stop;
}
