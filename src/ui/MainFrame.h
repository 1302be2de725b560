// The program's single top-level window: the main menu, the main toolbar, the bottom bar with the
// drive list, player buttons and position slider, the status bar (messages and menu help, the
// playback text, the date and the time) and the track list view in the middle.
//
// The frame owns one action per menu entry and button and routes each command along its chain of
// targets (the view, the frame itself, the application); it handles the settings command, the
// check of a rip that exists, exit, and the switches of the toolbar and the status bar itself. Its size and position come back in
// the next run (the profile's [Window] section).
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QMultiHash>
#include <QPointer>
#include <functional>
#include <vector>

#include "CommandTarget.h"
#include "CurrentAlbum.h"

class CBottomBar;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class DialogProvider;

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The chain of command targets after the view (the frame itself comes right after the view).
    void SetView(QWidget* view, CommandTarget* target);
    void SetApplicationTarget(CommandTarget* target) { appTarget_ = target; }
    // The dialogs that the settings command opens (not owned).
    void SetDialogs(DialogProvider* dialogs) { dialogs_ = dialogs; }
    // The album the settings sheet's "CD 信息" page edits (the document's; not owned).
    void SetCurrentAlbum(CurrentAlbum* album) { album_ = album; }
    // Called when the window is closed while a rip keeps it disabled (the close itself waits).
    void SetCloseDuringRipHandler(std::function<void()> handler) {
        closeDuringRip_ = std::move(handler);
    }
    // Called when the settings sheet was closed with OK; the view applies the new settings.
    void SetSettingsAppliedHandler(std::function<void()> handler) {
        settingsApplied_ = std::move(handler);
    }

    // Routes command `id` along the chain; false when no target handles it.
    bool RunCommand(int id);
    // Brings every action's enabled and checked state up to date.
    void UpdateCommandUi();

    // The primary action of command `id` (the one of the main menu or toolbar); null if none.
    QAction* Action(int id) const;
    // Every action of command `id` (menu, toolbar and context menu may each have their own).
    QList<QAction*> Actions(int id) const;

    QMenu* ContextMenu() const { return contextMenu_; }
    // Shows the track list's context menu at `globalPos`.
    void ShowContextMenu(const QPoint& globalPos);

    QToolBar* MainToolBar() const { return toolBar_; }
    CBottomBar* BottomBar() const { return bottomBar_; }
    // Status panes 0 (messages), 1 (playback), 2 (date) and 3 (time).
    QLabel* StatusPane(int index) const;
    // Pane 1, sized to its text.
    void SetPlaybackText(const QString& text);
    // The date and time panes: today in the run's language (DateText) and "%X" of the local time.
    void UpdateDateTime();

    // Adds "每日提示(&P)..." and a separator at the top of the Help menu unless it is there.
    void EnsureTipMenuItem();
    QMenu* HelpMenu() const { return helpMenu_; }

    // CommandTarget: the settings, exit and bar switches.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // While a menu is open the message pane takes the whole bar (the other panes are hidden).
    bool MenuHelpActive() const { return menuActive_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(int id, const QString& text, bool primary = true);
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildBottomBar();
    void BuildStatusBar();
    void BuildContextMenu();
    void WatchMenu(QMenu* menu);
    void OnMenuShown();
    void OnMenuHidden();
    void RunSettings();

    QMultiHash<int, QAction*> actions_;
    QHash<int, QAction*> primary_;
    QWidget* view_ = nullptr;
    CommandTarget* viewTarget_ = nullptr;
    CommandTarget* appTarget_ = nullptr;
    DialogProvider* dialogs_ = nullptr;
    std::function<void()> settingsApplied_;
    std::function<void()> closeDuringRip_;
    CurrentAlbum* album_ = nullptr;

    QToolBar* toolBar_ = nullptr;
    CBottomBar* bottomBar_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QPointer<QMenu> helpMenu_;
    std::vector<QLabel*> panes_;
    QTimer* clock_ = nullptr;

    bool menuActive_ = false;
    int savedPaneWidth_ = -1;  // -1: nothing saved
};
