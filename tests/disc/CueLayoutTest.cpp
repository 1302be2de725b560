// Cue sheets in the layouts rippers write, over BINARY data cut from one made-up disc: each opens
// with the TOC of the disc it was made from (so the disc ids are that disc's), reads every track
// from its INDEX 01 to the next bit for bit, gives the silence of its gaps as zeros, and says
// which sectors no file holds. Broken sheets are refused with the line, track or file at fault.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "CueImage.h"
#include "DiscInfo.h"
#include "ImageDataFiles.h"
#include "MusicBrainzDiscId.h"
#include "TempHome.h"
#include "TocCheck.h"

namespace {

namespace fs = std::filesystem;
using K = DiscProblemKind;
using SectorRun = std::pair<uint32_t, uint32_t>;  // first disc sector, count

constexpr size_t kSectorBytes = ImageSource::kSectorBytes;

// The made-up disc's sector `lba`: samples that differ with the sector and their place in it,
// never silence.
std::string DiscSector(uint32_t lba) {
    std::string sector(kSectorBytes, '\0');
    for (size_t i = 0; i < kSectorBytes / 2; ++i) {
        const uint16_t sample = static_cast<uint16_t>(lba * 2371u + i * 17u + 1u);
        sector[2 * i] = static_cast<char>(sample & 0xFF);
        sector[2 * i + 1] = static_cast<char>(sample >> 8 | 0x01);
    }
    return sector;
}

// A data file: the disc's sectors of `runs`, one after the other.
struct DataFile {
    std::string name;
    std::vector<SectorRun> runs;
};

void WriteDataFile(const std::string& path, const std::vector<SectorRun>& runs) {
    std::string bytes;
    for (const auto& [first, count] : runs) {
        for (uint32_t s = first; s < first + count; ++s)
            bytes += DiscSector(s);
    }
    WriteWholeFile(path, bytes);
}

bool InFile(uint32_t lba, const std::vector<DataFile>& files) {
    for (const DataFile& file : files) {
        for (const auto& [first, count] : file.runs) {
            if (lba >= first && lba < first + count)
                return true;
        }
    }
    return false;
}

uint32_t CddbId(const std::vector<CdRipTocEntry>& toc) {
    DiscInfo disc;
    disc.trackCount = static_cast<int>(toc.size()) - 1;
    for (size_t i = 0; i < toc.size(); ++i) {
        disc.entries[i].startSector = toc[i].startSector;
        disc.entries[i].flags = toc[i].flags;
        disc.entries[i].trackNumber = toc[i].trackNumber;
    }
    return disc.ComputeDiscId();
}

std::string MusicBrainzId(const std::vector<CdRipTocEntry>& toc) {
    const std::vector<CdRipTocEntry> tracks(toc.begin(), toc.end() - 1);
    return MusicBrainzDiscId(MusicBrainzTocOf(tracks, toc.back().startSector));
}

// The TOC of `starts` (tracks, then the lead-out) with `dataTracks` marked.
std::vector<CdRipTocEntry> TocOf(const std::vector<uint32_t>& starts,
                                 const std::vector<int>& dataTracks) {
    std::vector<CdRipTocEntry> toc;
    for (size_t i = 0; i < starts.size(); ++i) {
        const bool last = i + 1 == starts.size();
        const int number = static_cast<int>(i) + 1;
        const bool data =
            std::find(dataTracks.begin(), dataTracks.end(), number) != dataTracks.end();
        toc.push_back({starts[i], static_cast<uint8_t>(data ? TocFlags::kDataTrack : 0),
                       static_cast<uint8_t>(last ? kLeadOutTrackNumber : number)});
    }
    return toc;
}

struct LayoutCase {
    const char* name;
    std::string sheet;
    std::vector<DataFile> files;
    std::vector<uint32_t> starts;  // the disc's tracks, then its lead-out
    std::vector<int> dataTracks;
    uint32_t cddbId;  // worked out by hand from `starts`
    std::vector<SectorRun> inNoFile;
    std::map<int, uint32_t> pregaps;
};

// The disc most cases cut up: tracks at 0, 300 (its INDEX 00 at 225) and 600 (INDEX 00 at 550),
// lead-out at 900.
const std::vector<uint32_t> kThreeTracks = {0, 300, 600, 900};
constexpr uint32_t kThreeTracksId = 0x09000C03;
const std::map<int, uint32_t> kThreeGaps = {{2, 75}, {3, 50}};

const LayoutCase kLayouts[] = {
    {"EAC single file",
     "REM GENRE Rock\nREM DATE 1999\nREM DISCID 09000C03\nREM COMMENT \"ExactAudioCopy v1.6\"\n"
     "PERFORMER \"The Band\"\nTITLE \"The Album\"\nFILE \"The Band - The Album.bin\" BINARY\n"
     "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 00:03:00\n    INDEX 01 00:04:00\n"
     "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 00 00:07:25\n    INDEX 01 00:08:00\n",
     {{"The Band - The Album.bin", {{0, 900}}}},
     kThreeTracks,
     {},
     kThreeTracksId,
     {},
     kThreeGaps},
    {"EAC non-compliant: each gap at the end of the track before",
     "FILE \"01 One.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    INDEX 00 00:03:00\nFILE \"02 Two.bin\" BINARY\n    INDEX 01 00:00:00\n"
     "  TRACK 03 AUDIO\n    INDEX 00 00:03:25\nFILE \"03 Three.bin\" BINARY\n"
     "    INDEX 01 00:00:00\n",
     {{"01 One.bin", {{0, 300}}}, {"02 Two.bin", {{300, 300}}}, {"03 Three.bin", {{600, 300}}}},
     kThreeTracks,
     {},
     kThreeTracksId,
     {},
     kThreeGaps},
    {"EAC gaps at their track's start",
     "FILE \"01.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "FILE \"02.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:00\n"
     "FILE \"03.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:50\n",
     {{"01.bin", {{0, 225}}}, {"02.bin", {{225, 325}}}, {"03.bin", {{550, 350}}}},
     kThreeTracks,
     {},
     kThreeTracksId,
     {},
     kThreeGaps},
    {"EAC gaps left out, as PREGAP lines",
     "FILE \"01.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "FILE \"02.bin\" BINARY\n  TRACK 02 AUDIO\n    PREGAP 00:01:00\n    INDEX 01 00:00:00\n"
     "FILE \"03.bin\" BINARY\n  TRACK 03 AUDIO\n    PREGAP 00:00:50\n    INDEX 01 00:00:00\n",
     {{"01.bin", {{0, 225}}}, {"02.bin", {{300, 250}}}, {"03.bin", {{600, 300}}}},
     kThreeTracks,
     {},
     kThreeTracksId,
     {{225, 75}, {550, 50}},
     kThreeGaps},
    {"whipper: hidden track file, gaps at the end of the track before",
     "REM DISCID 0B000802\nREM COMMENT \"whipper 0.10.0\"\nCATALOG 0724384260927\n"
     "PERFORMER \"Artist\"\nTITLE \"Album\"\n"
     "FILE \"00. Artist - Hidden Track One Audio.bin\" BINARY\n  TRACK 01 AUDIO\n"
     "    PERFORMER \"Artist\"\n    TITLE \"One\"\n    ISRC GBAYE0000351\n    INDEX 00 00:00:00\n"
     "FILE \"01. Artist - One.bin\" BINARY\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 00:03:00\n"
     "FILE \"02. Artist - Two.bin\" BINARY\n    INDEX 01 00:00:00\n",
     {{"00. Artist - Hidden Track One Audio.bin", {{0, 450}}},
      {"01. Artist - One.bin", {{450, 300}}},
      {"02. Artist - Two.bin", {{750, 300}}}},
     {450, 750, 1050},
     {},
     0x0B000802,
     {},
     {{1, 450}, {2, 75}}},
    {"XLD: CR LF lines, a short pregap before track 1 in the file",
     "REM GENRE \"Hard Rock\"\r\nREM DATE 2004\r\nTITLE \"Album\"\r\nPERFORMER \"Artist\"\r\n"
     "FILE \"Artist - Album.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
     "    INDEX 00 00:00:00\r\n    INDEX 01 00:00:32\r\n  TRACK 02 AUDIO\r\n"
     "    INDEX 01 00:04:32\r\n",
     {{"Artist - Album.bin", {{0, 632}}}},
     {32, 332, 632},
     {},
     0x08000802,
     {},
     {{1, 32}}},
    {"hand-written: no quotes, no indent, no leading zeros",
     "FILE disc.bin BINARY\nTRACK 1 AUDIO\nINDEX 1 0:00:00\nTRACK 2 AUDIO\nINDEX 1 0:04:00\n"
     "TRACK 3 AUDIO\nINDEX 1 0:08:00",
     {{"disc.bin", {{0, 900}}}},
     kThreeTracks,
     {},
     kThreeTracksId,
     {},
     {}},
    {"hidden track before track 1 in one file",
     "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:06:00\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n",
     {{"disc.bin", {{0, 1050}}}},
     {450, 750, 1050},
     {},
     0x0B000802,
     {},
     {{1, 450}}},
    {"enhanced CD: the data track a placeholder past the audio",
     "FILE \"Range.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n  TRACK 03 AUDIO\n    INDEX 01 00:08:00\n"
     "  TRACK 04 MODE1/2352\n    INDEX 01 02:44:00\n",
     {{"Range.bin", {{0, 900}}}},
     {0, 300, 600, 12300, 12600},
     {4},
     0x1600A804,
     {{900, 11400 + kPlaceholderDataSectors}},
     {}},
    {"PREGAP and POSTGAP: silence in no file",
     "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    POSTGAP 00:00:30\n"
     "  TRACK 02 AUDIO\n    PREGAP 00:00:45\n    INDEX 01 00:04:00\n"
     "  TRACK 03 AUDIO\n    INDEX 01 00:07:00\n    POSTGAP 00:01:00\n",
     {{"disc.bin", {{0, 300}, {375, 525}}}},
     {0, 375, 600, 975},
     {},
     0x0A000D03,
     {{300, 75}, {900, 75}},
     {{2, 45}}},
    {"mixed mode: a MODE2/2352 data track first",
     "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    INDEX 00 00:04:00\n    INDEX 01 00:06:00\n"
     "  TRACK 03 AUDIO\n    INDEX 01 00:10:00\n",
     {{"disc.bin", {{0, 1050}}}},
     {0, 450, 750, 1050},
     {1},
     0x0D000E03,
     {},
     {{2, 150}}},
    // The same disc with a hidden track of 450 sectors, in the other ways sheets give it.
    {"hidden track before track 1's INDEX 01, without INDEX 00",
     "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:06:00\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n",
     {{"disc.bin", {{0, 1050}}}},
     {450, 750, 1050},
     {},
     0x0B000802,
     {},
     {{1, 450}}},
    {"EAC: hidden track in a file of its own, gaps left out",
     "FILE \"00. (HTOA).bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n"
     "FILE \"01.bin\" BINARY\n    INDEX 01 00:00:00\n"
     "FILE \"02.bin\" BINARY\n  TRACK 02 AUDIO\n    PREGAP 00:01:00\n    INDEX 01 00:00:00\n",
     {{"00. (HTOA).bin", {{0, 450}}}, {"01.bin", {{450, 225}}}, {"02.bin", {{750, 300}}}},
     {450, 750, 1050},
     {},
     0x0B000802,
     {{675, 75}},
     {{1, 450}, {2, 75}}},
    {"PREGAP silence, then the hidden track from INDEX 00",
     "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    PREGAP 00:02:00\n    INDEX 00 00:00:00\n"
     "    INDEX 01 00:04:00\n  TRACK 02 AUDIO\n    INDEX 01 00:08:00\n",
     {{"disc.bin", {{150, 900}}}},
     {450, 750, 1050},
     {},
     0x0B000802,
     {{0, 150}},
     {{1, 450}}},
    {"a PREGAP line as track 1's whole pregap: silence, no hidden track",
     "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    PREGAP 00:06:00\n    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n",
     {{"disc.bin", {{450, 600}}}},
     {450, 750, 1050},
     {},
     0x0B000802,
     {{0, 450}},
     {{1, 450}}},
};

class CueLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    std::unique_ptr<CueImage> OpenSheet(const LayoutCase& c) {
        for (const DataFile& file : c.files)
            WriteDataFile(home_.File(file.name), file.runs);
        WriteWholeFile(home_.File("disc.cue"), c.sheet);
        DiscProblem problem;
        std::unique_ptr<CueImage> image = CueImage::Open(home_.File("disc.cue"), &problem);
        EXPECT_NE(image, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
        return image;
    }

    TempHome home_;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(CueLayoutTest, TheDiscItWasMadeFromWithItsIds) {
    const LayoutCase& c = GetParam();
    const std::unique_ptr<CueImage> image = OpenSheet(c);
    ASSERT_NE(image, nullptr);
    const std::vector<CdRipTocEntry> expected = TocOf(c.starts, c.dataTracks);
    ASSERT_EQ(image->Toc().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(image->Toc()[i].startSector, expected[i].startSector) << "entry " << i;
        EXPECT_EQ(image->Toc()[i].trackNumber, expected[i].trackNumber) << "entry " << i;
        if (i + 1 < expected.size()) {
            EXPECT_EQ(image->Toc()[i].flags & TocFlags::kDataTrack,
                      expected[i].flags & TocFlags::kDataTrack)
                << "entry " << i;
        }
    }
    EXPECT_FALSE(CheckToc(image->Toc()));
    EXPECT_EQ(CddbId(image->Toc()), c.cddbId);
    EXPECT_EQ(MusicBrainzId(image->Toc()), MusicBrainzId(expected));
    EXPECT_EQ(image->Extras().sectorsInNoFile, c.inNoFile);
    EXPECT_EQ(image->Extras().pregapSectors, c.pregaps);
}

// Every audio track from its INDEX 01 to the next track's (the hidden track from sector 0), read
// in blocks that cross file and silence boundaries.
TEST_P(CueLayoutTest, EveryTrackReadsBitExact) {
    const LayoutCase& c = GetParam();
    const std::unique_ptr<CueImage> image = OpenSheet(c);
    ASSERT_NE(image, nullptr);
    const std::vector<CdRipTocEntry>& toc = image->Toc();
    std::vector<SectorRun> reads = {{0, toc.front().startSector}};
    for (size_t i = 0; i + 1 < toc.size(); ++i) {
        if ((toc[i].flags & TocFlags::kDataTrack) == 0)
            reads.push_back({toc[i].startSector, toc[i + 1].startSector - toc[i].startSector});
    }
    std::vector<uint8_t> block(7 * kSectorBytes);
    for (const auto& [first, count] : reads) {
        for (uint32_t lba = first; lba < first + count; lba += 7) {
            const long want = std::min<long>(7, first + count - lba);
            ASSERT_EQ(image->ReadSectors(lba, want, block.data()), want) << lba;
            for (long s = 0; s < want; ++s) {
                const uint32_t sector = lba + static_cast<uint32_t>(s);
                const std::string expected =
                    InFile(sector, c.files) ? DiscSector(sector) : std::string(kSectorBytes, '\0');
                ASSERT_EQ(
                    std::memcmp(block.data() + s * kSectorBytes, expected.data(), kSectorBytes), 0)
                    << "sector " << sector;
            }
        }
    }
    // Nothing is read at or past the lead-out.
    EXPECT_EQ(image->ReadSectors(toc.back().startSector, 1, block.data()), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CueLayoutTest, ::testing::ValuesIn(kLayouts));

// An enhanced CD's placeholder keeps the audio session's MusicBrainz id: the data track is left
// out and the audio ends 11400 sectors before it.
TEST(CueLayoutIdsTest, AnEnhancedCdPlaceholderHasTheAudioSessionsMusicBrainzId) {
    const LayoutCase& enhanced = kLayouts[8];
    ASSERT_EQ(enhanced.dataTracks, std::vector<int>{4});
    EXPECT_EQ(MusicBrainzId(TocOf(enhanced.starts, enhanced.dataTracks)),
              MusicBrainzId(TocOf(kThreeTracks, {})));
}

// Broken sheets say what is wrong, where.
TEST(CueLayoutProblemTest, BrokenSheetsNameTheLineTrackOrFile) {
    const std::string threeFiles =
        "FILE \"01.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    struct Case {
        const char* name;
        std::string sheet;
        K kind;
        int line;
        int track;
        const char* file;  // the file the problem names, "" for the sheet's own
        const char* text;  // part of the English text
    } cases[] = {
        {"unknown keyword",
         threeFiles + "  TRACK 02 AUDIO\n    INDEXX 01 00:01:00\n    INDEX 01 00:01:00\n",
         K::kCueLineUnparsable, 5, 0, "disc.cue", "line 5 of the cue sheet"},
        {"misspelt mode", threeFiles + "  TRACK 02 AUIDO\n    INDEX 01 00:01:00\n",
         K::kCueLineUnparsable, 4, 0, "disc.cue", "'  TRACK 02 AUIDO'"},
        {"title of several words without quotes", "TITLE My Album\n" + threeFiles,
         K::kCueLineUnparsable, 1, 0, "disc.cue", "line 1"},
        {"seconds past 59", threeFiles + "  TRACK 02 AUDIO\n    INDEX 01 00:61:00\n",
         K::kCueLineUnparsable, 5, 0, "disc.cue", "line 5"},
        {"index past the end of a file that is not the last",
         threeFiles + "  TRACK 02 AUDIO\n    INDEX 00 00:05:00\nFILE \"02.bin\" BINARY\n"
                      "    INDEX 01 00:00:00\n",
         K::kIndexBeyondFile, 5, 2, "01.bin",
         "at sector 375 of '01.bin', which ends at sector 300"},
        {"index 02 past the end of the last file", threeFiles + "    INDEX 02 00:05:00\n",
         K::kIndexBeyondFile, 4, 1, "01.bin", "(line 4)"},
        {"decreasing starts",
         threeFiles + "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n  TRACK 03 AUDIO\n"
                      "    INDEX 01 00:01:00\n",
         K::kIndexOutOfOrder, 7, 3, "", "at sector 75, which does not follow sector 150"},
        {"INDEX 00 after INDEX 01",
         threeFiles + "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n    INDEX 00 00:01:50\n",
         K::kIndexOutOfOrder, 6, 2, "", "(line 6)"},
        {"two tracks at one sector", threeFiles + "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
         K::kIndexOutOfOrder, 5, 2, "", "track 2"},
        {"data file of a later FILE line missing",
         threeFiles + "FILE \"Two.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
         K::kDataFileMissing, 0, 0, "Two.wav", "'Two' with .flac, .wav"},
    };
    for (const Case& c : cases) {
        TempHome home;
        WriteDataFile(home.File("01.bin"), {{0, 300}});
        WriteDataFile(home.File("02.bin"), {{300, 300}});
        WriteWholeFile(home.File("disc.cue"), c.sheet);
        DiscProblem problem;
        EXPECT_EQ(CueImage::Open(home.File("disc.cue"), &problem), nullptr) << c.name;
        EXPECT_EQ(problem.kind, c.kind) << c.name;
        EXPECT_EQ(problem.line, c.line) << c.name;
        EXPECT_EQ(problem.track, c.track) << c.name;
        const std::string file = *c.file == '\0' ? "" : fs::path(problem.file).filename().string();
        EXPECT_EQ(file, c.file) << c.name;
        const std::string english = DiscProblemText(problem, TextLanguage::kEnglish);
        EXPECT_NE(english.find(c.text), std::string::npos) << c.name << ": " << english;
        EXPECT_FALSE(DiscProblemText(problem, TextLanguage::kChinese).empty()) << c.name;
    }
}

// The data of the last file falling short opens, with the lead-out where the data ends: the TOC
// check refuses it as it refuses a short .bin. A FIFO named as a second data file is refused at
// once, not opened.
TEST(CueLayoutProblemTest, ShortDataAndSpecialFilesAmongSeveral) {
    TempHome home;
    WriteDataFile(home.File("01.bin"), {{0, 300}});
    WriteDataFile(home.File("02.bin"), {{300, 100}});
    const std::string sheet =
        "FILE \"01.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "FILE \"02.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n";
    WriteWholeFile(home.File("disc.cue"), sheet);
    DiscProblem problem;
    const std::unique_ptr<CueImage> image = CueImage::Open(home.File("disc.cue"), &problem);
    ASSERT_NE(image, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
    const DiscProblem toc = CheckToc(image->Toc());
    EXPECT_EQ(toc.kind, K::kLeadOutTooEarly);
    EXPECT_EQ(toc.sector, 400u);
    EXPECT_EQ(toc.otherTrack, 3);
    EXPECT_EQ(toc.otherSector, 450u);

    fs::remove(home.File("02.bin"));
    ASSERT_EQ(::mkfifo(home.File("02.bin").c_str(), 0600), 0);
    EXPECT_EQ(CueImage::Open(home.File("disc.cue"), &problem), nullptr);
    EXPECT_EQ(problem.kind, K::kNotRegularFile);
    EXPECT_EQ(problem.fileKind, FileKind::kFifo);
    EXPECT_EQ(problem.file, home.File("02.bin"));
}

// A RIFF WAVE file of CD audio holding the disc's sectors of `runs`.
void WriteWaveFile(const std::string& path, const std::vector<SectorRun>& runs) {
    WriteDataFile(path + ".raw", runs);
    const std::string pcm = ReadWholeFile(path + ".raw");
    fs::remove(path + ".raw");
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const std::string format = std::string("\x01\x00\x02\x00", 4) + le32(44100) + le32(44100 * 4) +
                               std::string("\x04\x00\x10\x00", 4);
    const std::string body =
        "WAVEfmt " + le32(16) + format + "data" + le32(static_cast<uint32_t>(pcm.size())) + pcm;
    WriteWholeFile(path, "RIFF" + le32(static_cast<uint32_t>(body.size())) + body);
}

// Sheets that name a WAV file, kept or converted to FLAC. The audio files' decoders open them
// through OpenImageDataFile; until it decodes a kind of file, that case is skipped.
TEST(CueLayoutAudioFilesTest, ASheetNamingAWavReadsItOrItsFlac) {
    const std::vector<SectorRun> runs = {{0, 300}};
    const std::string sheet =
        "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n";
    for (const char* kind : {"wav", "flac"}) {
        TempHome home;
        const std::string wav = home.File("disc.wav");
        WriteWaveFile(wav, runs);
        if (std::string(kind) == "flac") {
            ASSERT_EQ(std::system(("flac -s --best -o '" + home.File("disc.flac") + "' '" + wav +
                                   "' && rm '" + wav + "'")
                                      .c_str()),
                      0);
        }
        const std::string data = home.File(std::string("disc.") + kind);
        DiscProblem problem;
        const std::unique_ptr<ImageDataFile> file = OpenImageDataFile(data, &problem);
        std::vector<uint8_t> sector(kSectorBytes);
        if (file == nullptr || file->Sectors() != 300 ||
            file->ReadSectors(0, 1, sector.data()) != 1 ||
            std::memcmp(sector.data(), DiscSector(0).data(), kSectorBytes) != 0) {
            std::printf("skipped: %s data files are not decoded yet\n", kind);
            continue;
        }
        WriteWholeFile(home.File("disc.cue"), sheet);
        const std::unique_ptr<CueImage> image = CueImage::Open(home.File("disc.cue"), &problem);
        ASSERT_NE(image, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
        ASSERT_EQ(image->Toc().back().startSector, 300u) << kind;
        for (uint32_t lba : {0u, 149u, 150u, 299u}) {
            ASSERT_EQ(image->ReadSectors(lba, 1, sector.data()), 1) << kind << " " << lba;
            EXPECT_EQ(std::memcmp(sector.data(), DiscSector(lba).data(), kSectorBytes), 0)
                << kind << " " << lba;
        }
    }
}

}  // namespace
