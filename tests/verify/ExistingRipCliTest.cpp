// quillow-cli verify on rips made by other tools (sox and flac), checked against a loopback
// database whose answer this test computes from the disc's samples with its own plain
// AccurateRip sums: images and track files, a rip read at another offset, a rip with one sample
// changed, lossy files, a failed lookup, and the verification log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "AccurateRipIds.h"
#include "CliRunner.h"
#include "DbarBytes.h"
#include "ExistingRipCheck.h"
#include "LoopbackHttpServer.h"
#include "PlainSums.h"
#include "RipLog.h"
#include "RootRights.h"
#include "Shell.h"
#include "TempHome.h"
#include "VerifyLog.h"

namespace fs = std::filesystem;

namespace {

// The disc: three tracks of noise, lengths in sectors.
constexpr uint32_t kLengths[] = {300, 250, 350};
constexpr uint32_t kSectorSamples = 588;
const char* const kSoxRaw = "-t raw -r 44100 -b 16 -c 2 -e signed-integer";

uint32_t Start(int track) {  // 0-based track, in sectors
    uint32_t start = 0;
    for (int t = 0; t < track; ++t)
        start += kLengths[t];
    return start;
}

uint32_t DiscSectors() {
    return Start(3);
}

// AccurateRip v1 and v2 of one track of `pcm` (the whole disc), from the definition.
std::pair<uint32_t, uint32_t> PlainAccurateRip(const std::vector<int16_t>& pcm, int track) {
    return verifytest::PlainAccurateRip(pcm, Start(track), kLengths[track], track == 0, track == 2);
}

using verifytest::PlainCrc32;

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string Msf(uint32_t sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 75 / 60, sectors / 75 % 60,
                  sectors % 75);
    return text;
}

std::string ImageSheet(const std::string& file) {
    std::string cue = "FILE \"" + file + "\" WAVE\n";
    for (int t = 0; t < 3; ++t)
        cue += "  TRACK 0" + std::to_string(t + 1) + " AUDIO\n    INDEX 01 " + Msf(Start(t)) + "\n";
    return cue;
}

std::string TrackSheet(const std::string& extension) {
    std::string cue;
    for (int t = 1; t <= 3; ++t)
        cue += "FILE \"0" + std::to_string(t) + extension + "\" WAVE\n  TRACK 0" +
               std::to_string(t) + " AUDIO\n    INDEX 01 00:00:00\n";
    return cue;
}

std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

// Folder listing, names only.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExistingRipCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(RunCommand("command -v sox && command -v flac").empty());
        Sh("sox -R -D -r 44100 -c 2 -n " + std::string(kSoxRaw) + " " + File("disc.raw") +
           " synth " + std::to_string(DiscSectors() * kSectorSamples) + "s whitenoise vol 0.6");
        const std::string raw = ReadWholeFile(File("disc.raw"));
        pcm.resize(raw.size() / 2);
        std::memcpy(pcm.data(), raw.data(), raw.size());
        ASSERT_EQ(pcm.size(), size_t{DiscSectors()} * kSectorSamples * 2);

        VerifyToc toc;
        for (int t = 0; t < 3; ++t)
            toc.tracks.push_back({t + 1, Start(t), false});
        toc.leadout = DiscSectors();
        ids = ComputeAccurateRipIds(toc);
        // One pressing's rips with v2 sums, an older one's with v1 sums.
        std::vector<verifytest::Entry> withV2, withV1;
        for (int t = 0; t < 3; ++t) {
            const auto [v1, v2] = PlainAccurateRip(pcm, t);
            withV2.push_back({7, v2});
            withV1.push_back({3, v1});
        }
        base = server.BaseUrl() + "/ar/";
        server.On(DbarUrl(base, ids).substr(server.BaseUrl().size()),
                  nettest::Ok(verifytest::Chunk(ids, withV2) + verifytest::Chunk(ids, withV1)));
        WriteWholeFile(home.File("setup.ini"), "[AccurateRip]\nServer=" + base + "\n");
    }

    std::string File(const std::string& name) const { return home.File(name); }
    static void Sh(const std::string& command) {
        ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    }
    std::string Folder(const std::string& name) const {
        fs::create_directories(File(name));
        return File(name);
    }
    // A WAV file of `samples` of the disc's audio, as raw PCM through sox.
    void WriteWav(const std::vector<int16_t>& samples, const std::string& path) const {
        const std::string raw = path + ".raw";
        WriteWholeFile(
            raw, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
        Sh("sox " + std::string(kSoxRaw) + " " + ShellQuoted(raw) + " " + ShellQuoted(path));
        fs::remove(raw);
    }
    // The disc's tracks as 01.EXT .. 03.EXT in `folder`, cut by sox, FLAC by flac.
    void WriteTracks(const std::string& folder, const std::string& extension) const {
        WriteWav(pcm, folder + "/disc.wav");
        for (int t = 0; t < 3; ++t) {
            const std::string wav = folder + "/0" + std::to_string(t + 1) + ".wav";
            Sh("sox " + ShellQuoted(folder + "/disc.wav") + " " + ShellQuoted(wav) + " trim " +
               std::to_string(Start(t) * kSectorSamples) + "s " +
               std::to_string(kLengths[t] * kSectorSamples) + "s");
            if (extension == ".flac")
                Sh("flac -s --delete-input-file " + ShellQuoted(wav));
            else if (extension == ".mp3")
                Sh("lame --quiet " + ShellQuoted(wav) + " " +
                   ShellQuoted(folder + "/0" + std::to_string(t + 1) + ".mp3") + " && rm " +
                   ShellQuoted(wav));
        }
        fs::remove(folder + "/disc.wav");
    }

    CliResult Verify(std::vector<std::string> args) const {
        args.insert(args.begin(), "verify");
        return RunCli(args, home.Path());
    }

    // Each track's "result confidence offset" from --json output.
    static std::vector<std::string> Results(const std::string& json) {
        return Matches(json,
                       "\"accurateRip\": \\{\"result\": \"([a-z ]+\", \"confidence\": [0-9]+, "
                       "\"offset\": -?[0-9]+)");
    }
    static std::string Result(const char* result, int confidence, int offset) {
        return std::string(result) + "\", \"confidence\": " + std::to_string(confidence) +
               ", \"offset\": " + std::to_string(offset);
    }

    TempHome home;
    nettest::LoopbackHttpServer server;
    std::string base;
    std::vector<int16_t> pcm;
    AccurateRipIds ids;
};

}  // namespace

// A WAV image, a FLAC image found through its folder, FLAC track files with their sheet and a
// FLAC image carrying its sheet (through its folder, and as itself) are accurate at offset 0 (v2
// and v1 rips added), with the CRCs of the disc's samples; the log written beside each passes
// verify-log.
TEST_F(ExistingRipCliTest, RipsOfOtherToolsAreAccurate) {
    const std::string wavImage = Folder("wav image");
    WriteWav(pcm, wavImage + "/disc.wav");
    WriteWholeFile(wavImage + "/disc.cue", ImageSheet("disc.wav"));
    const std::string flacImage = Folder("flac image");
    WriteWav(pcm, flacImage + "/album.wav");
    Sh("flac -s --delete-input-file " + ShellQuoted(flacImage + "/album.wav"));
    WriteWholeFile(flacImage + "/album.cue", ImageSheet("album.flac"));
    const std::string flacTracks = Folder("flac tracks");
    WriteTracks(flacTracks, ".flac");
    WriteWholeFile(flacTracks + "/tracks.cue", TrackSheet(".flac"));
    // flac writes the sheet into the file as its CUESHEET block; no sheet lies beside it.
    const std::string embedded = Folder("embedded sheet");
    WriteWav(pcm, embedded + "/whole.wav");
    WriteWholeFile(File("whole.cue"), ImageSheet("whole.wav"));
    Sh("flac -s --delete-input-file --cuesheet=" + ShellQuoted(File("whole.cue")) + " " +
       ShellQuoted(embedded + "/whole.wav"));

    std::vector<std::string> crcs;
    for (int t = 0; t < 3; ++t)
        crcs.push_back(Hex8(PlainCrc32(pcm.data() + 2 * size_t{Start(t)} * kSectorSamples,
                                       size_t{kLengths[t]} * kSectorSamples * 2)));
    struct Case {
        std::string path;
        std::string log;
    };
    const Case cases[] = {
        {wavImage + "/disc.cue", wavImage + "/disc.verify.log"},
        {flacImage, flacImage + "/album.verify.log"},
        {flacTracks + "/tracks.cue", flacTracks + "/tracks.verify.log"},
        {embedded, embedded + "/whole.verify.log"},
        {embedded + "/whole.flac", embedded + "/whole.verify (2).log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CliResult run = Verify({c.path, "--json"});
        ASSERT_EQ(run.status, 0) << run.err << run.out;
        EXPECT_EQ(Results(run.out), std::vector<std::string>(3, Result("accurate", 10, 0)));
        EXPECT_EQ(Matches(run.out, "\"crc32\": \"([0-9a-f]{8})\""), crcs);
        EXPECT_NE(run.out.find("\"id1\": \"" + Hex8(ids.id1) + "\", \"id2\": \"" + Hex8(ids.id2) +
                               "\", \"cddb\": \"" + Hex8(ids.cddb) + "\", \"url\": \"" +
                               DbarUrl(base, ids) + "\""),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("\"log\": \"" + c.log + "\""), std::string::npos) << run.out;
        EXPECT_EQ(RunCli({"verify-log", c.log}, home.Path()).status, 0);
    }

    // The plain output: ids and URL first, a line per track, the summary, where the log went.
    const CliResult plain = Verify({wavImage});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("AccurateRip: " + AccurateRipIdText(ids) + "\n" + DbarUrl(base, ids)),
              std::string::npos)
        << plain.out;
    EXPECT_NE(plain.out.find("  2  crc " + crcs[1] + "  AccurateRip: accurate (confidence 10)\n"),
              std::string::npos)
        << plain.out;
    // The earlier log stays; this one takes the next name.
    EXPECT_NE(plain.out.find("verification log: " + wavImage + "/disc.verify (2).log"),
              std::string::npos)
        << plain.out;
    EXPECT_EQ(RunCli({"verify-log", wavImage + "/disc.verify.log"}, home.Path()).status, 0);

    // On a terminal a progress line is drawn while the audio is read, and cleared before each
    // track's line.
    const CliResult terminal =
        RunCliInTerminal({"verify", wavImage, "--log", File("t.log")}, home.Path());
    EXPECT_EQ(terminal.status, 0) << terminal.out;
    EXPECT_TRUE(std::regex_search(terminal.out, std::regex("reading [0-9]+%\r\x1b\\[K  1  crc ")))
        << terminal.out;
    EXPECT_NE(terminal.out.find("reading 100%\r\x1b[K  3  crc "), std::string::npos)
        << terminal.out;
}

// A rip whose audio lies K samples later (or earlier) than its sheet says is found at offset K
// by the v1 rips; without the search it is not accurate.
TEST_F(ExistingRipCliTest, AShiftedRipIsFoundAtItsOffset) {
    for (int shift : {37, -1176}) {
        SCOPED_TRACE(shift);
        std::vector<int16_t> shifted(pcm.size(), 0);
        for (int64_t j = 0; j < static_cast<int64_t>(pcm.size() / 2); ++j) {
            const int64_t from = j - shift;
            if (from >= 0 && from < static_cast<int64_t>(pcm.size() / 2)) {
                shifted[2 * j] = pcm[2 * from];
                shifted[2 * j + 1] = pcm[2 * from + 1];
            }
        }
        const std::string folder = Folder("shifted " + std::to_string(shift));
        WriteWav(shifted, folder + "/disc.wav");
        Sh("flac -s --delete-input-file " + ShellQuoted(folder + "/disc.wav"));
        WriteWholeFile(folder + "/disc.cue", ImageSheet("disc.flac"));

        const CliResult run = Verify({folder, "--json"});
        ASSERT_EQ(run.status, 0) << run.err << run.out;
        EXPECT_EQ(Results(run.out), std::vector<std::string>(3, Result("accurate", 3, shift)));
        EXPECT_NE(run.out.find("\"offset\": " + std::to_string(shift) + ", \"confidence\": 3"),
                  std::string::npos)
            << run.out;
        const CliResult plain = Verify({folder});
        EXPECT_NE(plain.out.find("AccurateRip: accurate (offset " + std::to_string(shift) +
                                 ", confidence 3)"),
                  std::string::npos)
            << plain.out;

        const CliResult fixed = Verify({folder, "--json", "--no-offset-search"});
        EXPECT_EQ(fixed.status, 3) << fixed.err;
        EXPECT_EQ(Results(fixed.out), std::vector<std::string>(3, Result("not accurate", 7, 0)));
    }
}

// One sample of track 2 changed: track 2 alone is not accurate, at any offset; exit 3.
TEST_F(ExistingRipCliTest, OneChangedSampleMakesItsTrackNotAccurate) {
    std::vector<int16_t> changed = pcm;
    changed[2 * (size_t{Start(1)} * kSectorSamples + 5000) + 1] ^= 0x10;
    const std::string folder = Folder("changed");
    WriteWav(changed, folder + "/disc.wav");
    WriteWholeFile(folder + "/disc.cue", ImageSheet("disc.wav"));

    const CliResult run = Verify({folder + "/disc.cue", "--json"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(Results(run.out),
              (std::vector<std::string>{Result("accurate", 10, 0), Result("not accurate", 7, 0),
                                        Result("accurate", 10, 0)}));
}

// Track files with no sheet: the TOC from Quillow's rip log beside them, whose CRCs are compared
// (one is wrong there), or else from the files' lengths, with the assumption said.
TEST_F(ExistingRipCliTest, TrackFilesWithoutASheet) {
    const std::string folder = Folder("no sheet");
    WriteTracks(folder, ".flac");

    const CliResult lengths = Verify({folder});
    EXPECT_EQ(lengths.status, 0) << lengths.err;
    EXPECT_NE(lengths.out.find("no pregaps"), std::string::npos) << lengths.out;
    EXPECT_EQ(Matches(lengths.out, "AccurateRip: (accurate) \\(confidence 10\\)").size(), 3u)
        << lengths.out;

    RipLogData data;
    data.programVersion = "0.1.0";
    data.date = "2026-12-15 16:30:49";
    for (int t = 0; t < 3; ++t)
        data.toc.tracks.push_back({t + 1, Start(t), false});
    data.toc.leadout = DiscSectors();
    for (int t = 0; t < 3; ++t) {
        RipLogTrack track;
        track.number = t + 1;
        track.fileName = "0" + std::to_string(t + 1) + ".flac";
        track.checksums.crc32 = PlainCrc32(pcm.data() + 2 * size_t{Start(t)} * kSectorSamples,
                                           size_t{kLengths[t]} * kSectorSamples * 2);
        if (t == 2)
            track.checksums.crc32 ^= 1;
        track.status = "ok";
        data.tracks.push_back(track);
    }
    WriteWholeFile(folder + "/Artist - Album.log", FormatRipLog(data));
    const CliResult logged = Verify({folder, "--json"});
    EXPECT_EQ(logged.status, 0) << logged.err;
    EXPECT_NE(logged.out.find("\"tocNote\": \"no cue sheet: the table of contents comes from the "
                              "rip log " +
                              folder + "/Artist - Album.log"),
              std::string::npos)
        << logged.out;
    EXPECT_EQ(Matches(logged.out, "\"differsFromRipLog\": (true|false)"),
              (std::vector<std::string>{"false", "false", "true"}));
    const CliResult plain = Verify({folder});
    EXPECT_EQ(Matches(plain.out, "\n  ([0-9]) [^\n]*differs from the rip log"),
              std::vector<std::string>{"3"})
        << plain.out;
}

// Lossy files are refused, named, and the folder stays as it was; lossless ones beside them are
// checked.
TEST_F(ExistingRipCliTest, LossyTracksAreRefused) {
    ASSERT_FALSE(RunCommand("command -v lame").empty());
    const std::string folder = Folder("lossy");
    WriteTracks(folder, ".mp3");
    WriteWholeFile(File("lossy.cue"), TrackSheet(".mp3"));
    fs::copy(File("lossy.cue"), folder + "/tracks.cue");
    const CliResult sheet = Verify({folder + "/tracks.cue"});
    EXPECT_EQ(sheet.status, 1);
    EXPECT_NE(sheet.err.find("01.mp3 is lossy audio (MP3)"), std::string::npos) << sheet.err;
    fs::remove(folder + "/tracks.cue");
    const CliResult files = Verify({folder});
    EXPECT_EQ(files.status, 1);
    EXPECT_NE(files.err.find("01.mp3 is lossy audio (MP3)"), std::string::npos) << files.err;
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"01.mp3", "02.mp3", "03.mp3"}));

    // Lossless tracks kept beside lossy copies are the ones checked.
    WriteTracks(folder, ".flac");
    const CliResult both = Verify({folder, "--json"});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(Results(both.out), std::vector<std::string>(3, Result("accurate", 10, 0)));
}

// A database that cannot answer: every track "lookup failed", CRCs still given, exit 1.
TEST_F(ExistingRipCliTest, AFailedLookupExitsWithOne) {
    server.On(DbarUrl(base, ids).substr(server.BaseUrl().size()),
              nettest::HttpAnswer("HTTP/1.1 500 Internal Server Error", "busy"));
    const std::string folder = Folder("image");
    WriteWav(pcm, folder + "/disc.wav");
    WriteWholeFile(folder + "/disc.cue", ImageSheet("disc.wav"));
    const CliResult run = Verify({folder, "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Results(run.out), std::vector<std::string>(3, Result("lookup failed", 0, 0)));
    EXPECT_EQ(Matches(run.out, "\"crc32\": \"([0-9a-f]{8})\"").size(), 3u);
    EXPECT_NE(
        run.out.find("\"accurateRipFailure\": \"the AccurateRip database lookup failed (the server "
                     "answered HTTP 500)"),
        std::string::npos)
        << run.out;
}

TEST_F(ExistingRipCliTest, UsageErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--json"}, {"a", "b"}, {"a", "--log"}, {"a", "--fast"}})
        EXPECT_EQ(Verify(args).status, 2);
    EXPECT_EQ(Verify({File("nothing here")}).status, 1);
}

// A folder that is not writable is left alone; the log goes where it is asked to go, and is
// never written over a file there.
TEST_F(ExistingRipCliTest, AFolderThatIsNotWritableIsNotChanged) {
    const std::string folder = Folder("locked");
    WriteWav(pcm, folder + "/disc.wav");
    WriteWholeFile(folder + "/disc.cue", ImageSheet("disc.wav"));
    const std::string elsewhere = Folder("elsewhere");
    fs::permissions(home.Path(), fs::perms::all);
    fs::permissions(elsewhere, fs::perms::all);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    std::string why;
    ExistingRipCheck check(ExistingRip::Open(folder, &why), ExistingRipCheckSettings{});
    WithoutRootRights([&] {
        const VerifyLogResult beside = WriteVerifyLog(check, "");
        const VerifyLogResult asked = WriteVerifyLog(check, elsewhere + "/check.log");
        const VerifyLogResult again = WriteVerifyLog(check, elsewhere + "/check.log");
        return beside.status == VerifyLogWrite::kNotWritable &&
               beside.message.find(folder) != std::string::npos &&
               asked.status == VerifyLogWrite::kWritten &&
               again.status == VerifyLogWrite::kFailed &&
               again.message.find(elsewhere + "/check.log") != std::string::npos;
    });
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"disc.cue", "disc.wav"}));
    EXPECT_EQ(CheckRipLog(ReadWholeFile(elsewhere + "/check.log")), LogCheck::kUnchanged);
}

// The job as the window drives it: each track's result arrives as it is final, in disc order,
// and a cancel stops the read at the next block.
TEST_F(ExistingRipCliTest, ResultsComeAsTheyAreFinalAndACancelStopsTheRead) {
    const std::string folder = Folder("image");
    WriteWav(pcm, folder + "/disc.wav");
    WriteWholeFile(folder + "/disc.cue", ImageSheet("disc.wav"));
    ExistingRipCheckSettings settings;
    settings.accurateRipServer = base;

    std::string why;
    ExistingRipCheck whole(ExistingRip::Open(folder, &why), settings);
    std::vector<std::pair<int, int>> seen;  // track number, percent read when it came
    whole.onTrack = [&](const CheckedTrack& t) { seen.emplace_back(t.number, whole.Percent()); };
    std::atomic<bool> cancel{false};
    ASSERT_EQ(whole.Run(cancel), CheckRun::kFinished);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_LT(seen[0].second, 50);  // track 1 is final long before the read ends
    EXPECT_EQ(seen[2].first, 3);
    EXPECT_EQ(whole.Percent(), 100);
    EXPECT_EQ(whole.Summary().accurate, 3);

    ExistingRipCheck stopped(ExistingRip::Open(folder, &why), settings);
    stopped.onTrack = [&](const CheckedTrack&) { cancel = true; };
    EXPECT_EQ(stopped.Run(cancel), CheckRun::kCancelled);
    EXPECT_EQ(stopped.Tracks().size(), 1u);
    EXPECT_LT(stopped.Percent(), 50);
}
