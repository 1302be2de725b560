// Track records: path splits, copies that keep the encoder's file, and composing the paths on
// each occasion the track list has.
#include <gtest/gtest.h>

#include <string>

#include "DiscFixture.h"
#include "TrackRecordList.h"

namespace {

// Each path is stored both as output path and as work path, and both sets of accessors must find
// the same extension. FileName drops a three-letter extension but keeps a longer one, so
// /out/Song.aiff gives Song.aiff, while the path without extension is /out/Song. The directory
// keeps its trailing slash.
TEST(TrackRecordPathTest, SplitsOfAnOutputPath) {
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {"/out/a.b.c/Song.mp3", "/out/a.b.c/", "Song", "mp3", "/out/a.b.c/Song"},
        {"/out/Song.aiff", "/out/", "Song.aiff", "aiff", "/out/Song"},
        {"/out/Song.Ogg", "/out/", "Song", "Ogg", "/out/Song"},
        {"/out/Song", "/out/", "Song", "", "/out/Song"},
        // A dot in a directory name is no extension.
        {"/out/Mr. B/Song", "/out/Mr. B/", "Song", "", "/out/Mr. B/Song"},
        {"Song.mp3", "", "Song", "mp3", "Song"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TrackRecordList list;
        list.Record(list.Append()).outputPath = c.path;
        list.SetWorkPath(0, c.path);
        EXPECT_EQ(list.OutputDirectoryOf(0), c.directory);
        EXPECT_EQ(list.FileName(0), c.fileName);
        EXPECT_EQ(list.Extension(0), c.extension);
        EXPECT_EQ(list.PathWithoutExtension(0), c.withoutExtension);
        EXPECT_EQ(list.WorkPathExtension(0), c.extension);
        EXPECT_EQ(list.WorkPathWithoutExtension(0), c.withoutExtension);
    }
}

// A three-letter extension is replaced, while a longer one counts as part of the name:
// /out/Song.aiff with wav becomes /out/Song.aiff.wav. A trailing dot is an empty extension, so
// /out/Song. gets no second dot.
TEST(TrackRecordPathTest, SetExtensionReplacesOnlyShortExtensions) {
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"/out/Song.mp3", "ogg", "/out/Song.ogg"},
        {"/out/Song.aiff", "wav", "/out/Song.aiff.wav"},
        {"/out/Song", "mp3", "/out/Song.mp3"},
        {"/out/Mr. B/Song", "mp3", "/out/Mr. B/Song.mp3"},
        {"/out/Song.", "wav", "/out/Song.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TrackRecordList list;
        list.Record(list.Append()).outputPath = c.path;
        list.SetExtension(0, c.ext);
        EXPECT_EQ(list.GetOutputPath(0), c.result);
    }
}

// Copy construction leaves the work path empty, and assignment keeps the one the target already
// had. A copy that took it along would leave two records naming the same file.
TEST(TrackRecordCopyTest, CopiesNeverTakeTheWorkPath) {
    TrackRecord source;
    source.outputPath = "/out/a.mp3";
    source.title = "a";
    source.startSector = 10;
    source.lengthSeconds = 3;
    source.workPath = "/out/a.wav";

    TrackRecord fresh(source);
    EXPECT_EQ(fresh.workPath, "");
    EXPECT_EQ(fresh.outputPath, "/out/a.mp3");
    EXPECT_EQ(fresh.lengthSeconds, 3);

    TrackRecord target;
    target.workPath = "/tmp/target.mp3";
    target = source;
    EXPECT_EQ(target.workPath, "/tmp/target.mp3");
    EXPECT_EQ(target.title, "a");
    EXPECT_EQ(target.startSector, 10);
}

// A list that relocated its records through the copy constructor while growing would blank their
// work paths, so the paths are read back only after the last append.
TEST(TrackRecordCopyTest, AGrowingListKeepsEveryWorkPath) {
    TrackRecordList list;
    for (int i = 0; i < 200; ++i) {
        list.Append();
        list.SetWorkPath(i, "/work/" + std::to_string(i));
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(list.GetWorkPath(i), "/work/" + std::to_string(i));
}

// Index 0 is the one valid index here. Setters given 5, -1 or 3 must neither touch the record nor
// grow the list, and getters answer with an empty string or 0.
TEST(TrackRecordListTest, IndexesOutOfRangeReadEmptyAndChangeNothing) {
    TrackRecordList list;
    list.Append();
    list.SetBaseDir(5, "/x/");
    list.SetWorkPath(-1, "/x");
    list.SetExtension(3, "mp3");
    EXPECT_EQ(list.GetOutputPath(7), "");
    EXPECT_EQ(list.GetTrackNumber(-2), 0);
    EXPECT_EQ(list.FileName(9), "");
    EXPECT_EQ(list.Count(), 1);
    list.SetCurrent(0);
    EXPECT_EQ(list.Current(), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Holds one record already composed as /music/Eagles/Live/Hotel.mp3; each test starts from that
// path and applies a different edit.
class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrackRecord& record = list.Record(list.Append());
        record.nameFormat = "<artist>/<album>/<title>";
        record.artist = "Eagles";
        record.album = "Live";
        record.title = "Hotel";
        // The template and tags must be set before this call, which builds the path from them. The
        // last part of the template names the file, and the parts before it become directories
        // below the base.
        list.ComposeForFill(0, "/music/", "mp3");
    }
    TrackRecordList list;
};

TEST_F(ComposeTest, FillingTheList) {
    EXPECT_EQ(list.GetOutputPath(0), "/music/Eagles/Live/Hotel.mp3");
    EXPECT_EQ(list.GetTargetDir(0), "/music/Eagles/Live/");
    EXPECT_EQ(list.GetBaseDir(0), "/music/");
}

TEST_F(ComposeTest, ChangingTheDirectory) {
    // The new base comes without a trailing slash and is stored with one. The template is applied
    // again below it, and the extension stays mp3.
    list.ComposeForDirectory(0, "/elsewhere");
    EXPECT_EQ(list.GetOutputPath(0), "/elsewhere/Eagles/Live/Hotel.mp3");
    EXPECT_EQ(list.GetTargetDir(0), "/elsewhere/Eagles/Live/");
    EXPECT_EQ(list.GetBaseDir(0), "/elsewhere/");
}

TEST_F(ComposeTest, EditingTheNameFormat) {
    // Changing the extension first shows that the next compose takes it from the current path, not
    // from the mp3 used when filling.
    list.SetExtension(0, "ogg");
    // A backslash in the template separates directories as a slash does, yet the stored format
    // stays as typed. The record has no track number, so the tag yields 00.
    list.ComposeForNameFormat(0, "<album>\\<tracknum> <title>");
    EXPECT_EQ(list.GetNameFormat(0), "<album>\\<tracknum> <title>");
    EXPECT_EQ(list.GetOutputPath(0), "/music/Live/00 Hotel.ogg");
    EXPECT_EQ(list.GetTargetDir(0), "/music/Live/");
    EXPECT_EQ(list.GetBaseDir(0), "/music/");
}

TEST_F(ComposeTest, EditingTheTitleLeavesTheDirectory) {
    list.Record(0).artist = "Someone Else";  // the template's directory is not applied again
    // The title keeps its slash, but the file name gets a space instead; otherwise the title would
    // add a directory level.
    list.ComposeForTitle(0, "A/B");
    EXPECT_EQ(list.GetTitle(0), "A/B");
    EXPECT_EQ(list.GetOutputPath(0), "/music/Eagles/Live/A B.mp3");
    EXPECT_EQ(list.GetTargetDir(0), "/music/Eagles/Live/");
}

TEST_F(ComposeTest, ChoosingAnOutputFormat) {
    list.ComposeForFormat(0, "wav");
    EXPECT_EQ(list.GetOutputPath(0), "/music/Eagles/Live/Hotel.wav");
    // Unlike SetExtension, this replaces a four-letter extension cleanly, and the title edit below
    // must not end up with a doubled one.
    list.ComposeForFormat(0, "aiff");
    EXPECT_EQ(list.GetOutputPath(0), "/music/Eagles/Live/Hotel.aiff");
    list.ComposeForTitle(0, "Desperado");  // keeps the current extension
    EXPECT_EQ(list.GetOutputPath(0), "/music/Eagles/Live/Desperado.aiff");
}

TEST_F(ComposeTest, LongTitleKeepsItsExtension) {
    // The title is cut, not the extension: 251 letters plus the four characters of .mp3 make 255,
    // the usual limit for one file name.
    list.ComposeForTitle(0, std::string(400, 't'));
    const std::string name =
        list.GetOutputPath(0).substr(std::string("/music/Eagles/Live/").size());
    EXPECT_EQ(name, std::string(251, 't') + ".mp3");
}

TEST(BuildRecordsTest, OneRecordPerTrackFromDiscAndSettings) {
    DiscInfo disc = MakeDisc({{0, 15000, 30000}, 45000, {3}});
    disc.SetDefaults();
    disc.entries[0].title = "Opening";
    disc.volumeId = 0x94200;
    RecordSettings settings{"Band",    "Record", 2001, "Rock", "<artist>/<tracknum> <title>",
                            "/music/", "mp3"};
    TrackRecordList list;
    list.Append();  // stale records go
    BuildRecords(disc, settings, list);

    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetOutputPath(0), "/music/Band/01 Opening.mp3");
    // The data track gets a record and a path like the audio tracks, under its default title.
    EXPECT_EQ(list.GetOutputPath(2), "/music/Band/03 DataTrack 03.mp3");
    EXPECT_EQ(list.GetStartSector(1), 15000);
    // The audio session ends 11400 sectors before the data track after it (an enhanced CD).
    EXPECT_EQ(list.GetEndSector(1), 30000 - 11400 - 1);
    // The gap is taken off before dividing by 75 sectors a second: (18600 - 15000) / 75 = 48
    // seconds.
    EXPECT_EQ(list.GetLengthSeconds(1), (30000 - 11400 - 15000) / 75);
    EXPECT_EQ(list.GetTrackNumber(1), 2);
    EXPECT_EQ(list.GetTrackCount(1), 3);
    // The CDDB disc id: the starts with the 150-sector lead-in fall at 2, 202 and 402 seconds,
    // whose digits add up to 12 (0x0C); the disc lasts 600 seconds (0x258) and has 3 tracks.
    EXPECT_EQ(list.GetDiscId(1), 0x0C025803u);
    EXPECT_EQ(list.GetVolumeId(1), 0x94200u);
    EXPECT_EQ(list.GetArtist(1), "Band");
    EXPECT_EQ(list.GetAlbum(1), "Record");
    EXPECT_EQ(list.GetYear(1), "2001");
    EXPECT_EQ(list.GetGenre(1), "Rock");
    EXPECT_EQ(list.GetNameFormat(1), "<artist>/<tracknum> <title>");
    EXPECT_EQ(list.GetWorkPath(1), "");
}

TEST(BuildRecordsTest, EditedRowTitlesWin) {
    DiscInfo disc = MakeDisc({{0, 15000}, 30000, {}});
    disc.SetDefaults();
    RecordSettings settings{"A", "B", 2001, "", "<title>", "/m/", "ogg"};
    // Row titles are matched to tracks by position and replace the disc's own; the second is
    // longer than a record keeps and is cut to 255 characters.
    std::vector<std::string> rows = {"Edited", std::string(300, 'r')};
    TrackRecordList list;
    BuildRecords(disc, settings, list, &rows);
    EXPECT_EQ(list.GetTitle(0), "Edited");
    EXPECT_EQ(list.GetTitle(1).size(), 255u);
    EXPECT_EQ(list.GetOutputPath(0), "/m/Edited.ogg");
}

}  // namespace
