// The folder browser of the settings sheet's two browse buttons and of the track list's change
// of directory: a directory chooser with a status line that shows the folder selected at the
// moment (at most 35 characters, longer paths cut and followed by "...").
#pragma once

#include <QFileDialog>
#include <string>

class QLabel;

class CFolderBrowser : public QFileDialog {
    Q_OBJECT
public:
    // Opens in `initialPath` (shown in the status line first) when it is a folder, else in the
    // output folder of the settings, else in the home directory. `title` "" is
    // "选择输出文件夹".
    explicit CFolderBrowser(QWidget* parent = nullptr, const QString& initialPath = {},
                            const QString& title = {});

    // The chosen folder after OK.
    QString ChosenFolder() const;
    QString StatusText() const;

    // The status line's text for `path`.
    static QString StatusTextFor(const QString& path);

private:
    void ShowStatus(const QString& path);

    QLabel* status_ = nullptr;
};

// Gives Qt's own file dialog `dialog` the list's type names in the run's language and headers
// that fit their texts.
void UseOwnFileTypeNames(QFileDialog& dialog);

// Runs the browser; the chosen folder, "" when cancelled.
std::string BrowseForFolder(QWidget* parent, const std::string& initialPath = {},
                            const QString& title = {});
