/*
 * Drives IniFile on a file in a temporary home and compares the bytes on disk with what the reads
 * return. A write changes one line but saves the whole file, through a temporary file renamed over
 * the old one, so line ends, file mode and leftovers all need care. An IniBatch holds the save
 * back until the outermost batch ends, while Record diverts writes into a list and leaves the file
 * alone.
 */
#include "IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TempHome.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Members are built in this order and each needs the one before it: path asks home, and ini
    // takes path.
    TempHome home;
    std::string path = home.File("test.ini");
    IniFile ini{path};
};

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(ini.ReadString("General", "Artist", "x"), "x");
    EXPECT_EQ(ini.ReadInt("General", "Year", 7), 7);
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileTest, WritesCreateSectionsAndKeysInOrder) {
    ASSERT_TRUE(ini.WriteString("General", "A", "1"));
    ASSERT_TRUE(ini.WriteString("General", "B", "2"));
    ASSERT_TRUE(ini.WriteInt("Other", "C", -3));
    // [Other] already follows, so D has to be inserted at the end of [General] instead of being
    // appended to the file.
    ASSERT_TRUE(ini.WriteString("General", "D", "4"));
    EXPECT_EQ(ReadWholeFile(path), "[General]\nA=1\nB=2\nD=4\n[Other]\nC=-3\n");
}

TEST_F(IniFileTest, ReplacesInPlaceAndKeepsOtherLines) {
    WriteWholeFile(path,
                   "; comment\n[general]\nartist = Old\n\nUnknown=keep\n\n[Next]\nartist=other\n");
    // Names match without regard to case. The line is rewritten with the caller's spelling and no
    // spaces round the sign, so "artist = Old" becomes "Artist=New", while the heading [general]
    // stays as it was.
    ASSERT_TRUE(ini.WriteString("GENERAL", "Artist", "New"));
    // A new key goes after the last filled line of its section, ahead of the blank line before
    // [Next].
    ASSERT_TRUE(ini.WriteString("General", "Added", "yes"));
    EXPECT_EQ(
        ReadWholeFile(path),
        "; comment\n[general]\nArtist=New\n\nUnknown=keep\nAdded=yes\n\n[Next]\nartist=other\n");
    EXPECT_EQ(ini.ReadString("general", "ARTIST", ""), "New");
    EXPECT_EQ(ini.ReadString("next", "artist", ""), "other");
}

TEST_F(IniFileTest, KeepsWindowsLineEnds) {
    WriteWholeFile(path, "[General]\r\nA=1\r\n");
    // The carriage return must not end up in the value, and the line added next takes over the
    // file's CRLF ends.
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
    // Of these, only the empty value gives the default 99; text without digits gives 0. A number
    // too large for an int is held at the largest int instead of wrapping.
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
    // 400 characters are 1200 bytes, so the last 59 are dropped and 341 come back.
    ASSERT_TRUE(ini.WriteString("S", "cjk", chinese));
    std::string read = ini.ReadString("S", "cjk", "");
    EXPECT_EQ(read.size(), 1023u);
    EXPECT_EQ(read, chinese.substr(0, 1023));
}

TEST_F(IniFileTest, FailedWriteLeavesNothingBehind) {
    IniFile nowhere(home.File("missing-dir/test.ini"));
    EXPECT_FALSE(nowhere.WriteString("S", "K", "V"));
    ASSERT_TRUE(ini.WriteString("S", "K", "V"));
    // The count is taken after one failed and one good save, so test.ini has to be the only entry.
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
            // The end of this inner batch must not save; that is left to the outer one.
            IniBatch inner(ini);
            ini.WriteInt("T", "n", 5);
        }
        EXPECT_EQ(ini.ReadString("S", "kept", ""), "new") << "reads see the batch";
        EXPECT_EQ(ReadWholeFile(path), "[S]\nkept=old\n") << "nothing written before the end";
    }
    EXPECT_EQ(ReadWholeFile(path), "[S]\nkept=new\n[T]\nn=5\n");
}

}  // namespace

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // The mask drops the file type bits. A missing file gives 0, which none of the expected modes
    // equals.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(IniFileTest, PrivateFilesAreWrittenForTheOwnerOnly) {
    WriteWholeFile(path, "[S]\nK=old\n");
    ::chmod(path.c_str(), 0644);
    // Saving puts a new file in place of the old one, so 0644 survives only if it is carried over
    // on purpose.
    ASSERT_TRUE(ini.WriteString("S", "K", "kept mode"));
    EXPECT_EQ(ModeOf(path), 0644u) << "a plain file keeps its mode";
    ini.SetPrivate(true);
    ASSERT_TRUE(ini.WriteString("S", "K", "private"));
    EXPECT_EQ(ModeOf(path), 0600u);
}

// An interrupted save leaves "NAME.tmp-PID-XXXXXX" behind; the next save removes the ones whose
// process is gone and leaves a save that another running process has under way alone.
TEST_F(IniFileTest, LeftoverTemporaryFilesOfDeadSavesAreRemoved) {
    const pid_t dead = 999999999;  // above any pid_max
    const std::string leftover = path + ".tmp-" + std::to_string(dead) + "-AbC123";
    const std::string older = path + ".tmp-Xy9zQ1";  // the name an older release used
    // The parent process is running and is not this one, so its file stands for another program's
    // save.
    const std::string running = path + ".tmp-" + std::to_string(::getppid()) + "-Def456";
    // No dash follows .tmp here, so the name only shares its beginning with the temporary ones.
    const std::string unrelated = path + ".tmpfile";
    for (const std::string& file : {leftover, older, running, unrelated})
        WriteWholeFile(file, "half a save");
    ASSERT_TRUE(ini.WriteString("S", "K", "V"));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_FALSE(std::filesystem::exists(older));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    EXPECT_EQ(ReadWholeFile(path), "[S]\nK=V\n");
}

TEST_F(IniFileTest, RecordingCollectsWritesAndLeavesTheFileAlone) {
    ASSERT_TRUE(ini.WriteString("S", "K", "on disk"));
    std::vector<IniWrite> writes;
    // The list is filled through this pointer, so it has to outlive the recording, which
    // Record(nullptr) ends. Numbers are recorded as text, 7 as "7".
    ini.Record(&writes);
    ini.WriteString("S", "K", "recorded");
    ini.WriteInt("T", "n", 7);
    ini.Record(nullptr);
    EXPECT_EQ(writes, (std::vector<IniWrite>{{"S", "K", "recorded"}, {"T", "n", "7"}}));
    EXPECT_EQ(ReadWholeFile(path), "[S]\nK=on disk\n");
}

}  // namespace
