// The local store in both layouts: finding, storing, replacing and removing entries, matching an
// entry to the disc's table of contents, and the category directories.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Cddb.h"
#include "CddbCategories.h"
#include "CddbTestUtil.h"
#include "SettingStore.h"

using namespace cddbtest;
namespace fs = std::filesystem;

namespace {

// Values for localCddbType. With 0 a category directory holds range files such as 00TO1f, each
// with many entries; with 1 it holds one file per disc, named by the full disc id.
constexpr int kWindows = 0;
constexpr int kUnix = 1;

// Takes the disc by value, so the caller's copy keeps its own texts. The artist serves as a marker
// that Lookup hands back, which tells the tests which stored entry was found. The disc needs at
// least one track entry.
DiscInfo Titled(DiscInfo disc, const std::string& artist) {
    disc.artist = artist;
    disc.title = artist + " album";
    disc.entries[0].title = artist + " one";
    return disc;
}

class LocalStoreTest : public ::testing::Test {
protected:
    // The layout sits in shared settings, so it is put back to range files before each test. Tests
    // of the other layout switch it themselves.
    void SetUp() override { Settings().localCddbType = kWindows; }

    // The store root already ends in a separator, but the returned path does not, so callers add
    // "/" before a file name. Calling it again for an existing directory is harmless.
    std::string Dir(const std::string& category) {
        const std::string dir = home.StoreRoot() + category;
        fs::create_directories(dir);
        return dir;
    }
    // Appends (Windows layout) or writes (Unix layout) the entry of `disc` to `path`.
    void Put(DiscInfo disc, const std::string& path) { ASSERT_EQ(CCddb(disc).WriteEntry(path), 1); }

    // What a fresh look-up of `disc`'s TOC finds: its artist, or "" when nothing was found.
    std::string Lookup(DiscInfo disc) {
        // Clears the marker that Titled may have left in the argument. Otherwise a look-up that
        // reports success without filling in the disc would still return the expected artist.
        disc.artist.clear();
        CCddb cddb(disc);
        // CCddb works on the disc it was built from, so the artist read here is what ReadLocal put
        // into the local copy.
        return cddb.ReadLocal() == 1 ? disc.artist : "";
    }

    // gtest builds a new fixture for each test, so each test gets a CddbHome of its own that lives
    // until the test ends.
    CddbHome home;
};

}  // namespace

TEST(CddbCategories, NamesShortNamesAndGenres) {
    // The order is part of the contract: the position in this table is the number kept in
    // cddbCategory, so rock is 9 and soundtrack is 10 throughout these tests.
    const char* names[] = {"blues", "classical", "country", "data", "folk",      "jazz",
                           "misc",  "newage",    "reggae",  "rock", "soundtrack"};
    // Runs parallel to the names. Data, misc and rock share genre 17, so a genre cannot be turned
    // back into one category.
    const int genres[] = {0, 32, 2, 17, 80, 8, 17, 10, 16, 17, 24};
    for (int i = 0; i < kCddbCategoryCount; ++i) {
        EXPECT_EQ(CddbCategoryDirectory(i, true), names[i]);
        // Only names longer than eight characters change: "classical" becomes "classica" and
        // "soundtrack" becomes "soundtra", while "reggae" stays whole.
        EXPECT_EQ(CddbCategoryDirectory(i, false), std::string(names[i]).substr(0, 8));
        EXPECT_EQ(CddbCategories(i).genre, genres[i]);
        EXPECT_EQ(FindCddbCategory(names[i]), i);
    }
    // Names are found whatever their case. An unknown or empty name gives -1, the same value a
    // disc without a category carries.
    EXPECT_EQ(FindCddbCategory("SoundTrack"), 10);
    EXPECT_EQ(FindCddbCategory("pop"), -1);
    EXPECT_EQ(FindCddbCategory(""), -1);
}

TEST_F(LocalStoreTest, UnixLayoutStoresOneFilePerDiscAndFindsItAgain) {
    Settings().localCddbType = kUnix;
    DiscInfo disc = Titled(ThreeTrackDisc(), "Eagles");
    CCddb cddb(disc);
    // The miss before the write shows that the later hits come from this test's own entry.
    EXPECT_EQ(Lookup(disc), "");
    EXPECT_EQ(cddb.WriteLocal(), 1);  // no category yet: rock
    const std::string file = home.StoreRoot() + "rock/" + cddb.DiscIdText();
    ASSERT_TRUE(fs::exists(file));
    // The first write creates the directories of all categories, not just the one it stores into.
    for (int i = 0; i < kCddbCategoryCount; ++i)
        EXPECT_TRUE(fs::is_directory(home.StoreRoot() + CddbCategoryDirectory(i, true)));

    DiscInfo found = ThreeTrackDisc();
    CCddb reader(found);
    ASSERT_EQ(reader.ReadLocal(), 1);
    EXPECT_EQ(found.artist, "Eagles");
    EXPECT_EQ(found.entries[0].title, "Eagles one");
    // Nobody set a category on this disc; 9 follows from the rock directory in which the file was
    // found.
    EXPECT_EQ(found.cddbCategory, 9);

    // Storing again replaces the file.
    EXPECT_EQ(CCddb(disc = Titled(ThreeTrackDisc(), "Eagles II")).WriteLocal(), 1);
    EXPECT_EQ(Lookup(ThreeTrackDisc()), "Eagles II");
    // The slash matters in this search: "DTITLE=Eagles" alone would also match the new "Eagles II"
    // title. A hit would mean that the new entry was appended instead of replacing the file.
    EXPECT_EQ(ReadWholeFile(file).find("DTITLE=Eagles /"), std::string::npos);
}

TEST_F(LocalStoreTest, UnixLayoutTakesTheFirstCategoryInTableOrder) {
    Settings().localCddbType = kUnix;
    DiscInfo disc = ThreeTrackDisc();
    const std::string id = CCddb(disc).DiscIdText();
    // Rock is written before blues, so a search going by age of the files would return the wrong
    // one. Table order puts blues (0) ahead of rock (9).
    Put(Titled(disc, "from rock"), Dir("rock") + "/" + id);
    Put(Titled(disc, "from blues"), Dir("blues") + "/" + id);
    DiscInfo found = ThreeTrackDisc();
    ASSERT_EQ(CCddb(found).ReadLocal(), 1);
    EXPECT_EQ(found.artist, "from blues");
    EXPECT_EQ(found.cddbCategory, 0);
    // A file of another name is no entry of this disc.
    fs::remove(Dir("blues") + "/" + id);
    // With the blues file gone, this was the last file with the disc's exact name. The added
    // suffix has to be enough to hide it.
    fs::rename(Dir("rock") + "/" + id, Dir("rock") + "/" + id + ".txt");
    EXPECT_EQ(Lookup(ThreeTrackDisc()), "");
}

TEST_F(LocalStoreTest, ShortDirectoryNamesCutCategoriesToEightCharacters) {
    Settings().localCddbType = kUnix;
    Settings().longDirNames = 0;
    struct Case {
        int category;
        const char* directory;
    };
    // The last two cases lie outside the table: 42 is past its end and lands in the last category,
    // soundtrack, while -1 means no category and lands in rock.
    for (Case c :
         {Case{1, "classica"}, Case{10, "soundtra"}, Case{42, "soundtra"}, Case{-1, "rock"}}) {
        // Empties the store so that the directories checked below come from this case's write and
        // not from an earlier one.
        fs::remove_all(home.StoreRoot());
        DiscInfo disc = ThreeTrackDisc();
        disc.cddbCategory = c.category;
        CCddb cddb(disc);
        cddb.WriteLocal();
        EXPECT_TRUE(fs::exists(home.StoreRoot() + c.directory + "/" + cddb.DiscIdText()))
            << c.category;
        // The full name must not appear beside the short one, or the store would be split over two
        // directories.
        EXPECT_FALSE(fs::exists(home.StoreRoot() + "classical"));
    }
}

TEST_F(LocalStoreTest, WindowsLayoutSearchesOnlyTheFirstRangeFileThatCoversTheId) {
    // A range file covers ids by their first two hex digits. This id starts with 3a, which lies
    // within 20 to 3f but not within 00 to 1f.
    DiscInfo disc = ThreeTrackDiscWithId(0x3a0b1c05);
    const std::string folk = Dir("folk");
    Put(Titled(disc, "in 20TO3f"), folk + "/20TO3f");
    Put(Titled(ThreeTrackDiscWithId(0x01000000), "other"), folk + "/00TO1f");
    EXPECT_EQ(Lookup(disc), "in 20TO3f");

    // 30TO3f also covers 3a, but 20TO3f comes first; a miss there ends the category.
    fs::rename(folk + "/20TO3f", folk + "/30TO3f");
    // This entry's id starts with 21, so the file name covers our disc while the file holds
    // nothing for it. The disc's own entry now sits in 30TO3f.
    Put(Titled(ThreeTrackDiscWithId(0x21000000), "another"), folk + "/20TO3f");
    EXPECT_EQ(Lookup(disc), "");
    // Names of another length and directories are not range files.
    fs::remove(folk + "/20TO3f");
    // As a name, 00TOff would cover 3a, and it has the right length; being a directory is what
    // rules it out.
    fs::create_directories(folk + "/00TOff");
    Put(Titled(disc, "long name"), folk + "/00TOff.txt");
    // The artist still reads "in 20TO3f" because renaming the file left its contents alone; the
    // entry is now found in 30TO3f. A result of "long name" would mean that the .txt file had been
    // taken for a range file.
    EXPECT_EQ(Lookup(disc), "in 20TO3f");
}

TEST_F(LocalStoreTest, WindowsLayoutFindsTheMatchingEntryAmongOthersOfTheSameId) {
    DiscInfo disc = ThreeTrackDiscWithId(0x3a0b1c05);
    // The range 00 to ff takes in each possible first byte, so all the entries of this test can
    // share one file.
    const std::string file = Dir("rock") + "/00TOff";
    Put(Titled(ThreeTrackDiscWithId(0x12345678), "before"), file);
    // Same disc id, other TOC, and no length line: its check runs into the next entry.
    WriteWholeFile(file, ReadWholeFile(file) +
                             "#FILENAME=3a0b1c05\r\n# xmcd\r\n# Track frame offsets:\r\n#\t999\r\n"
                             "DTITLE=Collision / X\r\n");
    // An entry's position is the byte offset at which it starts. Since Put appends, the size of
    // the file just before it is the offset our entry must be found at.
    const long expected = static_cast<long>(ReadWholeFile(file).size());
    Put(Titled(disc, "ours"), file);
    std::string path;
    int category = -1;
    // The search has to pass over two entries: one with another id, then one with our id but a
    // frame offset of 999. Stopping at the first equal id would give a smaller offset.
    EXPECT_EQ(CCddb(disc).FindLocalEntry(path, category), expected);
    EXPECT_EQ(path, file);
    EXPECT_EQ(category, 9);
    EXPECT_EQ(Lookup(disc), "ours");
}

TEST_F(LocalStoreTest, GenerateFileNamePicksTheCoveringRangeFileOrANewOne) {
    const std::string misc = Dir("misc");
    DiscInfo disc = ThreeTrackDiscWithId(0x5e001203);
    // No range file covers 5e yet, so the name proposed is a range of one value, 5eTO5e.
    EXPECT_EQ(CCddb(disc).GenerateFileName(6), misc + "/5eTO5e");
    // This range ends at 3f and so must be passed over for 5e, although the file exists.
    WriteWholeFile(misc + "/00TO3f", "");
    WriteWholeFile(misc + "/40to7f", "");  // written by a program with lower-case names
    EXPECT_EQ(CCddb(disc).GenerateFileName(6), misc + "/40to7f");
    // The country directory has not been created here; the method still returns a name in it,
    // built from the category number 2.
    EXPECT_EQ(CCddb(disc).GenerateFileName(2), home.StoreRoot() + "country/5eTO5e");
    Settings().localCddbType = kUnix;
    // With one file per disc the existing range files play no part, and the name is the full
    // eight-digit id.
    EXPECT_EQ(CCddb(disc).GenerateFileName(6), misc + "/5e001203");
}

TEST_F(LocalStoreTest, ReplacingAnEntryKeepsTheOthersOfItsRangeFile) {
    DiscInfo ours = ThreeTrackDiscWithId(0x3a0b1c05);
    const std::string file = Dir("jazz") + "/00TOff";
    Put(Titled(ThreeTrackDiscWithId(0x10000001), "first"), file);
    // The raw bytes of the neighbouring entries are kept, so the comparison below catches changes
    // that a parsed look-up would miss.
    const std::string first = ReadWholeFile(file);
    Put(Titled(ours, "old"), file);
    const size_t afterOurs = ReadWholeFile(file).size();
    Put(Titled(ThreeTrackDiscWithId(0xa0000002), "last"), file);
    // What was appended after our entry is the last entry's exact text.
    const std::string last = ReadWholeFile(file).substr(afterOurs);

    DiscInfo updated = Titled(ours, "new");
    updated.cddbCategory = 3;  // ignored: the existing entry's file is kept
    ASSERT_EQ(CCddb(updated).WriteLocal(), 1);
    const std::string text = ReadWholeFile(file);
    // Replacing means cutting the old entry out and appending the new one. The file goes from
    // first, old, last to first, last, new, so the two neighbours now stand together at its start.
    ASSERT_EQ(text.substr(0, first.size() + last.size()), first + last);
    EXPECT_NE(text.find("DTITLE=new / new album", first.size() + last.size()), std::string::npos);
    EXPECT_EQ(text.find("DTITLE=old"), std::string::npos);
    // The file is rewritten through a second one with the suffix ".new", which must be gone when
    // the work is done.
    EXPECT_FALSE(fs::exists(file + ".new"));
    EXPECT_EQ(Lookup(ours), "new");
    EXPECT_EQ(Lookup(ThreeTrackDiscWithId(0x10000001)), "first");
    EXPECT_EQ(Lookup(ThreeTrackDiscWithId(0xa0000002)), "last");
}

TEST_F(LocalStoreTest, RemoveEntryAtCutsExactlyOneEntry) {
    const std::string file = Dir("data") + "/00TOff";
    std::vector<std::string> entries;
    for (uint32_t id : {0x10000001u, 0x20000002u, 0x30000003u}) {
        // The size before the append marks where the new entry starts, so the substring below is
        // exactly that entry's text.
        const size_t before = ReadWholeFile(file).size();
        Put(Titled(ThreeTrackDiscWithId(id), "x"), file);
        entries.push_back(ReadWholeFile(file).substr(before));
    }
    // This disc owns none of the three entries. RemoveEntryAt goes by the offset alone, and the
    // disc's id does not matter to it.
    DiscInfo disc = ThreeTrackDisc();
    struct Case {
        size_t removed;
        std::string expected;
    };
    // Covers the first, middle and last entry: the copy then has nothing before the gap, text on
    // both sides, or nothing after it.
    const Case cases[] = {
        {0, entries[1] + entries[2]}, {1, entries[0] + entries[2]}, {2, entries[0] + entries[1]}};
    for (const Case& c : cases) {
        WriteWholeFile(file, entries[0] + entries[1] + entries[2]);
        // The offset is the sum of the sizes of the entries ahead of the one to cut: 0 for the
        // first, and the first two sizes together for the last.
        long offset = 0;
        for (size_t i = 0; i < c.removed; ++i)
            offset += static_cast<long>(entries[i].size());
        CCddb(disc).RemoveEntryAt(file, offset);
        EXPECT_EQ(ReadWholeFile(file), c.expected) << c.removed;
        EXPECT_FALSE(fs::exists(file + ".new"));
    }
    // -1 does nothing; an offset past the end leaves the file as it was.
    CCddb(disc).RemoveEntryAt(file, -1);
    // Offset 1,048,576 lies far beyond three short entries. The expected text is what the last
    // case left behind, the first two entries.
    CCddb(disc).RemoveEntryAt(file, 1 << 20);
    EXPECT_EQ(ReadWholeFile(file), entries[0] + entries[1]);
}

TEST_F(LocalStoreTest, RemoveEntryAtLeavesTheFileAloneWhenTheNewFileCannotBeWritten) {
    const std::string file = Dir("data") + "/00TOff";
    Put(Titled(ThreeTrackDiscWithId(0x10000001), "x"), file);
    const std::string before = ReadWholeFile(file);
    fs::create_directories(file + ".new");  // the temporary file cannot be created
    DiscInfo disc = ThreeTrackDisc();
    CCddb(disc).RemoveEntryAt(file, 0);
    EXPECT_EQ(ReadWholeFile(file), before);
    // A file that cannot be opened is reported as 0, the same as an entry that was not found.
    EXPECT_EQ(CCddb(disc).ReadEntryAt(home.Path() + "/no such file", 0), 0);

    Settings().localCddbType = kUnix;
    // With one file per disc, removing the entry means deleting the file. No temporary file is
    // needed, so the directory blocking the ".new" name does not get in the way.
    CCddb(disc).RemoveEntryAt(file, 0);
    EXPECT_FALSE(fs::exists(file));
}

namespace {

// CheckFrameOffsets on `text` for a disc with tracks at 1000, 16000, 31000 and 601 seconds
// (absolute frames 1150, 16150, 31150; relative 150, 15150, 30150).
int Check(const std::string& text) {
    // A track at 16000 is 16150 in absolute frames (plus 150) and 15150 in relative ones (less the
    // first track's 1000, plus 150). Starting at 1000 instead of 0 is what makes the two forms
    // differ.
    DiscInfo disc = MakeDisc({1000, 16000, 31000}, 45000);
    // Set by hand so that the length compared does not depend on how MakeDisc derives one from the
    // lead-out.
    disc.totalSeconds = 601;
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // The stream has to be repositioned between writing and reading, and the check reads from the
    // current position, which would otherwise be the end of the text.
    std::rewind(file);
    const int result = CCddb(disc).CheckFrameOffsets(file);
    std::fclose(file);
    return result;
}

}  // namespace

TEST_F(LocalStoreTest, CheckFrameOffsetsMatchesTheTocAndTheLength) {
    const std::string offsets = "#\n# Track frame offsets:\n#\t1150\n#\t16150\n#\t31150\n#\n";
    const std::string relative = "# Track frame offsets:\n#\t150\n#\t15150\n#\t30150\n";
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    // The disc's tracks drive the comparison: a fourth offset in the text is ignored, but a
    // missing third one fails, as does a single frame of difference (16151 for 16150). The length
    // line must follow within the same entry, so a matching length after the next #FILENAME line
    // does not count.
    const Case cases[] = {
        {"absolute offsets", offsets + "# 光盘时间长度: 601 秒\n", 1},
        {"relative offsets", relative + "# 光盘时间长度: 601 秒\n", 1},
        {"the standard xmcd length line", offsets + "# Disc length: 601 seconds\n", 1},
        {"CR LF",
         "# Track frame offsets:\r\n#\t1150\r\n#\t16150\r\n#\t31150\r\n"
         "# Disc length: 601 seconds\r\n",
         1},
        {"no length line", offsets + "DTITLE=a / b\n", 0},
        {"another length", offsets + "# Disc length: 600 seconds\n", 0},
        {"more tracks than the disc", relative + "#\t40000\n# Disc length: 601 seconds\n", 1},
        {"fewer tracks than the disc",
         "# Track frame offsets:\n#\t1150\n#\t16150\n# Disc length: 601 seconds\n", 0},
        {"an offset of another disc",
         "# Track frame offsets:\n#\t1150\n#\t16151\n#\t31150\n"
         "# Disc length: 601 seconds\n",
         0},
        {"no offsets block", "#\t1150\n#\t16150\n#\t31150\n# Disc length: 601 seconds\n", 0},
        {"the next entry ends the check",
         relative + "#FILENAME=00000000\n# Disc length: 601 seconds\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.text), c.expected) << c.name;
}

TEST_F(LocalStoreTest, EntriesOfOtherProgramsAndEncodingsAreFound) {
    Settings().localCddbType = kUnix;
    DiscInfo disc = ThreeTrackDisc();
    // The file name must be the exact id text, so it is taken from CCddb and not written out by
    // hand.
    const std::string id = CCddb(disc).DiscIdText();
    // A standard xmcd file as the public data dumps hold them, with GBK texts.
    WriteWholeFile(Dir("newage") + "/" + id,
                   "# xmcd\n#\n# Track frame offsets:\n#       150\n#       15150\n"
                   "#       30150\n#\n# Disc length: " +
                       std::to_string(disc.totalSeconds) + " seconds\n#\n# Revision: 5\nDISCID=" +
                       id + "\nDTITLE=\xB9\xE2\xC5\xCC / Album\nDYEAR=1999\nTTITLE0=One\n");
    DiscInfo found = ThreeTrackDisc();
    ASSERT_EQ(CCddb(found).ReadLocal(), 1);
    // The stored bytes are GBK while the expected text is in this source's encoding, so the reader
    // has to convert what it finds. The offsets here are also padded with spaces instead of a tab.
    EXPECT_EQ(found.artist, "光盘");
    EXPECT_EQ(found.entries[0].title, "One");
    EXPECT_EQ(found.revision, 5);
    EXPECT_EQ(found.cddbCategory, 7);
}

TEST_F(LocalStoreTest, EntriesOfOtherProgramsAreFoundInBothLayoutsAndReadFieldForField) {
    DiscInfo disc = WholeSecondDisc();
    const std::string id = CCddb(disc).DiscIdText();
    for (int layout : {kWindows, kUnix}) {
        for (const ForeignEntry& entry : ForeignEntries()) {
            SCOPED_TRACE(entry.name);
            SCOPED_TRACE(layout);
            // Both layouts use the same root, so files from the previous round are cleared before
            // the next entry is written.
            fs::remove_all(home.StoreRoot());
            Settings().localCddbType = layout;
            const std::string text = ForeignEntryText(entry);
            if (layout == kUnix) {
                WriteWholeFile(Dir("folk") + "/" + id, text);
            } else {
                // Another disc's entry first, CR LF as Windows programs write range files.
                std::string crlf = "#FILENAME=" + id + "\n" + text;
                // Stepping by 2 passes both the inserted CR and the LF it pushed along. A line end
                // at 5 becomes CR at 5 and LF at 6, and the search goes on at 7; a step of 1 would
                // find the same LF for ever.
                for (size_t pos = 0; (pos = crlf.find('\n', pos)) != std::string::npos; pos += 2)
                    crlf.insert(pos, "\r");
                // The entry in front has the same id but no frame offsets, so the id alone must
                // not settle the match. The file name also uses a lower-case "to".
                WriteWholeFile(Dir("folk") + "/" + id.substr(0, 2) + "to" + id.substr(0, 2),
                               "#FILENAME=" + id + "\r\n# xmcd\r\nDTITLE=Other / Disc\r\n" + crlf);
            }
            DiscInfo found = WholeSecondDisc();
            ASSERT_EQ(CCddb(found).ReadLocal(), 1);
            EXPECT_EQ(found.cddbCategory, 4);
            ExpectForeignTexts(found, entry);
        }
    }
}

TEST_F(LocalStoreTest, EntriesWrittenWithTheEarlierDiscLengthAreStillFound) {
    // What this program wrote before: the lead-out's sector counted out, 599 for 600 seconds.
    Settings().localCddbType = kUnix;
    DiscInfo disc = Titled(WholeSecondDisc(), "earlier");
    const std::string id = CCddb(disc).DiscIdText();
    // The disc lasts 600 seconds. One second less is accepted for the sake of the older entries,
    // two seconds less is not.
    for (const auto& [seconds, found] : {std::pair{599, true}, {600, true}, {598, false}}) {
        WriteWholeFile(Dir("rock") + "/" + id,
                       "# xmcd\n# Track frame offsets:\n#\t150\n#\t15150\n#\t30150\n"
                       "# 光盘时间长度: " +
                           std::to_string(seconds) + " 秒\nDTITLE=earlier / a\n");
        EXPECT_EQ(Lookup(disc), found ? "earlier" : "") << seconds;
    }
}

TEST_F(LocalStoreTest, AnEntryLongerThanTheBufferIsCut) {
    Settings().localCddbType = kUnix;
    DiscInfo disc = Titled(ThreeTrackDisc(), "big");
    // Three texts of 20000 characters make an entry of over 60000, so the reader meets the end of
    // its buffer.
    for (int i = 0; i < 3; ++i)
        disc.entries[i].extendedInfo = std::string(20000, 'x');
    CCddb writer(disc);
    writer.WriteLocal();
    DiscInfo found = ThreeTrackDisc();
    CCddb reader(found);
    ASSERT_EQ(reader.ReadLocal(), 1);
    // The buffer is filled to one below its size. The end falls inside the second track's text:
    // the first is complete, the second is shorter, and the artist, which stands earlier in the
    // entry, survives.
    EXPECT_EQ(reader.EntryBuffer().size(), CCddb::kEntryBufferSize - 1);
    EXPECT_EQ(found.artist, "big");
    EXPECT_EQ(found.entries[0].extendedInfo.size(), 20000u);
    EXPECT_LT(found.entries[1].extendedInfo.size(), 20000u);
}

TEST_F(LocalStoreTest, AnUnknownLayoutFindsNothing) {
    DiscInfo disc = Titled(ThreeTrackDisc(), "x");
    // The entry is stored in a known layout first, so the miss below comes from the layout number
    // 2 and not from an empty store.
    Settings().localCddbType = kUnix;
    CCddb(disc).WriteLocal();
    Settings().localCddbType = 2;
    EXPECT_EQ(Lookup(ThreeTrackDisc()), "");
}
