// CdioRipLibrary over generated disc images: the drive list, the TOC, and ripping that yields
// the image's samples bit for bit, with the read offset and each paranoia mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "IniFile.h"
#include "RipHelpers.h"

using testdisc::DataTrack;
using testdisc::Layout;

namespace {

struct LayoutCase {
    const char* name;
    Layout layout;
};

const LayoutCase kLayouts[] = {
    {"AudioOnly", {{300, 211, 150}, DataTrack::kNone}},
    {"DataFirst", {{400, 260, 190}, DataTrack::kFirst}},
    {"DataLast", {{230, 175, 400}, DataTrack::kLast}},
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutTest : public DiscImageTest, public ::testing::WithParamInterface<LayoutCase> {};

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info) {
    return info.param.name;
}

}  // namespace

TEST_P(LayoutTest, TocGivesStartsDataFlagsAndLeadOut) {
    UseImage(GetParam().layout);
    const Layout& layout = layout_;
    ASSERT_EQ(library_.GetNumTocEntries(), layout.TrackCount());
    for (int i = 0; i < layout.TrackCount(); ++i) {
        const CdRipTocEntry e = library_.GetTocEntry(i);
        EXPECT_EQ(e.trackNumber, i + 1);
        EXPECT_EQ(e.startSector, layout.TrackStart(i + 1)) << "track " << i + 1;
        EXPECT_EQ((e.flags & TocFlags::kDataTrack) != 0, layout.IsDataTrack(i + 1))
            << "track " << i + 1;
    }
    const CdRipTocEntry leadOut = library_.GetTocEntry(layout.TrackCount());
    EXPECT_EQ(leadOut.trackNumber, kLeadOutTrackNumber);
    EXPECT_EQ(leadOut.startSector, layout.LeadOut());
    EXPECT_EQ(library_.GetTocEntry(layout.TrackCount() + 1).trackNumber, 0);
    EXPECT_EQ(library_.IsUnitReady(), 1);
}

TEST_P(LayoutTest, EveryAudioTrackRipsBitExact) {
    UseImage(GetParam().layout);
    for (int t = 1; t <= layout_.TrackCount(); ++t) {
        if (layout_.IsDataTrack(t))
            continue;
        const uint32_t first = layout_.TrackStart(t);
        const uint32_t last = layout_.TrackStart(t + 1) - 1;
        const RipOutcome rip = RipRange(library_, first, last);
        ASSERT_EQ(rip.openResult, 0) << "track " << t;
        const std::vector<uint8_t> expected = testdisc::ExpectedBytes(layout_, first, last);
        ASSERT_EQ(rip.data.size(), expected.size()) << "track " << t;
        EXPECT_TRUE(rip.data == expected) << "track " << t << " differs in sectors starting at "
                                          << DifferingSectors(rip.data, expected, first).front();

        // Chunks of the announced size, the last one shorter; then "finished".
        const size_t chunks =
            (last - first + CdioRipper::kChunkSectors) / CdioRipper::kChunkSectors;
        EXPECT_EQ(rip.chunkSizes.size(), chunks);
        EXPECT_EQ(rip.results.back(), CdRip::kRangeFinished);
        EXPECT_EQ(std::count(rip.results.begin(), rip.results.end(), CdRip::kChunkRead),
                  static_cast<long>(chunks));
        EXPECT_EQ(rip.ripCounter, static_cast<int>(chunks));
        EXPECT_EQ(rip.jitterCount, 0);
        EXPECT_TRUE(std::is_sorted(rip.percents.begin(), rip.percents.end()));
        EXPECT_EQ(rip.percents.back(), 100);
        EXPECT_EQ(rip.peak, PeakOf(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts), CaseName);

class RangeTest : public DiscImageTest {
protected:
    void SetUp() override { UseImage({{300, 211, 150}, DataTrack::kNone}); }
};

TEST_F(RangeTest, ArbitraryRangesRipBitExact) {
    const struct {
        uint32_t first, last;
    } kRanges[] = {
        {0, 0},      // the first sector of the disc
        {123, 123},  // one sector
        {250, 340},  // across the boundary of tracks 1 and 2
        {290, 520},  // through all of track 2 into track 3
        {600, 660},  // the end of the disc
        {27, 80},    // exactly two chunks
    };
    for (const auto& r : kRanges) {
        const RipOutcome rip = RipRange(library_, r.first, r.last);
        ASSERT_EQ(rip.openResult, 0);
        EXPECT_TRUE(rip.data == testdisc::ExpectedBytes(layout_, r.first, r.last))
            << "sectors " << r.first << ".." << r.last;
        EXPECT_EQ(rip.percents.back(), 100);
    }
}

TEST_F(RangeTest, InvalidRangesDoNotOpen) {
    int chunk = 0;
    EXPECT_NE(library_.OpenRipper(&chunk, 20, 10), 0);    // reversed
    EXPECT_NE(library_.OpenRipper(&chunk, 600, 661), 0);  // past the lead-out
    uint8_t buffer[CdioRipper::kChunkSectors * CdioRipper::kSectorBytes];
    int bytes = -1;
    EXPECT_EQ(library_.RipChunk(buffer, &bytes, nullptr), CdRip::kReadError);
    EXPECT_EQ(bytes, 0);
}

// A data track followed by audio.
class MixedDiscTest : public DiscImageTest {
protected:
    void SetUp() override { UseImage({{400, 260}, DataTrack::kFirst}); }
};

TEST_F(MixedDiscTest, RangeInDataTrackDoesNotOpen) {
    int chunk = 0;
    EXPECT_NE(library_.OpenRipper(&chunk, 10, 20), 0);
    EXPECT_NE(library_.OpenRipper(&chunk, 390, 410), 0);  // reaches back into the data track
    EXPECT_EQ(library_.OpenRipper(&chunk, 400, 410), 0);
    library_.CloseRipper();
}

TEST_F(MixedDiscTest, ReadOffsetTakesSilenceRatherThanDataSectors) {
    SetKey(CdioRipLibrary::kReadOffsetKey, -100);
    const RipOutcome rip = RipRange(library_, 400, 420);
    ASSERT_EQ(rip.openResult, 0);
    // The first 100 samples would come from the data track.
    const std::vector<uint8_t> audio = testdisc::ExpectedBytes(layout_, 400, 420);
    std::vector<uint8_t> expected(100 * 4, 0);
    expected.insert(expected.end(), audio.begin(), audio.end() - 100 * 4);
    EXPECT_TRUE(rip.data == expected);
}

// Every paranoia mode reads a clean image exactly.
class ParanoiaModeTest : public DiscImageTest, public ::testing::WithParamInterface<int> {};

TEST_P(ParanoiaModeTest, CleanImageRipsBitExact) {
    UseImage({{200, 180}, DataTrack::kNone});
    SetKey(CdioRipLibrary::kParanoiaModeKey, GetParam());
    const RipOutcome rip = RipRange(library_, 150, 379);
    EXPECT_EQ(library_.ParanoiaLevel(), GetParam());
    EXPECT_TRUE(rip.data == testdisc::ExpectedBytes(layout_, 150, 379));
    EXPECT_EQ(rip.jitterCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ParanoiaModeTest,
                         ::testing::Values(CdioRipLibrary::kParanoiaPlain,
                                           CdioRipLibrary::kParanoiaOverlap,
                                           CdioRipLibrary::kParanoiaFull));

TEST_F(RangeTest, UnknownParanoiaModeFallsBackToFullVerification) {
    SetKey(CdioRipLibrary::kParanoiaModeKey, 7);
    RipRange(library_, 0, 0);
    EXPECT_EQ(library_.ParanoiaLevel(), CdioRipLibrary::kParanoiaFull);
}

// With a read offset of k samples, output sample n is the disc's sample n + k; samples beyond
// the audio on either side are silence.
class ReadOffsetTest : public DiscImageTest {
protected:
    void SetUp() override { UseImage({{300, 211, 150}, DataTrack::kNone}); }
};

TEST_F(ReadOffsetTest, ShiftsSamplesAndFillsSilenceOutsideTheAudio) {
    const struct {
        int offset;
        uint32_t first, last;
    } kCases[] = {
        {1, 100, 140},    {-1, 100, 140}, {588, 290, 320},
        {-700, 290, 320}, {667, 40, 90},  {-30, 0, 40},  // reaches before the first sector
        {1200, 620, 660},                                // reaches past the lead-out
        {-5880, 0, 5},                                   // the whole range before the disc
    };
    for (const auto& c : kCases) {
        SetKey(CdioRipLibrary::kReadOffsetKey, c.offset);
        const RipOutcome rip = RipRange(library_, c.first, c.last);
        ASSERT_EQ(rip.openResult, 0);
        EXPECT_EQ(library_.ReadOffset(), c.offset);
        EXPECT_TRUE(rip.data == ShiftedBytes(layout_, c.first, c.last, c.offset))
            << "offset " << c.offset << ", sectors " << c.first << ".." << c.last;
    }
}

TEST_F(ReadOffsetTest, OffsetsBeyondTenSectorsAreClamped) {
    SetKey(CdioRipLibrary::kReadOffsetKey, 100000);
    RipRange(library_, 0, 0);
    EXPECT_EQ(library_.ReadOffset(), CdioRipLibrary::kMaxReadOffset);
}

// The ripper reads with the settings it was handed: setup.ini changed on disk afterwards is not
// read again, neither when a ripper opens nor between rips.
TEST_F(ReadOffsetTest, HandedSettingsHoldWhenSetupIniChangesOnDisk) {
    RipperSettings handed;
    handed.readOffset = 588;
    handed.paranoiaMode = CdioRipLibrary::kParanoiaOverlap;
    library_.UseRipperSettings(handed);
    const IniFile ini(home_.File("setup.ini"));
    ASSERT_TRUE(IniFile(ini.Path())
                    .WriteInt(CdioRipLibrary::kSection, CdioRipLibrary::kReadOffsetKey, -30));
    ASSERT_TRUE(IniFile(ini.Path())
                    .WriteInt(CdioRipLibrary::kSection, CdioRipLibrary::kParanoiaModeKey, 0));
    for (int rip = 0; rip < 2; ++rip) {
        const RipOutcome outcome = RipRange(library_, 290, 320);
        ASSERT_EQ(outcome.openResult, 0);
        EXPECT_EQ(library_.ReadOffset(), 588);
        EXPECT_EQ(library_.ParanoiaLevel(), CdioRipLibrary::kParanoiaOverlap);
        EXPECT_TRUE(outcome.data == ShiftedBytes(layout_, 290, 320, 588)) << "rip " << rip;
    }
    // What the file holds now reaches the ripper only when handed over.
    library_.UseRipperSettings(LoadRipperSettings(ini));
    EXPECT_TRUE(RipRange(library_, 290, 320).data == ShiftedBytes(layout_, 290, 320, -30));
    EXPECT_EQ(library_.ParanoiaLevel(), CdioRipLibrary::kParanoiaPlain);
}

class DriveListTest : public DiscImageTest {};

TEST_F(DriveListTest, ImagesJoinTheListOnceAndNameTheirPath) {
    UseImage({{100}, DataTrack::kNone});
    const int count = library_.GetNumDrives();
    const int index = library_.GetActiveDrive();
    EXPECT_EQ(library_.AddImage(cue_), index);  // the same image again
    EXPECT_EQ(library_.GetNumDrives(), count);
    EXPECT_EQ(library_.GetActiveDrivePath(), cue_);

    DriveParams params{};
    library_.GetDriveParams(&params);
    EXPECT_STREQ(params.name, cue_.c_str());

    std::string error;
    ASSERT_TRUE(testdisc::WriteTestDisc(home_.File("second"), {{50, 60}}, &error)) << error;
    const int second = library_.AddImage(home_.File("second.cue"));
    EXPECT_EQ(second, count);
    library_.SetActiveDrive(second);
    ASSERT_EQ(library_.ReadToc(), 0);
    EXPECT_EQ(library_.GetNumTocEntries(), 2);
    library_.SetActiveDrive(count + 5);  // ignored
    EXPECT_EQ(library_.GetActiveDrive(), second);
}

TEST_F(DriveListTest, FilesThatAreNoImagesAreRefused) {
    ASSERT_EQ(library_.InitLibrary(home_.File("setup.ini")), 0);
    const int count = library_.GetNumDrives();
    WriteWholeFile(home_.File("junk.cue"), "this is not a cue sheet\n");
    WriteWholeFile(home_.File("song.wav"), "RIFF");
    EXPECT_EQ(library_.AddImage(home_.File("missing.cue")), -1);
    EXPECT_EQ(library_.AddImage(home_.File("junk.cue")), -1);
    EXPECT_EQ(library_.AddImage(home_.File("song.wav")), -1);
    EXPECT_EQ(library_.GetNumDrives(), count);
}

TEST_F(DriveListTest, ImageThatVanishesIsNotReady) {
    UseImage({{100}, DataTrack::kNone});
    std::remove(home_.File("disc.cue").c_str());
    EXPECT_EQ(library_.IsUnitReady(), 0);
    EXPECT_NE(library_.ReadToc(), 0);
    EXPECT_EQ(library_.GetNumTocEntries(), 0);
}
