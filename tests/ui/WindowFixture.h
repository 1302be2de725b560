// The set-up the window tests share: a fresh home directory, a recording notifier in place of
// message boxes, a CD library of the test's own (a real libcdio library behind the fault-injecting
// wrapper, which injects nothing unless a test sets a fault), generated disc images, the real
// application started on them, and dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CdioRipLibrary.h"
#include "DialogProvider.h"
#include "FaultyCdRipLibrary.h"
#include "TempHome.h"
#include "TestDisc.h"
#include "UserNotifier.h"
#include "WaitFor.h"

class CMainFrame;
class CMyQuillowApp;
class CMyQuillowView;
class QMessageBox;

// Dialogs answered from preset values; each call is counted.
class ScriptedDialogs : public DialogProvider {
public:
    bool RunSettingsSheet(QWidget*, CurrentAlbum&) override;
    bool RunAudioSettings(QWidget*) override;
    std::string ChooseDirectory(QWidget*) override;
    bool EditNameFormat(QWidget*, std::string& format) override;
    std::string ChoosePlaylistPath(QWidget*, const std::string& defaultName) override;
    std::string ChooseDiscImage(QWidget*) override;
    std::string ChooseRipToVerify(QWidget*) override;
    std::optional<ExistingFiles> ChooseExistingFiles(QWidget*, int count,
                                                     const std::string& example) override;
    bool ConfirmShortOfSpace(QWidget*, const std::string& text) override;
    bool ConfirmStopRip(QWidget*) override;

    bool settingsOk = false;
    bool audioOk = false;
    std::string directory;
    std::string nameFormat;  // "" = cancel
    std::string playlistPath;
    std::string discImage;
    std::string ripToVerify;                      // "" = cancel
    std::optional<ExistingFiles> existingChoice;  // nothing = cancel

    int settingsRuns = 0;
    int ripAsks = 0;
    int audioRuns = 0;
    std::string formatShown;  // the template the name format dialog opened with
    std::string playlistDefaultName;
    int existingAsks = 0;
    int existingCount = 0;  // the count the last question named
    bool ripWhenShort = false;
    int spaceAsks = 0;
    std::string spaceText;  // what the last question about free space said
    bool stopRip = true;    // the answer to "停止抓取？"
    int stopAsks = 0;
    // When set, asks "停止抓取？" in place of the preset answer (the real question, for one).
    std::function<bool(QWidget*)> askStop;
};

// Clicks the first button of every message box that opens from now on until the returned object
// is destroyed, after handing the box to `seen` (which may be empty).
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(QMessageBox&)> seen = {});
    ~BoxAnswerer();
    std::vector<QString> Texts() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Writes home/NAME.bin and .cue; returns the cue sheet's path.
    std::string WriteDisc(const std::string& name, const testdisc::Layout& layout);
    // Copies a file or folder of the program's resources into the home directory.
    void CopyResource(const std::string& relative);

    // Starts the application with `arguments` (no tip at start-up, the test's notifier) and,
    // unless waitForDisc is cleared, waits until the disc is read and the list filled.
    void Start(const QStringList& arguments = {});
    // Runs the event loop until no read of the disc is running.
    bool WaitForDisc();
    // Starts on a new disc image of `layout` given on the command line.
    void StartOnDisc(const testdisc::Layout& layout);

    CMainFrame& Frame();
    CMyQuillowView& View();
    // The document's album, which the view and the "CD 信息" page write.
    CurrentAlbum& Album();
    // Runs command `id` as the menus and buttons do, then waits for a read it started.
    bool Run(int id);
    std::vector<std::string> MessageTexts() const;
    QString Cell(int row, int column);

    TempHome home;
    RecordingNotifier notifier;
    CdioRipLibrary realCd;
    FaultyCdRipLibrary cd{realCd};
    std::unique_ptr<CMyQuillowApp> app;
    ScriptedDialogs* dialogs = nullptr;
    std::string discPath;
    bool waitForDisc = true;

private:
    UserNotifier* previousNotifier_ = nullptr;
    CdRipLibrary* previousCd_ = nullptr;
};

// Three audio tracks of 2, 3 and 2 seconds.
testdisc::Layout SmallDisc();
