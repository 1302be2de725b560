// The chooser of "打开光盘映像...": a disc image file (a cue sheet, a cdrdao .toc, an .nrg, or a
// FLAC file with its cue sheet inside), or a folder that holds one cue sheet, which the button
// "打开此文件夹" picks.
#pragma once

#include <QFileDialog>
#include <QString>
#include <string>

class CDiscImageChooser : public QFileDialog {
    Q_OBJECT
public:
    explicit CDiscImageChooser(QWidget* parent = nullptr);

    // What was chosen after the dialog was accepted: the file, or the folder.
    QString Chosen() const;

private:
    // The folder to open: the one selected in the list, else the one shown.
    QString FolderShown() const;

    QString folder_;  // set when the folder button accepted the dialog
};

// Runs the chooser; the chosen image or folder, "" when cancelled.
std::string ChooseDiscImageOrFolder(QWidget* parent);
