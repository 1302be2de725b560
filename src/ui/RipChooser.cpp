#include "RipChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

#include "CommandText.h"
#include "SettingStore.h"

std::string ChooseRip(QWidget* parent) {
    QFileDialog dialog(parent, FrameText(text::kVerifyRipName));
    dialog.setObjectName(QStringLiteral("ripChooser"));
    // The folder button lives in Qt's own dialog; a desktop's dialog has no room for it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Rips made here lie under the output folder.
    if (const QFileInfo output(QString::fromStdString(Settings().outputDir)); output.isDir())
        dialog.setDirectory(output.absoluteFilePath());
    dialog.setNameFilters(
        {QCoreApplication::translate("RipChooser", "CUE 表和 FLAC 文件 (*.cue *.flac)"),
         QCoreApplication::translate("RipChooser", "所有文件 (*)")});

    QString folder;
    auto* folderButton =
        new QPushButton(QCoreApplication::translate("RipChooser", "选择此文件夹"), &dialog);
    folderButton->setObjectName(QStringLiteral("chooseFolder"));
    folderButton->setAutoDefault(false);
    QObject::connect(folderButton, &QPushButton::clicked, &dialog, [&] {
        const QStringList selected = dialog.selectedFiles();
        folder = !selected.isEmpty() && QFileInfo(selected.front()).isDir()
                     ? selected.front()
                     : dialog.directory().absolutePath();
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(folderButton, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignRight);

    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (!folder.isEmpty())
        return folder.toStdString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}
