// The rip job on a generated disc image read through the real CD library and the real encoders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "CdioRipLibrary.h"
#include "CopyDlg.h"
#include "DebugLog.h"
#include "EncoderRegistry.h"
#include "RipFixture.h"
#include "SettingStore.h"
#include "TestEncoder.h"

namespace {

namespace fs = std::filesystem;

class RipJobTest : public RipFixture {
protected:
    void SetUp() override {
        RipFixture::SetUp();
        testdisc::Layout l;
        l.trackSectors = {301, 452, 377};  // lengths that are no multiple of any block
        WriteDisc(l);
        OpenDisc(cd);
    }

    // A job over tracks 1 to 3 with the encoder type and mode given.
    std::unique_ptr<CRipJob> MakeJob(int encoderType, bool onTheFly, const std::string& ext) {
        Settings().encoderType = encoderType;
        auto job = std::make_unique<CRipJob>(cd);
        job->SetOnTheFlyAllowed(onTheFly);
        AddTracks(*job, {1, 2, 3}, ext);
        return job;
    }

    CdioRipLibrary cd;
};

class RipModeTest : public RipJobTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RipModeTest, WavFilesEqualTheDiscBitForBit) {
    auto job = MakeJob(kEncoderSndFile, GetParam(), "wav");
    Run(*job);
    EXPECT_EQ(OutputFiles(),
              (std::vector<std::string>{"01 Track.wav", "02 Track.wav", "03 Track.wav"}));
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(job->Outcome(t - 1), TrackOutcome::kOk);
        const std::vector<int16_t> pcm = ReadWav(OutDir() + (t == 1   ? "01 Track.wav"
                                                             : t == 2 ? "02 Track.wav"
                                                                      : "03 Track.wav"));
        const std::vector<int16_t> expected = ExpectedTrackPcm(t);
        ASSERT_EQ(pcm.size(), expected.size()) << t;
        EXPECT_TRUE(pcm == expected) << "track " << t << " differs";
    }
    // Shares rounded down: 4*100/15, 6*100/15, 5*100/15.
    EXPECT_EQ(job->FinishedPercent(), 26 + 40 + 33);
    EXPECT_TRUE(Messages().empty());
    const std::string log = StatusLog();
    for (const char* line : {"[001][I]", "[001][C]", "[002][I]", "[002][C]", "[003][C]"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("[J]"), std::string::npos);
}

TEST_P(RipModeTest, CompressedFilesDecodeToTheTrackLength) {
    struct Case {
        int type;
        const char* ext;
        long frame;  // samples per channel in one encoder frame
        long delay;  // MP3 decodes with LAME's 576-sample encoder and 529-sample decoder delay
    } cases[] = {{kEncoderMp3, "mp3", 1152, 576 + 529},
                 {kEncoderOgg, "ogg", 2048, 0},
                 {kEncoderOpus, "opus", 882, 0}};  // Opus: within 20 ms
    for (const Case& c : cases) {
        auto job = MakeJob(c.type, GetParam(), c.ext);
        Run(*job);
        for (int t = 1; t <= 3; ++t) {
            ASSERT_EQ(job->Outcome(t - 1), TrackOutcome::kOk) << c.ext << t;
            const long expected = static_cast<long>(ExpectedTrackPcm(t).size() / 2);
            const long decoded = DecodedFrames(job->ResultPath(t - 1));
            EXPECT_NEAR(decoded, expected + c.delay, c.frame) << job->ResultPath(t - 1);
        }
        EXPECT_EQ(OutputFiles().size(), 3u) << "no temporary file stays";
        fs::remove_all(OutDir());
    }
}

// FLAC gives back the disc's samples exactly, passes flac's own test and carries the track's
// tags, a seek table and STREAMINFO's length of the track.
TEST_P(RipModeTest, FlacFilesDecodeToTheDiscBitForBit) {
    auto job = MakeJob(kEncoderFlac, GetParam(), "flac");
    Run(*job);
    for (int t = 1; t <= 3; ++t) {
        ASSERT_EQ(job->Outcome(t - 1), TrackOutcome::kOk) << t;
        const std::string path = job->ResultPath(t - 1);
        const std::string raw = RunCommand(
            "flac -s -d -c --force-raw-format --endian=little "
            "--sign=signed '" +
            path + "' 2>/dev/null");
        const std::vector<int16_t> expected = ExpectedTrackPcm(t);
        ASSERT_EQ(raw.size(), expected.size() * 2) << path;
        EXPECT_EQ(std::memcmp(raw.data(), expected.data(), raw.size()), 0) << path;
        EXPECT_NE(RunCommand("flac -t '" + path + "' 2>&1").find(": ok"), std::string::npos);
        const std::string blocks = RunCommand("metaflac --list '" + path + "'");
        EXPECT_NE(blocks.find("(SEEKTABLE)"), std::string::npos) << blocks;
        EXPECT_NE(blocks.find("TRACKNUMBER=" + std::to_string(t)), std::string::npos) << blocks;
        EXPECT_NE(blocks.find("total samples: " + std::to_string(expected.size() / 2)),
                  std::string::npos);
    }
    EXPECT_EQ(OutputFiles().size(), 3u) << "no temporary file stays";
    EXPECT_TRUE(Messages().empty());
}

// The integrated loudness ffmpeg's EBU R 128 filter measures in `path`, in LUFS.
double FfmpegLoudness(const std::string& path) {
    const std::string out =
        RunCommand("ffmpeg -nostdin -nostats -i '" + path + "' -af ebur128 -f null - 2>&1");
    std::smatch match;
    const std::string summary = out.substr(std::min(out.size(), out.rfind("Summary:")));
    if (!std::regex_search(summary, match, std::regex("I:\\s+(-?[0-9.]+) LUFS")))
        return 0;
    return std::stod(match[1]);
}

// ReplayGain is measured as the tracks are read: each file carries its track's gain (what an
// independent meter finds, within 0.1 dB) and, once all are written, the album's, the same in
// every file.
TEST_P(RipModeTest, FlacFilesCarryTheTrackAndAlbumReplayGain) {
    auto job = MakeJob(kEncoderFlac, GetParam(), "flac");
    Run(*job);
    const std::optional<GainAndPeak> album = job->AlbumGain();
    ASSERT_TRUE(album.has_value());
    double loudest = 0;
    for (int t = 1; t <= 3; ++t) {
        ASSERT_EQ(job->Outcome(t - 1), TrackOutcome::kOk) << t;
        const std::string path = job->ResultPath(t - 1);
        const std::optional<GainAndPeak> track = job->TrackGain(t - 1);
        ASSERT_TRUE(track.has_value()) << t;
        EXPECT_NEAR(track->gainDb, -18.0 - FfmpegLoudness(path), 0.1) << path;
        const std::vector<int16_t> pcm = ExpectedTrackPcm(t);
        int highest = 0;
        for (int16_t sample : pcm)
            highest = std::max(highest, std::abs(static_cast<int>(sample)));
        EXPECT_NEAR(track->peak, highest / 32768.0, 1e-6);
        loudest = std::max(loudest, track->peak);
        const std::string blocks = RunCommand("metaflac --list '" + path + "'");
        for (const char* field : {"REPLAYGAIN_TRACK_GAIN=", "REPLAYGAIN_TRACK_PEAK=",
                                  "REPLAYGAIN_ALBUM_GAIN=", "REPLAYGAIN_ALBUM_PEAK="})
            EXPECT_NE(blocks.find(field), std::string::npos) << field << blocks;
        char albumText[64];
        std::snprintf(albumText, sizeof albumText, "REPLAYGAIN_ALBUM_GAIN=%.2f dB", album->gainDb);
        EXPECT_NE(blocks.find(albumText), std::string::npos) << albumText << blocks;
        // Still bit-exact after the album retag.
        EXPECT_NE(RunCommand("flac -t '" + path + "' 2>&1").find(": ok"), std::string::npos);
    }
    EXPECT_DOUBLE_EQ(album->peak, loudest);
    EXPECT_EQ(OutputFiles().size(), 3u) << "no temporary copy stays";
}

TEST_F(RipJobTest, ReplayGainOffWritesNoGainAndAStoppedJobNoAlbumGain) {
    Settings().replayGain = 0;
    auto off = MakeJob(kEncoderFlac, true, "flac");
    Run(*off);
    EXPECT_FALSE(off->TrackGain(0).has_value());
    EXPECT_EQ(RunCommand("metaflac --list '" + off->ResultPath(0) + "'").find("REPLAYGAIN"),
              std::string::npos);
    fs::remove_all(OutDir());

    Settings().replayGain = 1;
    auto failing = MakeJob(kEncoderFlac, true, "flac");
    // Track 2 cannot be written: the job ends, track 1 keeps its own gain only.
    fs::create_directories(OutDir() + "02 Track.flac");
    WriteWholeFile(OutDir() + "02 Track.flac/keep", "x");
    Run(*failing);
    ASSERT_EQ(failing->Outcome(0), TrackOutcome::kOk);
    EXPECT_EQ(failing->Outcome(1), TrackOutcome::kFailed);
    EXPECT_FALSE(failing->AlbumGain().has_value());
    const std::string blocks = RunCommand("metaflac --list '" + failing->ResultPath(0) + "'");
    EXPECT_NE(blocks.find("REPLAYGAIN_TRACK_GAIN"), std::string::npos) << blocks;
    EXPECT_EQ(blocks.find("REPLAYGAIN_ALBUM_GAIN"), std::string::npos) << blocks;
}

// The encoder cannot create its output (a directory stands in the way): on the fly the step
// fails before any output and nothing is deleted; in two passes the encoding step fails and the
// temporary WAV file goes. Either way the job ends after track 1.
TEST_P(RipModeTest, EncoderThatCannotCreateItsFileEndsTheJob) {
    fs::create_directories(OutDir() + "01 Track.mp3");
    WriteWholeFile(OutDir() + "01 Track.mp3/keep", "x");
    auto job = MakeJob(kEncoderMp3, GetParam(), "mp3");
    Run(*job);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kFailed);
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kSkipped);
    EXPECT_EQ(job->Outcome(2), TrackOutcome::kSkipped);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"01 Track.mp3", "01 Track.mp3/keep"}));
    EXPECT_FALSE(Messages().empty());
}

// A fault-injecting encoder fails on its fourth block of track 1: the partial file goes, and
// so does the temporary WAV file of a two-pass rip.
TEST_P(RipModeTest, EncoderFailureDeletesThePartialOutput) {
    auto log = std::make_shared<TestEncoderLog>();
    TestEncoderFaults faults;
    faults.failFromBlock = 3;
    auto job = MakeJob(kEncoderMp3, GetParam(), "mp3");
    job->SetEncoderFactory([&] { return std::make_unique<TestEncoder>(faults, log); });
    Run(*job);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kFailed);
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kSkipped);
    // The encoder wrote a hidden temporary file beside the final name, never the final name.
    ASSERT_EQ(log->opened.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        log->opened[0], std::regex(OutDir() + "\\.01 Track\\.pcm\\.[0-9]+-[A-Za-z0-9]{8}\\.part")))
        << log->opened[0];
    EXPECT_TRUE(OutputFiles().empty());
}

// Stop while track 2 is being read: track 1 stays, track 2's file goes, track 3 never starts.
// The sound-file encoder writes AIFF here, so the file written is not named as outputPath says.
TEST_P(RipModeTest, StopInTheSecondTrackKeepsTheFirst) {
    Settings().Ini().WriteInt("EncoderSetting_02", "User2", 1);  // AIFF
    auto job = MakeJob(kEncoderSndFile, GetParam(), "wav");
    CRipJob* j = job.get();
    // On the fly the stop comes as track 2 starts reading, in two passes as it starts encoding.
    const int stopAt = GetParam() ? kStatusExtracting : kStatusConverting;
    job->onStatusChanged = [j, stopAt](int kind, int index) {
        if (index == 1 && kind == stopAt)
            j->RequestStop();
    };
    Run(*job);
    EXPECT_EQ(job->Outcome(0), TrackOutcome::kOk);
    EXPECT_EQ(job->Outcome(1), TrackOutcome::kAborted);
    EXPECT_EQ(job->Outcome(2), TrackOutcome::kSkipped);
    EXPECT_EQ(job->ResultPath(1), OutDir() + "02 Track.aiff");
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"01 Track.aiff"});
    // Extraction of track 2 ends aborted on the fly; in two passes it had completed.
    EXPECT_NE(StatusLog().find(GetParam() ? "[002][A]" : "[002][C]"), std::string::npos)
        << StatusLog();
    EXPECT_EQ(StatusLog().find("[003]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, RipModeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnTheFly" : "TwoPass"; });

TEST_F(RipJobTest, Id3TagReadsBackWithFfprobe) {
    for (int version : {1, 2}) {
        Settings().id3Version = version;
        Settings().id3Comment = "quillow test";
        Settings().encoderType = kEncoderMp3;
        CRipJob job(cd);
        TrackRecord r = Record(2, "mp3");
        // ID3v1 alone holds Latin-1 or GB18030, which ffprobe does not decode: ASCII there.
        r.title = version == 1 ? "Title" : "标题 Title";
        r.genre = "Jazz";
        r.yearGiven = r.genreGiven = true;
        job.AddTrack(r);
        Run(job);
        ASSERT_EQ(job.Outcome(0), TrackOutcome::kOk);
        const std::string tags =
            RunCommand("ffprobe -v error -show_entries format_tags -of default=nw=1 '" +
                       job.ResultPath(0) + "'");
        EXPECT_NE(tags.find("TAG:title=" + r.title), std::string::npos) << version << tags;
        for (const char* tag : {"TAG:artist=Test Artist", "TAG:album=Test Album", "TAG:date=2003",
                                "TAG:comment=quillow test", "TAG:genre=Jazz"})
            EXPECT_NE(tags.find(tag), std::string::npos) << version << " " << tag << "\n" << tags;
        fs::remove_all(OutDir());
    }
}

TEST_F(RipJobTest, NoTrackNoJob) {
    CRipJob job(cd);
    EXPECT_FALSE(job.Start());
    EXPECT_EQ(job.Cancel().caption, "");
}

}  // namespace

namespace {

// With the debug switches set, the job, the ring and the WAV reader leave their traces, in the
// order the job runs, under their own source names.
TEST_F(RipJobTest, TracesFollowTheirSwitches) {
    IniFile& ini = Settings().Ini();
    ini.WriteInt("Debug", "DebugCopyDlg", 1);
    ini.WriteInt("Debug", "DebugAsynEncoder", 3);
    ini.WriteInt("Debug", "DebugISndStreamWav", 1);
    for (bool onTheFly : {true, false}) {
        fs::remove(DebugLogPath());
        auto job = MakeJob(kEncoderSndFile, onTheFly, "wav");
        Run(*job);
        const std::string log = ReadWholeFile(DebugLogPath());
        std::vector<std::string> order = {"Entering RipFunc", "Operating on track 0"};
        if (onTheFly) {
            order.insert(order.end(),
                         {"On the fly is TRUE", "RipFunc::Ripping on the fly",
                          "Entering CAsyncEncoder::ThreadProc", "CFifoBuffer::BuffersAvailable",
                          "RipFunc::End of Ripping on the fly error is 0"});
        } else {
            order.insert(
                order.end(),
                {"RipFunc::Ripping to WAV ", "RipFunc::Convert Track/file", "Entering WavToMpeg ",
                 "ISndStreamWAV::OpenStream( ", "ISndStreamWAV::Read dwNumBytes ",
                 "Leaving WavToMpeg (DLL encoder)", "RipFunc Deleting file "});
        }
        order.insert(
            order.end(),
            {"RipFunc::Write tags ", "Entering WriteTrackTags",
             "RipFunc:: Increased wCurrentTrack to 1", "RipFunc:: Increased wCurrentTrack to 3",
             "RipFunc::Send IDCANCEL message", "Leaving RipFunc:: IDCANCEL message has been send"});
        size_t at = 0;
        for (const std::string& text : order) {
            const size_t found = log.find(text, at);
            ASSERT_NE(found, std::string::npos)
                << (onTheFly ? "on the fly: " : "two passes: ") << text << "\n"
                << log.substr(0, 3000);
            at = found;
        }
        EXPECT_NE(log.find("!!    CopyDlg "), std::string::npos);
        if (onTheFly) {
            EXPECT_NE(log.find("!!AsyncEncoder "), std::string::npos);
            // Level 3 traces the free-slot queries, not every read and write.
            EXPECT_EQ(log.find("CFifoBuffer::Write"), std::string::npos);
        } else {
            EXPECT_NE(log.find("!!ISndStreamWav "), std::string::npos);
        }
        fs::remove_all(OutDir());
    }
    // The switches are process-wide; later tests start with them off again.
    Debug().copyDlg = 0;
    Debug().asyncEncoder = 0;
    Debug().iSndStreamWav = 0;
}

}  // namespace
