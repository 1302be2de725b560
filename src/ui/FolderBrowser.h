// The folder browser of the settings sheet's two browse buttons and of the track list's change
// of directory: a directory chooser titled "Current Selection" with a status line that shows the
// folder selected at the moment (at most 35 characters, longer paths cut and followed by "...").
#pragma once

#include <QFileDialog>
#include <string>

class QLabel;

class CFolderBrowser : public QFileDialog {
    Q_OBJECT
public:
    // `initialPath` is selected and shown in the status line first; empty starts in the home
    // directory with an empty status line.
    explicit CFolderBrowser(QWidget* parent = nullptr, const QString& initialPath = {});

    // The chosen folder after OK.
    QString ChosenFolder() const;
    QString StatusText() const;

    // The status line's text for `path`.
    static QString StatusTextFor(const QString& path);

private:
    void ShowStatus(const QString& path);

    QLabel* status_ = nullptr;
};

// Runs the browser; the chosen folder, "" when cancelled.
std::string BrowseForFolder(QWidget* parent, const std::string& initialPath = {});
