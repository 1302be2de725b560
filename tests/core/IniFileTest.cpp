#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempHome.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TempHome home;
    std::string path = home.File("test.ini");
    IniFile ini{path};
};

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(ini.ReadString("General", "Artist", "x"), "x");
    EXPECT_EQ(ini.ReadInt("General", "Year", 7), 7);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileTest, WritesCreateSectionsAndKeysInOrder) {
    ASSERT_TRUE(ini.WriteString("General", "A", "1"));
    ASSERT_TRUE(ini.WriteString("General", "B", "2"));
    ASSERT_TRUE(ini.WriteInt("Other", "C", -3));
    ASSERT_TRUE(ini.WriteString("General", "D", "4"));
    EXPECT_EQ(ReadWholeFile(path), "[General]\nA=1\nB=2\nD=4\n[Other]\nC=-3\n");
}

TEST_F(IniFileTest, ReplacesInPlaceAndKeepsOtherLines) {
    WriteWholeFile(path,
                   "; comment\n[general]\nartist = Old\n\nUnknown=keep\n\n[Next]\nartist=other\n");
    ASSERT_TRUE(ini.WriteString("GENERAL", "Artist", "New"));
    ASSERT_TRUE(ini.WriteString("General", "Added", "yes"));
    EXPECT_EQ(
        ReadWholeFile(path),
        "; comment\n[general]\nArtist=New\n\nUnknown=keep\nAdded=yes\n\n[Next]\nartist=other\n");
    EXPECT_EQ(ini.ReadString("general", "ARTIST", ""), "New");
    EXPECT_EQ(ini.ReadString("next", "artist", ""), "other");
}

TEST_F(IniFileTest, KeepsWindowsLineEnds) {
    WriteWholeFile(path, "[General]\r\nA=1\r\n");
    EXPECT_EQ(ini.ReadString("General", "A", ""), "1");
    ASSERT_TRUE(ini.WriteString("General", "B", "2"));
    EXPECT_EQ(ReadWholeFile(path), "[General]\r\nA=1\r\nB=2\r\n");
}

TEST_F(IniFileTest, ReadIntFollowsAtoiRules) {
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {{"42", 42},
                 {"12abc", 12},
                 {"abc", 0},
                 {"-5", -5},
                 {"  7", 7},
                 {"", 99},
                 {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.WriteString("S", "K", c.stored));
        EXPECT_EQ(ini.ReadInt("S", "K", 99), c.expected) << "stored: " << c.stored;
    }
}

TEST_F(IniFileTest, LongValuesAreCutAt1023BytesOnACharacterBoundary) {
    ASSERT_TRUE(ini.WriteString("S", "ascii", std::string(5000, 'x')));
    EXPECT_EQ(ini.ReadString("S", "ascii", "").size(), 1023u);
    // 341 three-byte characters are 1023 bytes; one more must not leave half a character.
    std::string chinese;
    for (int i = 0; i < 400; ++i)
        chinese += "艺";
    ASSERT_TRUE(ini.WriteString("S", "cjk", chinese));
    std::string read = ini.ReadString("S", "cjk", "");
    EXPECT_EQ(read.size(), 1023u);
    EXPECT_EQ(read, chinese.substr(0, 1023));
}

TEST_F(IniFileTest, FailedWriteLeavesNothingBehind) {
    IniFile nowhere(home.File("missing-dir/test.ini"));
    EXPECT_FALSE(nowhere.WriteString("S", "K", "V"));
    ASSERT_TRUE(ini.WriteString("S", "K", "V"));
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(home.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "temporary files must be renamed or removed";
}

TEST_F(IniFileTest, BatchesReachTheDiskWholeAtTheirEnd) {
    ASSERT_TRUE(ini.WriteString("S", "kept", "old"));
    {
        IniBatch outer(ini);
        ini.WriteString("S", "kept", "new");
        {
            IniBatch inner(ini);
            ini.WriteInt("T", "n", 5);
        }
        EXPECT_EQ(ini.ReadString("S", "kept", ""), "new") << "reads see the batch";
        EXPECT_EQ(ReadWholeFile(path), "[S]\nkept=old\n") << "nothing written before the end";
    }
    EXPECT_EQ(ReadWholeFile(path), "[S]\nkept=new\n[T]\nn=5\n");
}

}  // namespace
