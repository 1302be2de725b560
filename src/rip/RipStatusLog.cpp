#include "RipStatusLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "IniFile.h"
#include "LocalTime.h"
#include "Paths.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

constexpr mode_t kLogMode = 0600;

// The log file opened for `flags`, never through a symbolic link; -1 with errno set.
int OpenLog(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, kLogMode);
}

// The track number of a line: the decimal value after its first character ("[007]..." gives 7);
// a line that does not start that way counts as 0.
int LineTrackNumber(const std::string& line) {
    if (line.size() < 2)
        return 0;
    return std::atoi(line.c_str() + 1);
}

}  // namespace

void RipStatusLog::Open(const std::string& discIdText) {
    const std::string dir = LogDirectory();
    path_ = JoinPath(dir, discIdText + ".txt");
    folderReady_ = EnsurePrivateDirectory(dir);
    lastError_ = 0;
    warned_ = false;
    if (!folderReady_)
        Fail(errno);
}

void RipStatusLog::Fail(int error) {
    lastError_ = error;
    if (warned_)
        return;
    // Once per disc: the rip goes on without the log, and the person learns why.
    warned_ = true;
    ShowMessage(FillArgs(Tr("RipStatusLog", "无法写入状态日志 %1（%2），这张光盘的状态行将不写入"),
                         {path_, SystemErrorText(error)}));
}

void RipStatusLog::RemoveTrack(int trackNumber, char kind) {
    if (!folderReady_)
        return;
    const int fd = OpenLog(path_, O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT)
            Fail(errno);
        return;
    }
    std::string text;
    char buffer[8192];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Fail(errno);
            ::close(fd);
            return;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        const bool ofKind = kind == 0 || (line.size() > 6 && line[6] == kind);
        if (LineTrackNumber(line) != trackNumber || !ofKind)
            kept += line + '\n';
    }
    // A temporary file of a unique name, renamed over the log: never a predictable name.
    if (!ReplaceFileAtomically(path_, kept, kLogMode))
        Fail(errno);
}

void RipStatusLog::AppendLine(const char* format, ...) {
    char line[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    // A cut line still ends its line, so the next one starts on its own.
    if (static_cast<size_t>(n) >= sizeof line)
        line[kMaxLine - 1] = '\n';
    if (!folderReady_)
        return;  // lastError_ tells why since Open
    const int fd = OpenLog(path_, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) {
        Fail(errno);
        return;
    }
    const size_t size = std::strlen(line);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, line + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Fail(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0)
        Fail(errno);
}

void RipStatusLog::WriteInfo(const std::string& text) {
    AppendLine("[%03d][I] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteCompleted(const std::string& text) {
    AppendLine("[%03d][C] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteAborted(const std::string& text) {
    AppendLine("[%03d][A] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteError(const std::string& text) {
    AppendLine("[%03d][E] : %s\n", track_, text.c_str());
}

void RipStatusLog::WriteJitter(int firstSector, int lastSector) {
    AppendLine("[%03d][J] : Jitter error (not corrected!) in sector range %d to %d\n", track_,
               firstSector, lastSector);
}

std::string DiscIdText(unsigned int discId) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", discId);
    return text;
}

std::string LogDateTime() {
    return LocalTimeText("%A, %B %d, %Y %H:%M:%S");
}

std::string LogDuration(long seconds) {
    if (seconds < 0)
        seconds = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}
