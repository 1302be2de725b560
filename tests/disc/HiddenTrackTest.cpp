// The hidden track before track 1: found in a generated image's pregap when it is long and holds
// sound, and offered as track 0 ahead of the disc's tracks.
#include <gtest/gtest.h>

#include "DiscInfo.h"
#include "HiddenTrack.h"
#include "RipHelpers.h"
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

}  // namespace
