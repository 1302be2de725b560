// make-test-disc and the demo disc it writes at build time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "RipHelpers.h"

namespace {

int RunTool(const std::string& arguments) {
    const std::string command =
        std::string(MAKE_TEST_DISC_PATH) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TestDiscToolTest, WritesTheImageTheLibraryDescribes) {
    TempHome home;
    ASSERT_EQ(RunTool("--out '" + home.File("sub/dir/mixed") + "' --tracks 100,50 --data last"), 0);
    const testdisc::Layout layout{{100, 50}, testdisc::DataTrack::kLast};
    const std::string bin = ReadWholeFile(home.File("sub/dir/mixed.bin"));
    const std::vector<uint8_t> expected = testdisc::ExpectedBytes(layout, 0, 149);
    ASSERT_EQ(bin.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bin.begin(),
                           [](uint8_t e, char b) { return e == static_cast<uint8_t>(b); }));
    EXPECT_EQ(ReadWholeFile(home.File("sub/dir/mixed.cue")),
              "FILE \"mixed.bin\" BINARY\n"
              "  TRACK 01 AUDIO\n"
              "    INDEX 01 00:00:00\n"
              "  TRACK 02 MODE1/2352\n"
              "    INDEX 01 00:01:25\n");
}

// A hidden track in track 1's pregap, a gap before track 2 and pre-emphasis on track 2: the
// sheet's indexes and flags, and the bytes of the pregap as track 0's audio.
TEST(TestDiscToolTest, WritesAHiddenTrackAndPreEmphasis) {
    TempHome home;
    ASSERT_EQ(
        RunTool("--out '" + home.File("hidden") + "' --tracks 100,50 --hidden-track 400 --pre 2"),
        0);
    testdisc::Layout layout{{100, 50}};
    layout.firstPregap = 400;
    layout.hiddenTrack = true;
    layout.preEmphasis = {2};
    const std::string bin = ReadWholeFile(home.File("hidden.bin"));
    const std::vector<uint8_t> expected = testdisc::ExpectedBytes(layout, 0, 549);
    ASSERT_EQ(bin.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bin.begin(),
                           [](uint8_t e, char b) { return e == static_cast<uint8_t>(b); }));
    EXPECT_EQ(testdisc::ExpectedPcm(layout, 0, 0)[0], testdisc::TestSample(0, 0, 0));
    EXPECT_EQ(ReadWholeFile(home.File("hidden.cue")),
              "FILE \"hidden.bin\" BINARY\n"
              "  TRACK 01 AUDIO\n"
              "    INDEX 00 00:00:00\n"
              "    INDEX 01 00:05:25\n"
              "  TRACK 02 AUDIO\n"
              "    FLAGS PRE\n"
              "    INDEX 01 00:06:50\n");

    ASSERT_EQ(RunTool("--out '" + home.File("silent") + "' --tracks 100 --pregap 10"), 0);
    EXPECT_EQ(ReadWholeFile(home.File("silent.bin")).substr(0, 10 * 2352),
              std::string(10 * 2352, '\0'));
}

TEST(TestDiscToolTest, RefusesBadArguments) {
    TempHome home;
    const std::string out = " --out '" + home.File("x") + "'";
    for (const std::string& args :
         {std::string("--tracks 10"), out + " --tracks 0", out + " --tracks 10,,20",
          out + " --tracks 10 --data middle", out, out + " --tracks 10 --demo", out + " --bogus",
          out + " --tracks 10 --pregap 5 --hidden-track 5", out + " --tracks 10 --pre x"}) {
        EXPECT_NE(RunTool(args), 0) << args;
    }
}

// A one-frame slip, a channel swap or the same position on another track changes a sector, so
// comparing rips with the image catches each of them.
TEST(TestDiscToolTest, AudioDiffersWithTrackPositionAndChannel) {
    const testdisc::Layout layout{{40, 40}};
    const std::vector<uint8_t> sector = testdisc::ExpectedBytes(layout, 10, 10);
    std::vector<uint8_t> slipped = testdisc::ExpectedBytes(layout, 10, 11);
    slipped.erase(slipped.begin(), slipped.begin() + 4);
    slipped.resize(sector.size());
    std::vector<uint8_t> swapped = sector;
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::swap_ranges(swapped.begin() + i, swapped.begin() + i + 2, swapped.begin() + i + 2);
    EXPECT_FALSE(slipped == sector);
    EXPECT_FALSE(swapped == sector);
    EXPECT_FALSE(testdisc::ExpectedBytes(layout, 50, 50) == sector);
    EXPECT_EQ(DifferingSectors(slipped, sector, 0).size(), 1u);
}

class DemoDiscTest : public DiscImageTest {};

TEST_F(DemoDiscTest, HasAFewAudioTracksUnderAMinuteNeitherSilentNorClipped) {
    ASSERT_TRUE(std::filesystem::exists(DEMO_CUE_PATH));
    ASSERT_EQ(library_.InitLibrary(home_.File("setup.ini")), 0);
    const int index = library_.AddImage(DEMO_CUE_PATH);
    ASSERT_GE(index, 0);
    library_.SetActiveDrive(index);
    ASSERT_EQ(library_.ReadToc(), 0);
    const int tracks = library_.GetNumTocEntries();
    EXPECT_GE(tracks, 4);
    EXPECT_LE(tracks, 5);
    EXPECT_LT(library_.GetTocEntry(tracks).startSector, 60u * 75u);
    for (int i = 0; i < tracks; ++i) {
        const CdRipTocEntry entry = library_.GetTocEntry(i);
        EXPECT_EQ(entry.flags & TocFlags::kDataTrack, 0);
        const RipOutcome rip =
            RipRange(library_, entry.startSector, library_.GetTocEntry(i + 1).startSector - 1);
        EXPECT_GT(rip.peak, 16000) << "track " << i + 1;
        EXPECT_LT(rip.peak, 32767) << "track " << i + 1;
        EXPECT_EQ(rip.jitterCount, 0);
    }
}
