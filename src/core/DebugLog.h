// The diagnostic log: TAMSELLOG.txt in the home directory, appended to by modules whose debug
// switch is set. Every call opens, appends and closes the file under a lock that all running
// instances share (flock on a lock file beside the log), so lines from two processes never mix.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

// Formats one message (cut to 8191 bytes) and appends it. A message that begins with '!' gets the
// "%04X-%02d%02d%02d (%d): " time prefix and no line end; any other message ends its line.
// A log that cannot be opened drops the message silently. Any thread may call it.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Full path of the log file (home directory + "/TAMSELLOG.txt").
std::string DebugLogPath();

// The module switches. 0 is off; some modules use 2 and 3 as finer levels.
struct DebugSwitches {
    // Read from setup.ini, section "Debug", each when its module's object is constructed.
    std::atomic<int> asyncEncoder{0};   // "DebugAsynEncoder"
    std::atomic<int> copyDlg{0};        // "DebugCopyDlg"
    std::atomic<int> encoder{0};        // "DebugEncoder"
    std::atomic<int> iSndStreamWav{0};  // "DebugISndStreamWav"
    std::atomic<int> mciToc{0};         // "DebugMCITOC"
    // Read from the per-user profile, section "Debug".
    std::atomic<int> remote{0};  // "DebugRemote"
    std::atomic<int> local{0};   // "DebugLocal"
    std::atomic<int> id3{0};     // "DebugID3"
};

DebugSwitches& Debug();

// Re-reads one switch from setup.ini (section "Debug"), its current value as the default.
// Returns the new value.
int RefreshSetupSwitch(std::atomic<int>& value, std::string_view key);

// Re-reads one switch from the per-user profile (section "Debug"), default 0.
int RefreshProfileSwitch(std::atomic<int>& value, std::string_view key);

// The name a trace header prints for a source file: its base name without extension.
const char* TraceSourceName(const char* file);

// A trace: the header "!!%11s %4d: " with the source name and line, then the message.
// Nothing is formatted when the switch is 0.
#define QTRACE(switchValue, ...)                                              \
    do {                                                                      \
        if ((switchValue) != 0) {                                             \
            DebugPrintf("!!%11s %4d: ", TraceSourceName(__FILE__), __LINE__); \
            DebugPrintf(__VA_ARGS__);                                         \
        }                                                                     \
    } while (0)

// A bare line without header or time prefix (the CDDB modules and the ID3 tag write these).
#define QTRACE_BARE(switchValue, ...) \
    do {                              \
        if ((switchValue) != 0)       \
            DebugPrintf(__VA_ARGS__); \
    } while (0)
