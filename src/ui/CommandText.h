// The window's string table: for every command the status-bar prompt and the short text of its
// toolbar button and tool tip ("prompt\nshort"), and the few other texts the frame shows.
#pragma once

#include <QString>
#include <QtGlobal>

namespace text {
inline constexpr const char* kAppName = "Quillow";  // main window title
inline constexpr const char* kReady =
    QT_TRANSLATE_NOOP("CommandText", "就绪");  // idle text of the message pane
inline constexpr const char* kHelpMenu = QT_TRANSLATE_NOOP("CommandText", "帮助(&H)");
inline constexpr const char* kTipMenuItem = QT_TRANSLATE_NOOP("CommandText", "每日提示(&P)...");
inline constexpr const char* kDidYouKnow = QT_TRANSLATE_NOOP("CommandText", "您知道吗...");
inline constexpr const char* kNoTipsFile =
    QT_TRANSLATE_NOOP("CommandText", "在指定的目录不存在提示文件");
inline constexpr const char* kTipsReadFailed = QT_TRANSLATE_NOOP("CommandText", "读取提示文件失败");
// What the check of a rip that exists is called: its toolbar button's accessible name and the
// title of its chooser.
inline constexpr const char* kVerifyRipName = QT_TRANSLATE_NOOP("CommandText", "校验已有抓轨");
inline constexpr int kPlaybackPaneBlanks = 48;  // initial width of the playback pane
}  // namespace text

// A text of this table (or marked with its context) in the run's language.
QString FrameText(const char* text);

// The whole string of command `id` ("prompt\nshort"); empty for an unknown id.
QString CommandString(int id);
// The part before "\n": the status-bar prompt while the command is highlighted.
QString CommandPrompt(int id);
// The part after the last "\n": the toolbar button's text and tool tip.
QString CommandShortText(int id);
