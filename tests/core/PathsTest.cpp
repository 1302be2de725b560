/*
 * Checks how folders are worked out from the executable's path and from environment variables, and
 * that private folders are closed to other users. The environment belongs to the whole process, so
 * the log folder test changes it through ScopedVariable, which puts the earlier state back at the
 * end of its scope.
 */
#include "Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempHome.h"

// A folder is dropped only if its whole name is RELEASE or DEBUG in capitals, and this repeats:
// RELEASE/DEBUG loses both parts, while Release and XRELEASE stay.
TEST(PathsTest, ProgramDirectoryDropsUpperCaseBuildFolders) {
    struct Case {
        const char* exe;
        const char* dir;
    } cases[] = {
        {"/opt/quillow/quillow", "/opt/quillow"},
        {"/opt/quillow/RELEASE/quillow", "/opt/quillow"},
        {"/opt/quillow/DEBUG/quillow", "/opt/quillow"},
        {"/opt/quillow/RELEASE/DEBUG/quillow", "/opt/quillow"},
        {"/opt/quillow/Release/quillow", "/opt/quillow/Release"},
        {"/opt/quillow/debug/quillow", "/opt/quillow/debug"},
        {"/opt/quillow/XRELEASE/quillow", "/opt/quillow/XRELEASE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDirectoryOf(c.exe), c.dir) << c.exe;
}

// Exactly one separator is left at the joint, and an empty path becomes the root.
TEST(PathsTest, SeparatorHelpers) {
    EXPECT_EQ(WithTrailingSeparator(""), "/");
    EXPECT_EQ(WithTrailingSeparator("/music"), "/music/");
    EXPECT_EQ(WithTrailingSeparator("/music/"), "/music/");
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

namespace {

// Sets (or with nullptr unsets) one variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The value is copied before the change because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        // Tells a variable that was set but empty from one that was unset, as old_ is empty in
        // both cases.
        had_ = std::getenv(name) != nullptr;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps over a newer value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(PathsTest, LogsLiveInThePerUserStateFolder) {
    struct Case {
        const char* quillowHome;
        const char* stateHome;
        const char* home;
        const char* logs;
    } cases[] = {
        {"/q/home/", "/state", "/h", "/q/home/logs"},
        {nullptr, "/state", "/h", "/state/quillow/logs"},
        {nullptr, nullptr, "/h", "/h/.local/state/quillow/logs"},
        {nullptr, "", "/h", "/h/.local/state/quillow/logs"},
    };
    // QUILLOW_HOME wins and has logs directly below it. XDG_STATE_HOME comes next, with an empty
    // value treated as unset, and HOME last.
    for (const Case& c : cases) {
        ScopedVariable quillow("QUILLOW_HOME", c.quillowHome);
        ScopedVariable state("XDG_STATE_HOME", c.stateHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(LogDirectory(), c.logs);
    }
}

TEST(PathsTest, PrivateDirectoriesAreCreatedForTheOwnerOnly) {
    TempHome home;
    const std::string dir = home.File("state/quillow/logs");
    // Under 022 a folder made with the usual 0777 ends up as 0755, so 0700 has to be asked for at
    // each level.
    const mode_t old = ::umask(022);
    EXPECT_TRUE(EnsurePrivateDirectory(dir));
    ::umask(old);
    for (const char* level : {"state", "state/quillow", "state/quillow/logs"}) {
        struct stat st {};
        ASSERT_EQ(::stat(home.File(level).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << level;
    }
    EXPECT_TRUE(EnsurePrivateDirectory(dir)) << "an existing folder is fine";

    WriteWholeFile(home.File("file"), "");
    errno = 0;
    EXPECT_FALSE(EnsurePrivateDirectory(home.File("file")));
    EXPECT_EQ(errno, ENOTDIR);
    // The link leads to a good private folder and is refused all the same.
    std::filesystem::create_directory_symlink(dir, home.File("link"));
    EXPECT_FALSE(EnsurePrivateDirectory(home.File("link")));
    EXPECT_EQ(errno, ELOOP);
}

}  // namespace
