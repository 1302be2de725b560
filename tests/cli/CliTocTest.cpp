/*
 * Runs the command line program on disc images made in a temporary home and searches its output
 * for exact fragments. Except for the demo disc, a test gives track lengths in frames, lets
 * WriteTestDisc make the image, may then write its own sheet beside it, and passes the path with
 * -d. Where success is expected the exit status is asserted first, so a failed run shows its error
 * text rather than a missing fragment. As the fragments are plain text, the spacing and field
 * order of the JSON are checked too.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "MusicBrainzDiscId.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

TEST(CliTocTest, JsonListsTracksDataFlagsAndLeadOut) {
    TempHome home;
    // Starts are running sums of the lengths: 0, 1500 and 1500 + 900 = 2400, with the lead-out at
    // 2400 + 3000 = 5400. kLast makes the third track the data track, so it alone is expected with
    // audio false.
    testdisc::Layout layout{{1500, 900, 3000}, testdisc::DataTrack::kLast};
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), layout));
    CliResult r = RunCli({"toc", "-d", home.File("disc.cue"), "--json"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"number\": 1, \"start\": 0, \"audio\": true"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"number\": 2, \"start\": 1500, \"audio\": true"), std::string::npos);
    EXPECT_NE(r.out.find("{\"number\": 3, \"start\": 2400, \"audio\": false"), std::string::npos);
    EXPECT_NE(r.out.find("\"leadout\": 5400"), std::string::npos);
    // Tracks 1 and 2 only: the data track closes the audio session.
    const std::string id = MusicBrainzDiscId(MusicBrainzToc{1, 2, 2400 + 150, {150, 1500 + 150}});
    // The id is a 20-byte SHA-1 in a Base64 form, 28 characters with its padding. The 150 added to
    // each offset is the two seconds, at 75 frames each, that come before the first track.
    // Checking the length first keeps an empty id from matching an empty field below.
    ASSERT_EQ(id.size(), 28u);
    EXPECT_NE(r.out.find("\"musicbrainzId\": \"" + id + "\""), std::string::npos) << r.out;
}

// A track's FLAGS as the sheet writes them, in the sheet's order whatever order they were given in.
TEST(CliTocTest, JsonGivesEachTracksFlags) {
    TempHome home;
    // Lengths of 300, 200 and 100 frames put the starts at 0, 300 and 500. The sheet written next
    // has to say the same as minutes:seconds:frames: 00:04:00 is 4 * 75 = 300 and 00:06:50 is 6 *
    // 75 + 50 = 500.
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), testdisc::Layout{{300, 200, 100}}));
    WriteWholeFile(home.File("disc.cue"),
                   "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    FLAGS SCMS DCP\n"
                   "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    FLAGS PRE 4CH\n"
                   "    INDEX 01 00:04:00\n  TRACK 03 AUDIO\n    INDEX 01 00:06:50\n");
    CliResult r = RunCli({"toc", "-d", home.File("disc.cue"), "--json"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    // SCMS DCP and PRE 4CH both come back the other way round. Track 3 has no FLAGS line, but its
    // flags field is still expected.
    for (const char* track :
         {"{\"number\": 1, \"start\": 0, \"audio\": true, \"flags\": \"DCP SCMS\"",
          "{\"number\": 2, \"start\": 300, \"audio\": true, \"flags\": \"4CH PRE\"",
          "{\"number\": 3, \"start\": 500, \"audio\": true, \"flags\": \"\""})
        EXPECT_NE(r.out.find(track), std::string::npos) << track << "\n" << r.out;
}

TEST(CliTocTest, DemoDiscFindsItsBundledEntry) {
    TempHome home;
    // No -d is given, so this counts on the demo disc standing in, as it does on a machine without
    // a CD drive.
    CliResult r = RunCli({"lookup", "--json"}, home.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"discid\": \"1e003705\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"source\": \"local\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"genre\": 10"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"title\": \"Homeward 归途\""), std::string::npos) << r.out;
}

// A cdrdao .toc with CD-TEXT: toc shows the titles it carries and names their source.
TEST(CliTocTest, TocImageShowsItsCdTextTitles) {
    TempHome home;
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("disc"), testdisc::Layout{{300, 200}}));
    // Each FILE line gives a start and a length inside disc.bin: 00:04:00 is 300 frames and
    // 00:02:50 is 200, which matches the layout above.
    WriteWholeFile(home.File("disc.toc"),
                   "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 {\n"
                   "    TITLE \"English Album\"\n    PERFORMER \"The Band\"\n  }\n}\n"
                   "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"第一首\"\n  }\n}\n"
                   "FILE \"disc.bin\" 0 00:04:00\n"
                   "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Weekend\"\n  }\n}\n"
                   "FILE \"disc.bin\" 00:04:00 00:02:50\n");
    CliResult text = RunCli({"toc", "-d", home.File("disc.toc")}, home.Path());
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("The Band"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("English Album"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("cdtext"), std::string::npos) << text.out;
    // The line end in the fragment makes the title the last thing on its line, so a performer
    // printed after it would fail the test.
    EXPECT_NE(text.out.find("  第一首\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  Weekend\n"), std::string::npos) << text.out;
    // The fragment stops before a final n, so it catches both "unknow" and "unknown".
    EXPECT_EQ(text.out.find("unknow"), std::string::npos) << text.out;

    CliResult json = RunCli({"toc", "-d", home.File("disc.toc"), "--json"}, home.Path());
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"source\": \"cdtext\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"album\": \"English Album\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"title\": \"Weekend\""), std::string::npos) << json.out;

    // lookup takes them in CD-TEXT's turn: the local store has nothing.
    CliResult lookup = RunCli({"lookup", "-d", home.File("disc.toc"), "--json"}, home.Path());
    ASSERT_EQ(lookup.status, 0) << lookup.err;
    EXPECT_NE(lookup.out.find("\"source\": \"cdtext\""), std::string::npos) << lookup.out;
    EXPECT_NE(lookup.out.find("\"artist\": \"The Band\""), std::string::npos) << lookup.out;
}

// A folder stands for the one cue sheet in it; with none or several it says so and lists them.
TEST(CliTocTest, FolderOpensItsOneCueSheet) {
    TempHome home;
    namespace fs = std::filesystem;
    // The scans folder is there from the start, so the first run also shows that a subfolder
    // without a sheet does no harm.
    fs::create_directories(home.File("album/scans"));
    ASSERT_TRUE(testdisc::WriteTestDisc(home.File("album/disc"), testdisc::Layout{{300, 200}}));
    CliResult one = RunCli({"toc", "-d", home.File("album"), "--json"}, home.Path());
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("\"leadout\": 500"), std::string::npos) << one.out;

    // An extension in capitals has to count as a cue sheet too, which makes two.
    fs::copy_file(home.File("album/disc.cue"), home.File("album/Other.CUE"));
    CliResult two = RunCli({"toc", "-d", home.File("album")}, home.Path());
    EXPECT_EQ(two.status, 1);
    EXPECT_NE(two.err.find(home.File("album")), std::string::npos) << two.err;
    EXPECT_NE(two.err.find("2 cue sheets"), std::string::npos) << two.err;
    // The list is in byte order, where capitals come before small letters; an order that ignores
    // case would put disc.cue first.
    EXPECT_NE(two.err.find("\n  Other.CUE\n  disc.cue"), std::string::npos) << two.err;

    CliResult none = RunCli({"toc", "-d", home.File("album/scans")}, home.Path());
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find(home.File("album/scans")), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("no cue sheet"), std::string::npos) << none.err;
}

}  // namespace
