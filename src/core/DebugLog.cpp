#include "DebugLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "Paths.h"
#include "Profile.h"
#include "SettingStore.h"

namespace {

// flock serialises processes; this mutex serialises the threads of this one.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

class FileLock {
public:
    explicit FileLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

int TickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    long long ms = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    return static_cast<int>(static_cast<unsigned int>(ms));
}

bool AppendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string DebugLogPath() {
    return HomeDirectory() + "/TAMSELLOG.txt";
}

void DebugPrintf(const char* format, ...) {
    char message[8192];
    std::memset(message, 0, sizeof message);
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    const std::string path = DebugLogPath();
    std::lock_guard<std::mutex> threadLock(LogMutex());
    // The lock file lives beside the log; without a writable directory nothing is written.
    FileLock processLock(path + ".lock");

    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string line;
    if (message[0] == '!') {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char prefix[64];
        std::snprintf(prefix, sizeof prefix,
                      "%04X-%02d%02d%02d (%d): ", static_cast<unsigned>(::getpid()), local.tm_hour,
                      local.tm_min, local.tm_sec, TickCount());
        line = std::string(prefix) + message;
    } else {
        line = std::string(message) + "\n";
    }
    AppendAll(fd, line.data(), line.size());
    ::close(fd);
}

DebugSwitches& Debug() {
    static DebugSwitches switches;
    return switches;
}

int RefreshSetupSwitch(std::atomic<int>& value, std::string_view key) {
    IniFile ini(Settings().IniPath());
    value = ini.ReadInt("Debug", key, value.load());
    return value;
}

int RefreshProfileSwitch(std::atomic<int>& value, std::string_view key) {
    value = Profile().ReadInt("Debug", key, 0);
    return value;
}

const char* TraceSourceName(const char* file) {
    static thread_local char name[256];
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    size_t len = std::strcspn(base, ".");
    if (len >= sizeof name)
        len = sizeof name - 1;
    std::memcpy(name, base, len);
    name[len] = '\0';
    return name;
}
