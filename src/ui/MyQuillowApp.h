// The application: start-up and shut-down of the window program, and the commands that belong to
// no window (the about box and the tip of the day).
//
// Start-up sets the locale, applies the skin, starts the CD library with setup.ini, loads the
// settings and saves them back at once, makes the drive list (a device or disc image named on the
// command line is added and made active; with no CD drive at all the demo disc is), creates the
// document, the main frame and the track list, shows the window and, unless switched off, the tip
// of the day. The settings are saved again at exit. SIGTERM (like SIGINT and SIGHUP) closes the
// window as the close box does, after stopping a running rip cleanly.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <string>

#include "CommandTarget.h"

class CAlbumPane;
class CMainFrame;
class QTranslator;
class CMyQuillowDoc;
class CMyQuillowView;
class CQtNotifier;
class QSocketNotifier;
class StopSignals;
class DialogProvider;

class CMyQuillowApp : public QObject, public CommandTarget {
    Q_OBJECT
public:
    struct Options {
        bool installNotifier = true;  // message boxes; tests keep their own notifier
        bool allowTipAtStartUp = true;
        bool handleStopSignals = true;  // SIGTERM, SIGINT and SIGHUP stop a rip and close
    };

    CMyQuillowApp();
    explicit CMyQuillowApp(Options options);
    ~CMyQuillowApp() override;

    // Replaces the dialogs the commands open (tests answer in their place). Before InitInstance.
    void SetDialogs(std::unique_ptr<DialogProvider> dialogs);

    // `arguments` without the program name: an optional device path or disc image.
    // False when the program cannot run.
    bool InitInstance(const QStringList& arguments);
    // Saves the settings.
    int ExitInstance();

    CMainFrame* MainFrame() const { return frame_.get(); }
    CMyQuillowView* View() const { return view_; }
    CAlbumPane* AlbumPane() const { return albumPane_; }
    CMyQuillowDoc* Document() const { return doc_.get(); }
    bool SkinLoaded() const { return skinLoaded_; }
    bool LibraryStarted() const { return libraryStarted_; }
    // True once a stop signal asked the program to quit.
    bool QuitRequested() const { return quitRequested_; }

    void OnAppAbout();
    void OnTipOfTheDay();

    // CommandTarget: the about box and the tip of the day.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // The device or image named on the command line, made the active drive. "" when none.
    static std::string DeviceArgument(const QStringList& arguments);

private:
    void InstallLanguage();
    // Adds `device` to the drive list (a drive of the machine, a disc image or a folder with one
    // cue sheet) and makes it active; false, and *why says why, when it is none of them.
    bool SelectDevice(const std::string& device, std::string* why);
    void OpenDemoDiscWithoutDrive();
    void InstallLookupHooks();
    void WatchStopSignals();
    // A stop signal arrived: a running rip is stopped first, then the window closes.
    void OnStopSignal();
    // Closes every window and ends the event loops; QuitRequested() then tells main not to start
    // one when the signal came during start-up.
    void QuitAfterStopSignal();
    void CloseModalWindows();

    Options options_;
    std::unique_ptr<CQtNotifier> notifier_;
    // Qt's own texts (standard buttons, the folder chooser) in Chinese, like the rest.
    std::unique_ptr<QTranslator> qtTranslator_;
    std::unique_ptr<DialogProvider> dialogs_;
    std::unique_ptr<CMyQuillowDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<StopSignals> stopSignals_;
    QSocketNotifier* stopNotifier_ = nullptr;  // owned by this object
    CMyQuillowView* view_ = nullptr;           // owned by the album pane
    CAlbumPane* albumPane_ = nullptr;          // owned by the frame
    bool skinLoaded_ = false;
    bool libraryStarted_ = false;
    bool quitRequested_ = false;
};
