#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <ctime>
#include <vector>

#include "BottomBar.h"
#include "CommandIds.h"
#include "CommandText.h"
#include "DateText.h"
#include "DialogProvider.h"
#include "EncoderUi.h"
#include "Icons.h"
#include "Profile.h"
#include "VerifyDialog.h"

namespace {

constexpr int kClockMilliseconds = 1000;
constexpr QSize kMinimumSize(480, 360);
constexpr QSize kDefaultSize(800, 520);
constexpr const char* kWindowSection = "Window";
constexpr const char* kGeometryKey = "Geometry";

enum Pane { kMessagePane = 0, kPlaybackPane = 1, kDatePane = 2, kTimePane = 3 };

// The current local time formatted with strftime in the C library's locale.
QString LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

void SetPaneText(QLabel* pane, const QString& text) {
    pane->setText(text);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 8);
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(FrameText(text::kAppName));
    setWindowIcon(ProgramIcon());
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildBottomBar();
    BuildStatusBar();
    BuildContextMenu();
    EnsureTipMenuItem();
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    const std::string geometry = Profile().ReadString(kWindowSection, kGeometryKey, "");
    if (!geometry.empty())
        restoreGeometry(QByteArray::fromHex(QByteArray::fromStdString(geometry)));
}

CMainFrame::~CMainFrame() {
    Profile().WriteString(kWindowSection, kGeometryKey, saveGeometry().toHex().toStdString());
}

// ---------------------------------------------------------------- actions and command routing

QAction* CMainFrame::MakeAction(int id, const QString& label, bool primary) {
    auto* action = new QAction(label, this);
    action->setData(id);
    action->setStatusTip(CommandPrompt(id));
    const QString shortText = CommandShortText(id);
    if (!shortText.trimmed().isEmpty()) {
        action->setIconText(shortText);
        action->setToolTip(shortText.trimmed());
    }
    const QIcon icon = CommandIcon(id);
    if (!icon.isNull())
        action->setIcon(icon);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    actions_.insert(id, action);
    if (primary && !primary_.contains(id))
        primary_.insert(id, action);
    return action;
}

void CMainFrame::BuildActions() {
    struct Entry {
        int id;
        const char* label;
        QKeySequence shortcut;
        bool checkable;
    };
    const Entry entries[] = {
        {cmd::kConvert, QT_TRANSLATE_NOOP("CommandText", "转换(&C)"),
         QKeySequence(Qt::CTRL | Qt::Key_R), false},
        {cmd::kExportPlaylist, QT_TRANSLATE_NOOP("CommandText", "导出播放列表(&E)..."),
         QKeySequence(Qt::CTRL | Qt::Key_E), false},
        {cmd::kCddbLookup, QT_TRANSLATE_NOOP("CommandText", "从 CDDB 获取专辑信息..."),
         QKeySequence(Qt::CTRL | Qt::Key_D), false},
        {cmd::kMusicBrainzLookup,
         QT_TRANSLATE_NOOP("CommandText", "从 MusicBrainz 获取专辑信息..."),
         QKeySequence(Qt::CTRL | Qt::Key_M), false},
        {cmd::kVerifyRip, QT_TRANSLATE_NOOP("CommandText", "校验已有抓轨(&V)..."),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), false},
        {cmd::kAudioSettings, QT_TRANSLATE_NOOP("CommandText", "音频设置..."),
         QKeySequence(Qt::CTRL | Qt::Key_U), false},
        {cmd::kSettings, QT_TRANSLATE_NOOP("CommandText", "常规设置...\tCtrl+T"),
         QKeySequence(Qt::CTRL | Qt::Key_T), false},
        {cmd::kExit, QT_TRANSLATE_NOOP("CommandText", "退出(&X)"), {}, false},
        {cmd::kSelectAll, QT_TRANSLATE_NOOP("CommandText", "选中所有行\tCtrl+A"),
         QKeySequence(Qt::CTRL | Qt::Key_A), false},
        {cmd::kCheckSelected, QT_TRANSLATE_NOOP("CommandText", "勾选选中的行(&S)"), {}, false},
        {cmd::kInvertChecks, QT_TRANSLATE_NOOP("CommandText", "反转勾选(&I)"), {}, false},
        {cmd::kEditTitle, QT_TRANSLATE_NOOP("CommandText", "编辑标题\tF2"),
         QKeySequence(Qt::Key_F2), false},
        {cmd::kRefresh, QT_TRANSLATE_NOOP("CommandText", "刷新\tF5"), QKeySequence(Qt::Key_F5),
         false},
        {cmd::kChangeDirectory, QT_TRANSLATE_NOOP("CommandText", "更改目录(&R)..."), {}, false},
        {cmd::kEditNameFormat, QT_TRANSLATE_NOOP("CommandText", "编辑名称格式(&N)..."), {}, false},
        {cmd::kViewToolBar, QT_TRANSLATE_NOOP("CommandText", "工具栏(&T)"), {}, true},
        {cmd::kViewStatusBar, QT_TRANSLATE_NOOP("CommandText", "状态栏(&S)"), {}, true},
        {cmd::kPlay, QT_TRANSLATE_NOOP("CommandText", "播放(&P)"), {}, false},
        {cmd::kStop, QT_TRANSLATE_NOOP("CommandText", "停止(&S)"), {}, false},
        {cmd::kPause, QT_TRANSLATE_NOOP("CommandText", "暂停(&A)"), {}, true},
        {cmd::kEject, QT_TRANSLATE_NOOP("CommandText", "弹出/关闭 CD"),
         QKeySequence(Qt::CTRL | Qt::Key_J), false},
        {cmd::kOpenDiscImage, QT_TRANSLATE_NOOP("CommandText", "打开光盘映像..."),
         QKeySequence(Qt::CTRL | Qt::Key_O), false},
        {cmd::kHelpContents, QT_TRANSLATE_NOOP("CommandText", "内容\tF1"), QKeySequence(Qt::Key_F1),
         false},
        {cmd::kHomePage, QT_TRANSLATE_NOOP("CommandText", "主页(&H)"),
         QKeySequence(Qt::ALT | Qt::Key_Home), false},
        {cmd::kCheckNewVersion, QT_TRANSLATE_NOOP("CommandText", "检查新版本(&N)"), {}, false},
        {cmd::kMailSupport, QT_TRANSLATE_NOOP("CommandText", "邮件支持(&E)"), {}, false},
        {cmd::kFaq, QT_TRANSLATE_NOOP("CommandText", "问题解答(&F)"), {}, false},
        {cmd::kAbout, QT_TRANSLATE_NOOP("CommandText", "关于 Quillow(&A)..."),
         QKeySequence(Qt::CTRL | Qt::Key_F1), false},
        {cmd::kTipOfTheDay, text::kTipMenuItem, {}, false},
        {cmd::kAntiCrackle, QT_TRANSLATE_NOOP("CommandText", "防止爆音"),
         QKeySequence(Qt::CTRL | Qt::Key_K), true},
    };
    for (const Entry& entry : entries) {
        QAction* action = MakeAction(entry.id, FrameText(entry.label));
        action->setCheckable(entry.checkable);
        if (!entry.shortcut.isEmpty()) {
            action->setShortcut(entry.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            if (const QString shortText = CommandShortText(entry.id).trimmed();
                !shortText.isEmpty())
                action->setToolTip(QStringLiteral("%1 (%2)").arg(
                    shortText, entry.shortcut.toString(QKeySequence::NativeText)));
            addAction(action);  // the accelerators work with the menu bar hidden too
        }
    }
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* menu, int id) { menu->addAction(Action(id)); };

    QMenu* file = bar->addMenu(tr("文件(&F)"));
    for (int id : {cmd::kConvert, cmd::kExportPlaylist, cmd::kCddbLookup, cmd::kMusicBrainzLookup,
                   cmd::kVerifyRip, cmd::kAudioSettings, cmd::kAntiCrackle, cmd::kSettings})
        add(file, id);
    file->addSeparator();
    add(file, cmd::kExit);

    QMenu* edit = bar->addMenu(tr("编辑(&E)"));
    for (int id : {cmd::kSelectAll, cmd::kCheckSelected, cmd::kInvertChecks})
        add(edit, id);
    edit->addSeparator();
    add(edit, cmd::kEditTitle);
    add(edit, cmd::kRefresh);
    edit->addSeparator();
    add(edit, cmd::kChangeDirectory);
    add(edit, cmd::kEditNameFormat);

    QMenu* view = bar->addMenu(tr("查看(&V)"));
    add(view, cmd::kViewToolBar);
    add(view, cmd::kViewStatusBar);

    QMenu* play = bar->addMenu(tr("播放(&P)"));
    for (int id : {cmd::kPlay, cmd::kStop, cmd::kPause})
        add(play, id);
    play->addSeparator();
    add(play, cmd::kEject);
    add(play, cmd::kOpenDiscImage);

    helpMenu_ = bar->addMenu(FrameText(text::kHelpMenu));
    add(helpMenu_, cmd::kHelpContents);
    helpMenu_->addSeparator();
    QMenu* site = helpMenu_->addMenu(tr("官方网站"));
    add(site, cmd::kHomePage);
    add(site, cmd::kCheckNewVersion);
    QMenu* support = helpMenu_->addMenu(tr("技术支持"));
    add(support, cmd::kMailSupport);
    add(support, cmd::kFaq);
    helpMenu_->addSeparator();
    add(helpMenu_, cmd::kAbout);

    for (QAction* top : bar->actions()) {
        if (top->menu())
            WatchMenu(top->menu());
    }
    connect(helpMenu_, &QMenu::aboutToShow, this, &CMainFrame::EnsureTipMenuItem);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = addToolBar(tr("工具栏"));
    toolBar_->setObjectName(QStringLiteral("mainToolBar"));
    toolBar_->setProperty("controlId", cmd::kMainToolBar);
    toolBar_->setIconSize(QSize(32, 32));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int id : {cmd::kRefresh, cmd::kConvert, cmd::kVerifyRip, cmd::kCddbLookup,
                   cmd::kExportPlaylist, cmd::kAntiCrackle}) {
        toolBar_->addAction(Action(id));
    }
    if (QWidget* verify = toolBar_->widgetForAction(Action(cmd::kVerifyRip))) {
        verify->setAccessibleName(FrameText(text::kVerifyRipName));
        verify->setAccessibleDescription(CommandPrompt(cmd::kVerifyRip));
    }
    toolBar_->addSeparator();
    for (int id : {cmd::kAudioSettings, cmd::kSettings, cmd::kAbout, cmd::kHomePage})
        toolBar_->addAction(Action(id));

    // Every command's button as wide as the widest one, as long as the whole bar then fits the
    // window's first size; longer texts (English) keep each button as wide as its own text. The
    // overflow button keeps its own narrow width, or it would lie beyond the bar's end.
    std::vector<QWidget*> buttons;
    for (QAction* action : toolBar_->actions()) {
        if (QWidget* button = toolBar_->widgetForAction(action); button && !action->isSeparator())
            buttons.push_back(button);
    }
    int widest = 0;
    int natural = 0;
    for (QWidget* button : buttons) {
        button->ensurePolished();
        widest = std::max(widest, button->sizeHint().width());
        natural += button->sizeHint().width();
    }
    toolBar_->ensurePolished();
    const int besides = toolBar_->sizeHint().width() - natural;  // margins, spacing, separator
    if (widest * static_cast<int>(buttons.size()) + besides > kDefaultSize.width())
        return;
    for (QWidget* button : buttons)
        button->setMinimumWidth(widest);
}

void CMainFrame::BuildBottomBar() {
    CBottomBar::Buttons buttons;
    buttons.eject = Action(cmd::kEject);
    buttons.openImage = Action(cmd::kOpenDiscImage);
    buttons.play = Action(cmd::kPlay);
    buttons.stop = Action(cmd::kStop);
    buttons.pause = Action(cmd::kPause);
    bottomBar_ = new CBottomBar(buttons, this);
    addToolBar(Qt::BottomToolBarArea, bottomBar_);
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setProperty("controlId", cmd::kStatusBar);
    auto* message = new QLabel(FrameText(text::kReady), bar);
    message->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(message, 1);
    panes_.push_back(message);

    const struct {
        int indicator;
        const char* name;
    } indicators[] = {{cmd::kIndicatorPlayback, "playbackPane"},
                      {cmd::kIndicatorDate, "datePane"},
                      {cmd::kIndicatorTime, "timePane"}};
    for (const auto& indicator : indicators) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::fromLatin1(indicator.name));
        pane->setProperty("indicator", indicator.indicator);
        pane->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(pane);
        panes_.push_back(pane);
    }
    SetPaneText(panes_[kPlaybackPane], QString(text::kPlaybackPaneBlanks, QLatin1Char(' ')));

    clock_ = new QTimer(this);
    clock_->setInterval(kClockMilliseconds);
    connect(clock_, &QTimer::timeout, this, &CMainFrame::UpdateDateTime);
    clock_->start();
    UpdateDateTime();
}

void CMainFrame::BuildContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("trackContextMenu"));
    auto add = [this](int id) { contextMenu_->addAction(Action(id)); };
    add(cmd::kPlay);
    contextMenu_->addSeparator();
    add(cmd::kSelectAll);
    contextMenu_->addAction(MakeAction(cmd::kCheckSelected, tr("勾选选中的行"), false));
    contextMenu_->addAction(MakeAction(cmd::kInvertChecks, tr("反转勾选"), false));
    contextMenu_->addAction(MakeAction(cmd::kCheckAll, tr("全部勾选")));
    contextMenu_->addAction(MakeAction(cmd::kUncheckAll, tr("全部取消勾选")));
    contextMenu_->addSeparator();
    add(cmd::kEditTitle);
    add(cmd::kChangeDirectory);
    add(cmd::kEditNameFormat);
    contextMenu_->addSeparator();
    for (const EncoderType& type : kEncoderTypes) {
        QAction* action = MakeAction(cmd::FormatCommand(type.id), EncoderMenuLabel(type));
        action->setCheckable(true);
        contextMenu_->addAction(action);
    }
    contextMenu_->addSeparator();
    add(cmd::kAudioSettings);
    WatchMenu(contextMenu_);
}

QAction* CMainFrame::Action(int id) const {
    return primary_.value(id, nullptr);
}

QList<QAction*> CMainFrame::Actions(int id) const {
    return actions_.values(id);
}

void CMainFrame::SetView(QWidget* view, CommandTarget* target) {
    view_ = view;
    viewTarget_ = target;
    setCentralWidget(view);
    UpdateCommandUi();
}

bool CMainFrame::RunCommand(int id) {
    bool handled = false;
    for (CommandTarget* target : {viewTarget_, static_cast<CommandTarget*>(this), appTarget_}) {
        if (target && target->OnCommand(id)) {
            handled = true;
            break;
        }
    }
    UpdateCommandUi();
    return handled;
}

void CMainFrame::UpdateCommandUi() {
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        CommandState state;
        bool known = false;
        for (CommandTarget* target : {viewTarget_, static_cast<CommandTarget*>(this), appTarget_}) {
            if (target && target->OnUpdateCommand(it.key(), state)) {
                known = true;
                break;
            }
        }
        QAction* action = it.value();
        action->setEnabled(known && state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

bool CMainFrame::OnCommand(int id) {
    switch (id) {
        case cmd::kSettings:
            RunSettings();
            return true;
        case cmd::kVerifyRip:
            VerifyExistingRip(this, dialogs_);
            return true;
        case cmd::kExit:
            close();
            return true;
        case cmd::kViewToolBar:
            toolBar_->setVisible(!toolBar_->isVisible());
            return true;
        case cmd::kViewStatusBar:
            statusBar()->setVisible(!statusBar()->isVisible());
            return true;
        default:
            return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
        case cmd::kSettings:
        case cmd::kVerifyRip:
        case cmd::kExit:
            return true;
        case cmd::kViewToolBar:
            state.checked = !toolBar_->isHidden();
            return true;
        case cmd::kViewStatusBar:
            state.checked = !statusBar()->isHidden();
            return true;
        default:
            return false;
    }
}

void CMainFrame::RunSettings() {
    CurrentAlbum none;  // without a document the page edits an album nobody keeps
    if (dialogs_ && dialogs_->RunSettingsSheet(this, album_ ? *album_ : none) && settingsApplied_)
        settingsApplied_();
}

void CMainFrame::ShowContextMenu(const QPoint& globalPos) {
    UpdateCommandUi();
    contextMenu_->popup(globalPos);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A running rip keeps the main window disabled: it closes only once the job is over, and
    // the handler asks whether to stop the rip for it.
    if (!isEnabled()) {
        event->ignore();
        if (closeDuringRip_)
            closeDuringRip_();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- status bar

QLabel* CMainFrame::StatusPane(int index) const {
    if (index < 0 || index >= static_cast<int>(panes_.size()))
        return nullptr;
    return panes_[index];
}

void CMainFrame::SetPlaybackText(const QString& text) {
    SetPaneText(panes_[kPlaybackPane], text);
}

void CMainFrame::UpdateDateTime() {
    SetPaneText(panes_[kDatePane], DateText(QDate::currentDate(), RunLanguage()));
    SetPaneText(panes_[kTimePane], LocalTimeText("%X"));
}

void CMainFrame::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::OnMenuShown);
    connect(menu, &QMenu::aboutToHide, this, &CMainFrame::OnMenuHidden);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
}

void CMainFrame::OnMenuShown() {
    menuActive_ = true;
    if (savedPaneWidth_ != -1)
        return;
    // The menu help uses the whole bar: the other panes step aside until the menu closes.
    savedPaneWidth_ = panes_[kMessagePane]->width();
    for (size_t i = kPlaybackPane; i < panes_.size(); ++i)
        panes_[i]->hide();
}

void CMainFrame::OnMenuHidden() {
    // Moving from one menu of the bar to the next hides one and shows the other; restore only
    // once no menu is open any more.
    QTimer::singleShot(0, this, [this] {
        if (QApplication::activePopupWidget() || savedPaneWidth_ == -1)
            return;
        for (size_t i = kPlaybackPane; i < panes_.size(); ++i)
            panes_[i]->show();
        savedPaneWidth_ = -1;
        menuActive_ = false;
    });
}

// ---------------------------------------------------------------- Help menu

void CMainFrame::EnsureTipMenuItem() {
    QMenuBar* bar = menuBar();
    QMenu* found = nullptr;
    for (QAction* top : bar->actions()) {
        if (top->menu() && top->text() == FrameText(text::kHelpMenu)) {
            found = top->menu();
            break;
        }
    }
    if (found) {
        helpMenu_ = found;
        const QList<QAction*> items = found->actions();
        if (items.isEmpty() || items.front()->text() != FrameText(text::kTipMenuItem)) {
            QAction* first = items.isEmpty() ? nullptr : items.front();
            found->insertSeparator(first);
            QAction* separator = found->actions().front();
            found->insertAction(separator, Action(cmd::kTipOfTheDay));
        }
        return;
    }
    if (helpMenu_) {
        helpMenu_->setTitle(FrameText(text::kHelpMenu));
        bar->addMenu(helpMenu_);
    }
}
