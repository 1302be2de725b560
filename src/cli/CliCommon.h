// What every quillow-cli command shares: start-up and shut-down as the window does them, the
// choice of drive, and error reporting.
#pragma once

#include <string>
#include <string_view>

// Loads and at once saves the settings (a first start writes setup.ini with every default),
// starts the CD library and installs the terminal notifier. With no CD drive at all the demo
// disc is added to the drive list and made active. False (after a message) when the CD library
// cannot start.
bool StartUp();

// Writes back the settings this run changed, and nothing else.
void ShutDown();

// Makes DEVICE the active drive: a drive index from `drives`, a device path or a disc image
// (added to the drive list). An empty DEVICE keeps the active drive. False after a message on
// stderr when DEVICE is neither.
bool SelectDevice(const std::string& device);

// Reports a failed ReadToc of `disc` on stderr (what is wrong with the TOC, or that it could
// not be read) and returns 1.
class DiscInfo;
int FailTocRead(const DiscInfo& disc);

// Path of the demo disc's cue sheet, "" when it is not installed.
std::string DemoDiscPath();

// `text` as plain terminal output may show it: control characters (C0, DEL and the C1 range
// U+0080 .. U+009F) and bytes that are no UTF-8 become visible escapes ("\x1b", "\u009b"), so
// that a title from a CDDB entry cannot send escape sequences to the terminal. Every command
// prints disc texts, server texts and paths built from them through this; JSON output does not.
std::string EscapeForTerminal(std::string_view text);

// Prints "quillow-cli: MESSAGE" to stderr and returns 1.
int Fail(const std::string& message);

// The terminal notifier in use, so commands can set its options (--first-match).
class TerminalNotifier;
TerminalNotifier& CliNotifier();
