// An enhanced CD (an audio session, then a data track in a second session) from a cue sheet whose
// data track holds no data, as rippers write it: the data track lies behind the session gap
// whether or not the sheet counts the gap, the last audio track ends with the audio session, and
// the ids are the original disc's as far as the sheet tells the data track's length.
//
// The disc is Ladyhawke's "Ladyhawke" (12 audio tracks and a data track), whose ids other
// projects publish: the AccurateRip id and the CDDB id in whipper's table tests, verified against
// EAC and freedb. The MusicBrainz TOC is worked out from the published algorithm: the audio
// session's tracks, its lead-out 11400 sectors before the data track, 150 sectors of lead-in
// added.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "AccurateRipIds.h"
#include "CueImage.h"
#include "DiscInfo.h"
#include "MusicBrainzDiscId.h"
#include "TempHome.h"
#include "TocCheck.h"

namespace {

namespace fs = std::filesystem;

const std::vector<uint32_t> kAudioStarts = {0,     15537,  31691,  50866,  66466,  81202,
                                            99409, 115920, 133093, 149847, 161560, 177682};
constexpr uint32_t kDataStart = 207106;
constexpr uint32_t kLeadOut = 210385;
constexpr uint32_t kAudioEnd = kDataStart - 11400;  // where the audio session ends
constexpr const char* kAccurateRipId = "012-0013bd5a-00b8d489-c60af50d";
constexpr uint32_t kCddbId = 0xc60af50d;
constexpr const char* kMusicBrainzToc =
    "1+12+195856+150+15687+31841+51016+66616+81352+99559+116070+133243+149997+161710+177832";

std::string Msf(uint32_t sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60,
                  sectors % 75);
    return text;
}

// The sheet of the disc over `disc.bin` (the audio session), its data track's INDEX 01 at
// `dataIndex` sectors into the file, with `rems` at the top.
std::string Sheet(const std::string& rems, uint32_t dataIndex) {
    std::string sheet = rems + "FILE \"disc.bin\" BINARY\n";
    for (size_t i = 0; i < kAudioStarts.size(); ++i) {
        char track[48];
        std::snprintf(track, sizeof track, "  TRACK %02zu AUDIO\n", i + 1);
        sheet += track + std::string("    INDEX 01 ") + Msf(kAudioStarts[i]) + "\n";
    }
    return sheet + "  TRACK 13 MODE1/2352\n    INDEX 01 " + Msf(dataIndex) + "\n";
}

VerifyToc VerifyTocOf(const std::vector<CdRipTocEntry>& toc) {
    VerifyToc verify;
    for (size_t i = 0; i + 1 < toc.size(); ++i)
        verify.tracks.push_back(
            {toc[i].trackNumber, toc[i].startSector, (toc[i].flags & TocFlags::kDataTrack) != 0});
    verify.leadout = toc.back().startSector;
    return verify;
}

DiscInfo DiscOf(const std::vector<CdRipTocEntry>& toc) {
    DiscInfo disc;
    disc.trackCount = static_cast<int>(toc.size()) - 1;
    for (size_t i = 0; i < toc.size(); ++i) {
        disc.entries[i].startSector = toc[i].startSector;
        disc.entries[i].flags = toc[i].flags;
        disc.entries[i].trackNumber = toc[i].trackNumber;
    }
    return disc;
}

struct SheetCase {
    const char* name;
    std::string rems;
    uint32_t dataIndex;  // the data track's INDEX 01 in disc.bin
    LeadOutKnowledge knowledge;
    uint32_t leadOut;      // the image's lead-out
    bool publishedCddbId;  // the CDDB id is the disc's
    bool publishedArId;    // the AccurateRip id is the disc's
};

}  // namespace

TEST(EnhancedCdImageTest, DataTrackBehindTheSessionGapAndTheIdsTheSheetAllows) {
    const SheetCase cases[] = {
        {"stated length, INDEX 01 where the audio ends", "REM DATATRACKLENGTH 00:43:54\n",
         kAudioEnd, LeadOutKnowledge::kKnown, kLeadOut, true, true},
        {"stated length, INDEX 01 behind the gap", "REM DATATRACKLENGTH 00:43:54\n", kDataStart,
         LeadOutKnowledge::kKnown, kLeadOut, true, true},
        // The id's length in seconds leaves the lead-out within one second: the first sector
        // of that second.
        {"REM DISCID", "REM DISCID C60AF50D\n", kAudioEnd, LeadOutKnowledge::kFromCddbId,
         (kLeadOut + 150) / 75 * 75 - 150, true, false},
        {"REM DISCID of another track count", "REM DISCID C60AF50C\n", kAudioEnd,
         LeadOutKnowledge::kGuessed, kDataStart + kPlaceholderDataSectors, false, false},
        {"nothing stated", "REM COMMENT \"ExactAudioCopy v1.6\"\n", kAudioEnd,
         LeadOutKnowledge::kGuessed, kDataStart + kPlaceholderDataSectors, false, false},
    };
    TempHome home;
    // The audio session as raw sectors; a sparse file, never read here.
    WriteWholeFile(home.File("disc.bin"), "");
    fs::resize_file(home.File("disc.bin"), uint64_t{kAudioEnd} * 2352);
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(home.File("disc.cue"), Sheet(c.rems, c.dataIndex));
        DiscProblem problem;
        const std::unique_ptr<CueImage> image = CueImage::Open(home.File("disc.cue"), &problem);
        ASSERT_NE(image, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
        const std::vector<CdRipTocEntry>& toc = image->Toc();
        ASSERT_EQ(toc.size(), 14u);
        EXPECT_FALSE(CheckToc(toc));
        for (size_t i = 0; i < kAudioStarts.size(); ++i)
            EXPECT_EQ(toc[i].startSector, kAudioStarts[i]) << "track " << i + 1;
        EXPECT_EQ(toc[12].startSector, kDataStart);
        EXPECT_NE(toc[12].flags & TocFlags::kDataTrack, 0);
        EXPECT_EQ(toc[13].startSector, c.leadOut);
        EXPECT_EQ(image->Extras().leadOut, c.knowledge);

        DiscInfo disc = DiscOf(toc);
        EXPECT_EQ(disc.LastSector(12), static_cast<int>(kAudioEnd) - 1);
        EXPECT_EQ(disc.ComputeDiscId() == kCddbId, c.publishedCddbId);
        const AccurateRipIds ids = ComputeAccurateRipIds(VerifyTocOf(toc));
        EXPECT_EQ(AccurateRipIdText(ids) == kAccurateRipId, c.publishedArId)
            << AccurateRipIdText(ids);
        EXPECT_EQ(ids.cddb == kCddbId, c.publishedCddbId);
        EXPECT_EQ(MusicBrainzTocText(MusicBrainzTocOf(disc)), kMusicBrainzToc);
        EXPECT_EQ(EstimatedIdsText(c.knowledge).empty(), c.knowledge == LeadOutKnowledge::kKnown);
    }
}
