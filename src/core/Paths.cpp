#include "Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "InstallLayout.h"

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

// $HOME, else the home folder of the account: never a shared folder.
std::string UserHome() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* account = ::getpwuid(::getuid());
    return (account && account->pw_dir && *account->pw_dir) ? account->pw_dir : "/";
}

bool IsWritableDirectory(const std::string& dir) {
    return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// A portable copy or the build tree keeps its files in the program's folder; an installed tree
// never does, whoever runs it (root may write to /usr/bin).
bool ProgramDirectoryIsHome(const std::string& program) {
    return IsWritableDirectory(program) && !IsInstalledProgramDirectory(program);
}

}  // namespace

std::string ExecutablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string ProgramDirectoryOf(const std::string& executablePath) {
    std::string dir = executablePath;
    auto slash = dir.find_last_of('/');
    dir = (slash == std::string::npos) ? std::string() : dir.substr(0, slash);
    if (EndsWith(dir, "/DEBUG"))
        dir.resize(dir.size() - 6);
    if (EndsWith(dir, "/RELEASE"))
        dir.resize(dir.size() - 8);
    return dir;
}

std::string ProgramDirectory() {
    return ProgramDirectoryOf(ExecutablePath());
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("QUILLOW_HOME"); home && *home) {
        std::string dir = home;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
    std::string program = ProgramDirectory();
    if (ProgramDirectoryIsHome(program))
        return program;
    return EnvOr("XDG_DATA_HOME", UserHome() + "/.local/share") + "/quillow";
}

bool HomeIsUserDataDirectory() {
    const char* home = std::getenv("QUILLOW_HOME");
    return !(home && *home) && !ProgramDirectoryIsHome(ProgramDirectory());
}

std::string DefaultOutputDirectory() {
    if (HomeIsUserDataDirectory())
        return UserHome() + "/Music/";
    return HomeDirectory() + "/my music/";
}

std::string ConfigDirectory() {
    return EnvOr("XDG_CONFIG_HOME", UserHome() + "/.config") + "/quillow";
}

std::string StateDirectory() {
    if (const char* home = std::getenv("QUILLOW_HOME"); home && *home)
        return HomeDirectory();
    return EnvOr("XDG_STATE_HOME", UserHome() + "/.local/state") + "/quillow";
}

std::string LogDirectory() {
    return StateDirectory() + "/logs";
}

bool EnsurePrivateDirectory(const std::string& dir) {
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    // Level by level, so every folder this call creates gets 0700 whatever the umask says.
    std::string level;
    for (size_t next = 0; next != std::string::npos;) {
        next = dir.find('/', next + 1);
        level = dir.substr(0, next);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
        return false;
    }
    if (st.st_uid != ::getuid()) {
        errno = EPERM;
        return false;
    }
    return true;
}

std::string FindResource(const std::string& relativeName) {
    const std::string program = ProgramDirectory();
    for (const std::string& dir : {HomeDirectory(), program, InstalledDataDirectoryOf(program)}) {
        std::error_code ec;
        std::string candidate = JoinPath(dir, relativeName);
        if (std::filesystem::exists(candidate, ec))
            return candidate;
    }
    return {};
}

std::string WithTrailingSeparator(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (name.empty())
        return dir;
    std::string joined = dir;
    if (joined.back() != '/')
        joined += '/';
    joined += (name.front() == '/') ? name.substr(1) : name;
    return joined;
}
