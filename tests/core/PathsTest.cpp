#include "Paths.h"

#include <gtest/gtest.h>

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

TEST(PathsTest, SeparatorHelpers) {
    EXPECT_EQ(WithTrailingSeparator(""), "/");
    EXPECT_EQ(WithTrailingSeparator("/music"), "/music/");
    EXPECT_EQ(WithTrailingSeparator("/music/"), "/music/");
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}
