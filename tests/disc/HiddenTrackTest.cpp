// The hidden track before track 1: found in a generated image's pregap when it is long and holds
// sound, and offered as track 0 ahead of the disc's tracks; found the same way in the sheets other
// rippers write over WAV files, where a PREGAP line stays silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DiscInfo.h"
#include "HiddenTrack.h"
#include "RipHelpers.h"
#include "Shell.h"
#include "TrackRecordList.h"

namespace {

class HiddenTrackTest : public DiscImageTest {};

TEST_F(HiddenTrackTest, OnlyALongPregapWithSoundIsAHiddenTrack) {
    struct Case {
        uint32_t pregap;
        bool sound;
        uint32_t expected;
    } cases[] = {
        {400, true, 400},                       // a hidden track
        {400, false, 0},                        // a long silent gap
        {kMinHiddenTrackSectors - 1, true, 0},  // an ordinary gap
        {kMinHiddenTrackSectors, true, kMinHiddenTrackSectors},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        testdisc::Layout layout{{200, 150}};
        layout.firstPregap = c.pregap;
        layout.hiddenTrack = c.sound;
        UseImage(layout);
        DiscInfo disc;
        ASSERT_EQ(disc.ReadToc(library_), 0);
        EXPECT_EQ(disc.hiddenTrackSectors, c.expected) << c.pregap << " " << c.sound;
        EXPECT_EQ(disc.IsAudioTrack(0), c.expected > 0);
        EXPECT_EQ(disc.StartSector(1), static_cast<int>(c.pregap));
    }
}

// The list: track 0 first with the pregap's sectors and length, then the TOC's tracks; the
// view's row titles follow the rows.
TEST_F(HiddenTrackTest, IsTheFirstRecordOfTheTrackList) {
    testdisc::Layout layout{{200, 150}};
    layout.firstPregap = 750;
    layout.hiddenTrack = true;
    UseImage(layout);
    DiscInfo disc;
    ASSERT_EQ(disc.ReadToc(library_), 0);
    disc.SetDefaults();
    EXPECT_EQ(disc.LengthText(0), "0:10.00");
    RecordSettings settings;
    settings.nameFormat = "<tracknum> <title>";
    settings.outputDirectory = home_.File("out/");
    settings.fileExt = "flac";
    TrackRecordList records;
    const std::vector<std::string> rows = {"Intro", "One", "Two"};
    BuildRecords(disc, settings, records, &rows);
    ASSERT_EQ(records.Count(), 3);
    const int numbers[] = {0, 1, 2};
    const int starts[] = {0, 750, 950};
    const int ends[] = {749, 949, 1099};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records.GetTrackNumber(i), numbers[i]);
        EXPECT_EQ(records.GetStartSector(i), starts[i]);
        EXPECT_EQ(records.GetEndSector(i), ends[i]);
        EXPECT_EQ(records.GetTitle(i), rows[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(records.GetLengthSeconds(0), 10);
    EXPECT_EQ(records.GetOutputPath(0), home_.File("out/00 Intro.flac"));
    BuildRecords(disc, settings, records);
    EXPECT_EQ(records.GetTitle(0), disc.hiddenTrackTitle);
}

// A WAV file (made with ffmpeg) of the disc's sectors first .. first + count - 1.
struct SheetFile {
    const char* name;
    uint32_t first;
    uint32_t count;
};

struct SheetCase {
    const char* name;
    std::string sheet;
    std::vector<SheetFile> files;
    uint32_t hiddenSectors;
    uint32_t silentSectors = 0;  // at the disc's start: PREGAP silence in place of its audio
};

// The disc of 400 sectors of hidden track, then tracks of 200 and 150, as other rippers' sheets
// give it over WAV files. A PREGAP line is silence that no file holds: never a hidden track.
const SheetCase kSheets[] = {
    {"EAC: the hidden track in a file of its own, a file per track",
     "FILE \"00. (HTOA).wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n"
     "FILE \"01. One.wav\" WAVE\n    INDEX 01 00:00:00\n"
     "FILE \"02. Two.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
     {{"00. (HTOA).wav", 0, 400}, {"01. One.wav", 400, 200}, {"02. Two.wav", 600, 150}},
     400},
    {"one file, track 1's INDEX 00 at its start",
     "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:05:25\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:08:00\n",
     {{"disc.wav", 0, 750}},
     400},
    {"one file, track 1's INDEX 01 after its start and no INDEX 00",
     "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:05:25\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:08:00\n",
     {{"disc.wav", 0, 750}},
     400},
    {"a PREGAP line, then the hidden track's file",
     "FILE \"00. (HTOA).wav\" WAVE\n  TRACK 01 AUDIO\n    PREGAP 00:01:00\n"
     "    INDEX 00 00:00:00\nFILE \"rest.wav\" WAVE\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:02:50\n",
     {{"00. (HTOA).wav", 75, 325}, {"rest.wav", 400, 350}},
     400,
     75},
    {"the pregap as a PREGAP line",
     "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    PREGAP 00:05:25\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:02:50\n",
     {{"disc.wav", 400, 350}},
     0,
     400},
};

// Each sheet opens with the disc's TOC and id, finds the hidden track where its pregap holds
// sound, and reads it bit for bit.
TEST_F(HiddenTrackTest, SheetsOfOtherRippersGiveTheHiddenTrack) {
    testdisc::Layout layout{{200, 150}};
    layout.firstPregap = 400;
    layout.hiddenTrack = true;
    UseImage(layout);
    DiscInfo original;
    ASSERT_EQ(original.ReadToc(library_), 0);
    ASSERT_EQ(original.hiddenTrackSectors, 400u);
    const std::vector<uint8_t> disc = testdisc::ExpectedBytes(layout, 0, layout.LeadOut() - 1);
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.name);
        const std::string dir = home_.File(std::string("sheet") + std::to_string(&c - kSheets));
        std::filesystem::create_directories(dir);
        for (const SheetFile& file : c.files) {
            const std::string raw = dir + "/piece.raw";
            WriteWholeFile(raw, std::string(reinterpret_cast<const char*>(disc.data()) +
                                                file.first * testdisc::kSectorBytes,
                                            file.count * testdisc::kSectorBytes));
            const std::string wav = dir + "/" + file.name;
            RunCommand("ffmpeg -v error -f s16le -ar 44100 -ac 2 -i " + ShellQuoted(raw) + " -y " +
                       ShellQuoted(wav));
            ASSERT_TRUE(std::filesystem::exists(wav)) << wav;
            std::filesystem::remove(raw);
        }
        WriteWholeFile(dir + "/disc.cue", c.sheet);
        const int drive = library_.AddImage(dir + "/disc.cue");
        ASSERT_GE(drive, 0);
        library_.SetActiveDrive(drive);
        DiscInfo opened;
        ASSERT_EQ(opened.ReadToc(library_), 0);
        EXPECT_EQ(opened.StartSector(1), 400);
        EXPECT_EQ(opened.StartSector(2), 600);
        EXPECT_EQ(opened.ComputeDiscId(), original.ComputeDiscId());
        EXPECT_EQ(library_.GetDiscExtras().pregapSectors.at(1), 400u);
        EXPECT_EQ(opened.hiddenTrackSectors, c.hiddenSectors);
        std::vector<uint8_t> expected(disc.begin(), disc.begin() + 400 * testdisc::kSectorBytes);
        std::fill_n(expected.begin(), c.silentSectors * testdisc::kSectorBytes, 0);
        EXPECT_TRUE(RipRange(library_, 0, 399).data == expected);
    }
}

}  // namespace
