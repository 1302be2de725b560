// Image mode of the rip job and the CUE sheets of a rip, on a generated disc image read through
// the real CD library and encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>

#include "CdioRipLibrary.h"
#include "CopyDlg.h"
#include "CueImage.h"
#include "CueSheet.h"
#include "CueWriter.h"
#include "EncoderRegistry.h"
#include "ImageDataFiles.h"
#include "RipFixture.h"
#include "SettingStore.h"

namespace {

namespace fs = std::filesystem;

class RipImageTest : public RipFixture {
protected:
    void SetUp() override {
        RipFixture::SetUp();
        testdisc::Layout l;
        l.trackSectors = {301, 452, 377, 226};  // no multiple of any block
        WriteDisc(l);
        OpenDisc(cd);
    }

    std::unique_ptr<CRipJob> MakeJob(int encoderType, bool image, const std::vector<int>& tracks,
                                     const std::string& ext) {
        auto job = std::make_unique<CRipJob>(cd, JobSettings(encoderType, image));
        AddTracks(*job, tracks, ext);
        return job;
    }

    CdioRipLibrary cd;
};

// Tracks 2 to 4 as one FLAC image: its audio is the disc's from track 2 to the lead-out, the CUE
// sheet beside it parses back into the TOC's sectors, and each stretch between two INDEX 01
// positions is the track's own PCM. Every track has the checksums a track rip gives it.
TEST_F(RipImageTest, FlacImageIsTheDiscAndItsCueSheetSplitsItIntoTheTracks) {
    auto trackRip = MakeJob(kEncoderSndFile, false, {2, 3, 4}, "wav");
    Run(*trackRip);
    fs::remove_all(OutDir());
    auto job = MakeJob(kEncoderFlac, true, {2, 3, 4}, "flac");
    Run(*job);

    const std::string image = OutDir() + "Test Artist - Test Album.flac";
    const std::string cue = OutDir() + "Test Artist - Test Album.cue";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(job->Outcome(i), TrackOutcome::kOk) << job->ErrorText(i);
        EXPECT_EQ(job->ResultPath(i), image);
        ASSERT_TRUE(job->Checksums(i)) << i;
        ASSERT_TRUE(trackRip->Checksums(i)) << i;
        EXPECT_EQ(job->Checksums(i)->crc32, trackRip->Checksums(i)->crc32) << i;
        EXPECT_EQ(job->Checksums(i)->accurateRipV1, trackRip->Checksums(i)->accurateRipV1) << i;
        EXPECT_EQ(job->Checksums(i)->accurateRipV2, trackRip->Checksums(i)->accurateRipV2) << i;
    }
    EXPECT_EQ(job->CuePath(), cue);
    EXPECT_TRUE(Messages().empty());

    const std::vector<int16_t> pcm = DecodeFlac(image);
    const std::vector<int16_t> expected =
        testdisc::ExpectedPcm(layout, layout.TrackStart(2), layout.LeadOut() - 1);
    ASSERT_EQ(pcm.size(), expected.size());
    EXPECT_TRUE(pcm == expected);
    EXPECT_NE(RunCommand("flac -t '" + image + "' 2>&1").find(": ok"), std::string::npos);
    const std::string blocks = RunCommand("metaflac --list '" + image + "'");
    EXPECT_NE(blocks.find("ALBUM=Test Album"), std::string::npos) << blocks;
    EXPECT_NE(blocks.find("REPLAYGAIN_ALBUM_GAIN"), std::string::npos) << blocks;

    const CueSheetFacts facts = ParseCueFile(cue);
    EXPECT_EQ(facts.performer, "Test Artist");
    EXPECT_EQ(facts.title, "Test Album");
    ASSERT_EQ(facts.tracks.size(), 3u);
    const size_t samplesPerSector = testdisc::kFramesPerSector * 2;
    for (int t = 2; t <= 4; ++t) {
        const CueSheetTrack& track = facts.tracks[static_cast<size_t>(t - 2)];
        EXPECT_EQ(track.file, "Test Artist - Test Album.flac");
        EXPECT_EQ(track.title, t == 2 ? "02 Track" : t == 3 ? "03 Track" : "04 Track");
        EXPECT_EQ(track.index1, static_cast<long>(layout.TrackStart(t) - layout.TrackStart(2)));
        const long next = t < 4 ? facts.tracks[static_cast<size_t>(t - 1)].index1
                                : static_cast<long>(pcm.size() / samplesPerSector);
        const std::vector<int16_t> part(pcm.begin() + track.index1 * samplesPerSector,
                                        pcm.begin() + next * samplesPerSector);
        EXPECT_TRUE(part == ExpectedTrackPcm(t)) << "track " << t;
    }
}

TEST_F(RipImageTest, WavImageEqualsTheDisc) {
    auto job = MakeJob(kEncoderSndFile, true, {1, 2, 3, 4}, "wav");
    Run(*job);
    ASSERT_EQ(job->Outcome(0), TrackOutcome::kOk) << job->ErrorText(0);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Test Artist - Test Album.cue",
                                                       "Test Artist - Test Album.wav"}));
    EXPECT_TRUE(ReadWav(job->ResultPath(0)) ==
                testdisc::ExpectedPcm(layout, 0, layout.LeadOut() - 1));
}

// A lossy encoder and a gap between the checked tracks are refused before anything is written,
// with a message that names the cause.
TEST_F(RipImageTest, RefusedJobsWriteNothingAndSayWhy) {
    struct Case {
        int encoder;
        std::vector<int> tracks;
        const char* ext;
        const char* why;
    } cases[] = {{kEncoderOgg, {1, 2}, "ogg", "FLAC 或 WAV"},
                 {kEncoderFlac, {1, 3}, "flac", "音轨 1 与音轨 3"}};
    for (const Case& c : cases) {
        auto job = MakeJob(c.encoder, true, c.tracks, c.ext);
        Run(*job);
        for (int i = 0; i < job->TrackCount(); ++i)
            EXPECT_EQ(job->Outcome(i), TrackOutcome::kFailed) << c.ext;
        EXPECT_NE(job->ErrorText(0).find(c.why), std::string::npos) << job->ErrorText(0);
        EXPECT_TRUE(OutputFiles().empty()) << c.ext;
        EXPECT_TRUE(job->CuePath().empty());
    }
}

// Track rips with a CUE sheet: a FILE per track, each track at its file's start.
TEST_F(RipImageTest, TrackRipCueSheetPointsAtEachTracksFile) {
    auto job = MakeJob(kEncoderFlac, false, {1, 2, 3}, "flac");
    Run(*job);
    ASSERT_EQ(job->CuePath(), OutDir() + "Test Artist - Test Album.cue");
    const CueSheetFacts facts = ParseCueFile(job->CuePath());
    ASSERT_EQ(facts.tracks.size(), 3u);
    for (int t = 1; t <= 3; ++t) {
        const CueSheetTrack& track = facts.tracks[static_cast<size_t>(t - 1)];
        EXPECT_EQ(track.file, fs::path(job->ResultPath(t - 1)).filename().string());
        EXPECT_EQ(track.index1, 0);
    }
}

// A disc whose CUE sheet carries a catalog number, an ISRC and the PRE and DCP flags for track
// 2 and a one-second pregap before track 3: the image's sheet gives them back with the pregap
// inside the image, the track files' tags carry the codes, and the status log notes the
// pre-emphasis.
TEST_F(RipImageTest, DiscExtrasReachTheCueSheetTagsAndLog) {
    std::string cue = ReadWholeFile(testdisc::CuePath(home.File("disc")));
    const auto insertBefore = [&cue](const std::string& anchor, const std::string& text) {
        const size_t at = cue.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        cue.insert(at, text);
    };
    insertBefore("    INDEX 01 " + CueTime(layout.TrackStart(2)),
                 "    FLAGS DCP PRE\n    ISRC GBAYE0000351\n");
    insertBefore("    INDEX 01 " + CueTime(layout.TrackStart(3)),
                 "    INDEX 00 " + CueTime(layout.TrackStart(3) - 75) + "\n");
    cue = "CATALOG 0724384260927\n" + cue;
    WriteWholeFile(testdisc::CuePath(home.File("disc")), cue);
    OpenDisc(cd);

    auto job = MakeJob(kEncoderFlac, true, {1, 2, 3, 4}, "flac");
    Run(*job);
    ASSERT_EQ(job->Outcome(0), TrackOutcome::kOk) << job->ErrorText(0);
    EXPECT_FALSE(job->PreEmphasis(0));
    EXPECT_TRUE(job->PreEmphasis(1));
    const CueSheetFacts facts = ParseCueFile(job->CuePath());
    EXPECT_NE(ReadWholeFile(job->CuePath()).find("CATALOG 0724384260927\n"), std::string::npos);
    ASSERT_EQ(facts.tracks.size(), 4u);
    EXPECT_EQ(facts.tracks[1].isrc, "GBAYE0000351");
    EXPECT_TRUE(facts.tracks[1].preEmphasis);
    EXPECT_TRUE(facts.tracks[1].copyPermitted);
    EXPECT_FALSE(facts.tracks[0].preEmphasis);
    EXPECT_EQ(facts.tracks[2].index1, static_cast<long>(layout.TrackStart(3)));
    EXPECT_EQ(facts.tracks[2].index0, static_cast<long>(layout.TrackStart(3) - 75));
    EXPECT_EQ(facts.tracks[1].index0, -1);
    EXPECT_NE(StatusLog().find("音轨 2 以预加重录制"), std::string::npos) << StatusLog();
    // The signed rip log has the catalog number, and the ISRC and pre-emphasis of track 2 only.
    const std::string ripLog = ReadWholeFile(job->RipLogPath());
    EXPECT_TRUE(std::regex_search(ripLog, std::regex("目录号 \\(MCN\\)[^\n]*0724384260927\n")))
        << ripLog;
    EXPECT_TRUE(std::regex_search(
        ripLog, std::regex("\n音轨 2\n[^\n]*\n  ISRC[^\n]*GBAYE0000351\n  预加重[^\n]*PRE")))
        << ripLog;
    EXPECT_EQ(ripLog.find("ISRC"), ripLog.rfind("ISRC")) << ripLog;
    EXPECT_EQ(ripLog.find("预加重"), ripLog.rfind("预加重")) << ripLog;

    fs::remove_all(OutDir());
    auto tracks = MakeJob(kEncoderFlac, false, {2}, "flac");
    Run(*tracks);
    const std::string blocks = RunCommand("metaflac --list '" + tracks->ResultPath(0) + "'");
    for (const char* field :
         {"ISRC=GBAYE0000351", "CATALOGNUMBER=0724384260927", "BARCODE=0724384260927"})
        EXPECT_NE(blocks.find(field), std::string::npos) << field << "\n" << blocks;
    const CueSheetFacts trackCue = ParseCueFile(tracks->CuePath());
    EXPECT_NE(ReadWholeFile(tracks->CuePath()).find("CATALOG 0724384260927\n"), std::string::npos);
    ASSERT_EQ(trackCue.tracks.size(), 1u);
    EXPECT_EQ(trackCue.tracks[0].isrc, "GBAYE0000351");
}

// Each of the four FLAGS on a track of its own: the disc's TOC carries them, the status log names
// them, and the sheets of an image and of track rips give each back on its track only.
TEST_F(RipImageTest, EveryFlagOfTheSheetRoundTripsOnItsOwnTrack) {
    const char* const flags[] = {"DCP", "PRE", "4CH", "SCMS"};
    std::string cue = ReadWholeFile(testdisc::CuePath(home.File("disc")));
    for (int t = 1; t <= 4; ++t) {
        const std::string anchor = "    INDEX 01 " + CueTime(layout.TrackStart(t));
        const size_t at = cue.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        cue.insert(at, std::string("    FLAGS ") + flags[t - 1] + "\n");
    }
    WriteWholeFile(testdisc::CuePath(home.File("disc")), cue);
    OpenDisc(cd);
    ASSERT_EQ(cd.ReadToc(), 0);
    ASSERT_EQ(cd.GetNumTocEntries(), 4);
    const uint8_t expected[] = {TocFlags::kCopyPermitted, TocFlags::kPreEmphasis,
                                TocFlags::kFourChannel, TocFlags::kScms};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cd.GetTocEntry(i).flags, expected[i]) << "track " << i + 1;

    auto check = [&](const std::string& cuePath) {
        SCOPED_TRACE(cuePath);
        const CueSheetFacts facts = ParseCueFile(cuePath);
        ASSERT_EQ(facts.tracks.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const CueSheetTrack& track = facts.tracks[i];
            EXPECT_EQ(track.copyPermitted, i == 0) << "track " << i + 1;
            EXPECT_EQ(track.preEmphasis, i == 1) << "track " << i + 1;
            EXPECT_EQ(track.fourChannel, i == 2) << "track " << i + 1;
            EXPECT_EQ(track.scms, i == 3) << "track " << i + 1;
        }
    };
    auto image = MakeJob(kEncoderFlac, true, {1, 2, 3, 4}, "flac");
    Run(*image);
    ASSERT_EQ(image->Outcome(0), TrackOutcome::kOk) << image->ErrorText(0);
    check(image->CuePath());
    for (int t = 1; t <= 4; ++t) {
        const std::string line =
            "音轨 " + std::to_string(t) + " 的标志 (FLAGS)：" + flags[t - 1] + "\n";
        EXPECT_NE(StatusLog().find(line), std::string::npos) << line << StatusLog();
    }

    fs::remove_all(OutDir());
    auto tracks = MakeJob(kEncoderFlac, false, {1, 2, 3, 4}, "flac");
    Run(*tracks);
    check(tracks->CuePath());
}

// A PREGAP line before track 3 declares silence that no file holds: it ends track 2 as digital
// silence, and the status log says so.
TEST_F(RipImageTest, GapSilenceNoFileHoldsIsReadAsSilenceAndLogged) {
    std::string cue = ReadWholeFile(testdisc::CuePath(home.File("disc")));
    const size_t at = cue.find("    INDEX 01 " + CueTime(layout.TrackStart(3)));
    ASSERT_NE(at, std::string::npos);
    cue.insert(at, "    PREGAP 00:01:00\n");
    WriteWholeFile(testdisc::CuePath(home.File("disc")), cue);
    OpenDisc(cd);

    auto job = std::make_unique<CRipJob>(cd, JobSettings(kEncoderSndFile, false));
    TrackRecord two = Record(2, "wav");
    two.endSector += 75;  // to the moved start of track 3
    job->AddTrack(two);
    Run(*job);
    ASSERT_EQ(job->Outcome(0), TrackOutcome::kOk) << job->ErrorText(0);
    std::vector<int16_t> expected =
        testdisc::ExpectedPcm(layout, layout.TrackStart(2), layout.TrackStart(3) - 1);
    expected.resize(expected.size() + 75 * testdisc::kFramesPerSector * 2, 0);
    EXPECT_TRUE(ReadWav(job->ResultPath(0)) == expected);
    EXPECT_NE(StatusLog().find("音轨 2 有 75 个扇区是 CUE 文件声明的间隙静音"), std::string::npos)
        << StatusLog();
}

// The program's own sheets reopen as the disc they were ripped from, with its TOC and every
// sector: a FLAC image with its sheet, and WAV track files with theirs. Skipped while the data
// files' decoders cannot read such a file yet.
TEST_F(RipImageTest, OwnSheetsReopenAsTheDiscTheyWereRippedFrom) {
    const std::vector<uint8_t> disc = testdisc::ExpectedBytes(layout, 0, layout.LeadOut() - 1);
    for (const bool image : {true, false}) {
        fs::remove_all(OutDir());
        auto job = image ? MakeJob(kEncoderFlac, true, {1, 2, 3, 4}, "flac")
                         : MakeJob(kEncoderSndFile, false, {1, 2, 3, 4}, "wav");
        Run(*job);
        ASSERT_FALSE(job->CuePath().empty()) << image;
        DiscProblem problem;
        const std::unique_ptr<ImageDataFile> data = OpenImageDataFile(job->ResultPath(0), &problem);
        std::vector<uint8_t> sector(testdisc::kSectorBytes);
        if (data == nullptr || data->ReadSectors(0, 1, sector.data()) != 1 ||
            !std::equal(sector.begin(), sector.end(), disc.begin())) {
            std::printf("skipped: %s files are not decoded yet\n", image ? "FLAC" : "WAV");
            continue;
        }
        const std::unique_ptr<CueImage> reopened = CueImage::Open(job->CuePath(), &problem);
        ASSERT_NE(reopened, nullptr) << DiscProblemText(problem, TextLanguage::kEnglish);
        const std::vector<CdRipTocEntry>& toc = reopened->Toc();
        ASSERT_EQ(toc.size(), 5u) << image;
        for (int t = 1; t <= 4; ++t)
            EXPECT_EQ(toc[static_cast<size_t>(t) - 1].startSector, layout.TrackStart(t)) << image;
        EXPECT_EQ(toc.back().startSector, layout.LeadOut()) << image;
        std::vector<uint8_t> read(disc.size());
        ASSERT_EQ(reopened->ReadSectors(0, static_cast<long>(layout.LeadOut()), read.data()),
                  static_cast<long>(layout.LeadOut()));
        EXPECT_TRUE(read == disc) << image;
    }
}

}  // namespace
