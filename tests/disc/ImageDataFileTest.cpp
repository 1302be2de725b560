// The data files behind disc images: every lossless format gives back, at any sector, exactly
// the samples it was made from; lossy and non-CD audio is refused with the file and what it is;
// reads seek instead of decoding everything before them; a FLAC file's own cue sheet is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DecodedDataFile.h"
#include "DiscProblem.h"
#include "EmbeddedCueSheet.h"
#include "ImageDataFiles.h"
#include "Shell.h"
#include "TempHome.h"
#include "TestDisc.h"

namespace {

constexpr int kSectorBytes = testdisc::kSectorBytes;
// Not a whole number of sectors: the last sector is padded with silence.
constexpr uint64_t kFrames = 60 * 588 + 300;
constexpr uint64_t kSectors = 61;

bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

bool RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void AppendSample(std::string* pcm, int16_t sample) {
    const auto value = static_cast<uint16_t>(sample);
    pcm->push_back(static_cast<char>(value & 0xFF));
    pcm->push_back(static_cast<char>(value >> 8));
}

// Track 1's test audio: noise that differs with every frame and channel.
std::string NoisePcm(uint64_t frames) {
    std::string pcm;
    pcm.reserve(frames * 4);
    for (uint64_t f = 0; f < frames; ++f) {
        for (int channel = 0; channel < 2; ++channel)
            AppendSample(&pcm, testdisc::TestSample(1, static_cast<uint32_t>(f), channel));
    }
    return pcm;
}

// A signal that compresses well, for long files: a saw tooth of its own per channel.
int16_t SawSample(uint64_t frame, int channel) {
    return static_cast<int16_t>(static_cast<int>((frame + channel * 300) % 1001) - 500);
}

std::string SawPcm(uint64_t frames) {
    std::string pcm;
    pcm.reserve(frames * 4);
    for (uint64_t f = 0; f < frames; ++f) {
        for (int channel = 0; channel < 2; ++channel)
            AppendSample(&pcm, SawSample(f, channel));
    }
    return pcm;
}

// The sectors first .. first + count - 1 of `pcm`, the part past its end silent.
std::string SectorsOf(const std::string& pcm, uint64_t first, uint64_t count) {
    std::string bytes(count * kSectorBytes, '\0');
    const uint64_t from = first * kSectorBytes;
    if (from < pcm.size())
        std::memcpy(bytes.data(), pcm.data() + from,
                    std::min<uint64_t>(bytes.size(), pcm.size() - from));
    return bytes;
}

// The WAVE_FORMAT_EXTENSIBLE file of `pcm` (16-bit stereo, 44.1 kHz, front left and right).
void WriteWaveExtensible(const std::string& path, const std::string& pcm) {
    std::string header;
    const auto u16 = [&header](uint32_t v) {
        header.push_back(static_cast<char>(v & 0xFF));
        header.push_back(static_cast<char>(v >> 8));
    };
    const auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    header += "RIFF";
    u32(static_cast<uint32_t>(4 + 8 + 40 + 8 + pcm.size()));
    header += "WAVEfmt ";
    u32(40);
    u16(0xFFFE);     // WAVE_FORMAT_EXTENSIBLE
    u16(2);          // channels
    u32(44100);      // rate
    u32(44100 * 4);  // bytes per second
    u16(4);          // block align
    u16(16);         // bits per sample
    u16(22);         // extension size
    u16(16);         // valid bits
    u32(3);          // channel mask: front left, front right
    header += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    header += "data";
    u32(static_cast<uint32_t>(pcm.size()));
    WriteWholeFile(path, header + pcm);
}

std::string English(const DiscProblem& problem) {
    return DiscProblemText(problem, TextLanguage::kEnglish);
}

class ImageDataFileTest : public ::testing::Test {
public:
    void SetUp() override {
        if (!HaveTool("ffmpeg") || !HaveTool("flac"))
            GTEST_SKIP() << "ffmpeg and flac make the fixtures";
        pcm_ = NoisePcm(kFrames);
        WriteWholeFile(Raw(), pcm_);
        ASSERT_TRUE(RunQuietly(FromRaw("") + Q("source.wav")));
    }

    std::string Path(const std::string& name) const { return home_.File(name); }
    std::string Q(const std::string& name) const { return ShellQuoted(Path(name)); }
    std::string Raw() const { return Path("source.raw"); }
    // An ffmpeg command line that reads the source PCM, up to the output options.
    std::string FromRaw(const std::string& options) const {
        return "ffmpeg -v error -nostdin -y -f s16le -ar 44100 -ac 2 -i " + ShellQuoted(Raw()) +
               " " + options + " ";
    }
    std::string FlacFromRaw(const std::string& options) const {
        return "flac -s -f --force-raw-format --endian=little --sign=signed --channels=2 "
               "--bps=16 --sample-rate=44100 " +
               options + " " + ShellQuoted(Raw()) + " -o ";
    }

    TempHome home_;
    std::string pcm_;
};

struct Lossless {
    const char* name;  // the file the fixture makes
    const char* tool;  // the program it needs besides ffmpeg and flac, or ""
    // The command line that makes it, up to the output file (a command may also make the file
    // itself and leave a command that keeps it); none: the test writes it.
    std::function<std::string(const ImageDataFileTest&)> command;
};

void PrintTo(const Lossless& format, std::ostream* out) {
    *out << format.name;
}

class LosslessDataFile : public ImageDataFileTest,
                         public ::testing::WithParamInterface<Lossless> {};

// Each format at its start, middle and padded end, in an order that seeks back and forth, and a
// read that continues the one before it.
TEST_P(LosslessDataFile, GivesTheSourceSamplesAtEverySector) {
    const Lossless& format = GetParam();
    if (format.tool[0] != '\0' && !HaveTool(format.tool))
        GTEST_SKIP() << format.tool << " is not installed";
    const std::string path = Path(format.name);
    if (format.command)
        ASSERT_TRUE(RunQuietly(format.command(*this) + ShellQuoted(path))) << format.name;
    else
        WriteWaveExtensible(path, pcm_);

    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(path, &problem);
    ASSERT_NE(data, nullptr) << English(problem);
    EXPECT_FALSE(problem);
    EXPECT_EQ(data->Sectors(), kSectors);

    const std::vector<std::pair<uint64_t, long>> reads = {
        {kSectors - 3, 3}, {20, 10}, {0, 5}, {5, 5}, {kSectors - 1, 1}, {30, 31}};
    for (const auto& [first, count] : reads) {
        std::string buffer(static_cast<size_t>(count) * kSectorBytes, 'x');
        ASSERT_EQ(data->ReadSectors(first, count, reinterpret_cast<uint8_t*>(buffer.data())), count)
            << "sectors from " << first;
        EXPECT_TRUE(buffer == SectorsOf(pcm_, first, static_cast<uint64_t>(count)))
            << format.name << ": sectors " << first << " to " << first + count - 1;
    }
    uint8_t beyond[kSectorBytes];
    EXPECT_EQ(data->ReadSectors(kSectors, 1, beyond), 0);
}

using T = ImageDataFileTest;

INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessDataFile,
    ::testing::Values(
        Lossless{"riff.wav", "", [](const T& t) { return t.FromRaw(""); }},
        Lossless{"rf64.wav", "", [](const T& t) { return t.FromRaw("-rf64 always"); }},
        Lossless{"extensible.wav", "", nullptr},
        Lossless{"x.aiff", "", [](const T& t) { return t.FromRaw(""); }},
        Lossless{"x.w64", "", [](const T& t) { return t.FromRaw(""); }},
        Lossless{"x.caf", "", [](const T& t) { return t.FromRaw("-c:a pcm_s16le"); }},
        Lossless{"x.flac", "", [](const T& t) { return t.FlacFromRaw(""); }},
        // The sheet of an EAC rip whose WAV became FLAC still says .wav: the content decides.
        Lossless{"flac-named.wav", "", [](const T& t) { return t.FlacFromRaw(""); }},
        Lossless{"x.oga", "", [](const T& t) { return t.FlacFromRaw("--ogg"); }},
        // Some taggers put an ID3v2 tag before the FLAC stream.
        Lossless{"id3.flac", "",
                 [](const T& t) {
                     EXPECT_TRUE(RunQuietly(t.FlacFromRaw("") + t.Q("plain.flac")));
                     const std::string tag("ID3\x03\0\0\0\0\0\x0A", 10);
                     WriteWholeFile(t.Path("id3.flac"), tag + std::string(10, '\0') +
                                                            ReadWholeFile(t.Path("plain.flac")));
                     return std::string("true ");
                 }},
        Lossless{"x.wv", "wavpack",
                 [](const T& t) { return "wavpack -q -y " + t.Q("source.wav") + " -o "; }},
        Lossless{"ffmpeg.wv", "", [](const T& t) { return t.FromRaw("-c:a wavpack"); }},
        // Hybrid, with the correction file (corrected.wvc) that makes it lossless beside it.
        Lossless{"corrected.wv", "wavpack",
                 [](const T& t) { return "wavpack -q -y -b320 -c " + t.Q("source.wav") + " -o "; }},
        // Blocks of 7.5 sectors: reads start and end within blocks and across their bounds.
        Lossless{"short-blocks.wv", "wavpack",
                 [](const T& t) {
                     return "wavpack -q -y --blocksize=4410 " + t.Q("source.wav") + " -o ";
                 }},
        Lossless{"x.tta", "", [](const T& t) { return t.FromRaw("-c:a tta"); }},
        Lossless{"x.m4a", "", [](const T& t) { return t.FromRaw("-c:a alac"); }},
        Lossless{
            "x.ape", "mac",
            [](const T& t) { return "sh -c 'mac \"$0\" \"$1\" -c2000' " + t.Q("source.wav"); }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

struct Refused {
    const char* name;
    const char* tool;
    std::function<std::string(const ImageDataFileTest&)> command;  // up to the output file
    DiscProblemKind kind;
    const char* message;  // the English text, or a part of it
};

void PrintTo(const Refused& refused, std::ostream* out) {
    *out << refused.name;
}

class RefusedDataFile : public ImageDataFileTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedDataFile, IsNamedWithWhatItIs) {
    const Refused& refused = GetParam();
    if (refused.tool[0] != '\0' && !HaveTool(refused.tool))
        GTEST_SKIP() << refused.tool << " is not installed";
    const std::string path = Path(refused.name);
    ASSERT_TRUE(RunQuietly(refused.command(*this) + ShellQuoted(path))) << refused.name;

    DiscProblem problem;
    EXPECT_EQ(OpenImageDataFile(path, &problem), nullptr);
    EXPECT_EQ(problem.kind, refused.kind);
    EXPECT_NE(English(problem).find(refused.message), std::string::npos) << English(problem);
}

constexpr const char* kNeedsCdAudio = ": a disc image needs lossless 44.1 kHz 16-bit stereo audio";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedDataFile,
    ::testing::Values(
        Refused{"x.mp3", "", [](const T& t) { return t.FromRaw("-c:a libmp3lame"); },
                DiscProblemKind::kDataFileLossy,
                "'x.mp3' is MP3: a disc image needs lossless 44.1 kHz 16-bit stereo audio"},
        // Without a tag, MPEG frames are told from raw samples by following three of them.
        Refused{
            "untagged.mp3", "",
            [](const T& t) { return t.FromRaw("-c:a libmp3lame -id3v2_version 0 -write_xing 0"); },
            DiscProblemKind::kDataFileLossy, "'untagged.mp3' is MP3: "},
        Refused{"x.ogg", "", [](const T& t) { return t.FromRaw("-c:a libvorbis"); },
                DiscProblemKind::kDataFileLossy, "'x.ogg' is Ogg Vorbis: "},
        Refused{"x.opus", "", [](const T& t) { return t.FromRaw("-c:a libopus"); },
                DiscProblemKind::kDataFileLossy, "'x.opus' is Opus: "},
        Refused{"aac.m4a", "", [](const T& t) { return t.FromRaw("-c:a aac"); },
                DiscProblemKind::kDataFileLossy, "'aac.m4a' is MP4 (AAC): "},
        Refused{"x.wma", "", [](const T& t) { return t.FromRaw("-c:a wmav2"); },
                DiscProblemKind::kDataFileLossy, "'x.wma' is ASF (Windows Media Audio 2): "},
        Refused{"hybrid.wv", "wavpack",
                [](const T& t) { return "wavpack -q -y -b320 " + t.Q("source.wav") + " -o "; },
                DiscProblemKind::kDataFileLossy, "'hybrid.wv' is lossy WavPack (hybrid mode): "},
        Refused{"24bit.wv", "wavpack",
                [](const T& t) {
                    return t.FromRaw("-c:a pcm_s24le") + t.Q("24.wav") + " && wavpack -q -y " +
                           t.Q("24.wav") + " -o ";
                },
                DiscProblemKind::kDataFileNotCdAudio,
                "'24bit.wv' is WavPack audio of 44100 Hz, 24-bit, 2 channels: "},
        Refused{"broken.wv", "",
                [](const T& t) {
                    WriteWholeFile(t.Path("header"), "wvpk" + std::string(60, '\x01'));
                    return "cp " + t.Q("header") + " ";
                },
                DiscProblemKind::kDataFileUndecodable, "'broken.wv' cannot be decoded as WavPack"},
        Refused{"gsm.wav", "", [](const T& t) { return t.FromRaw("-ac 1 -ar 8000 -c:a gsm_ms"); },
                DiscProblemKind::kDataFileLossy, "'gsm.wav' is WAVE (GSM 6.10): "},
        Refused{"48k.wav", "", [](const T& t) { return t.FromRaw("-ar 48000"); },
                DiscProblemKind::kDataFileNotCdAudio,
                "'48k.wav' is WAVE audio of 48000 Hz, 16-bit, 2 channels: a disc image needs"},
        Refused{"mono.wav", "", [](const T& t) { return t.FromRaw("-ac 1"); },
                DiscProblemKind::kDataFileNotCdAudio,
                "'mono.wav' is WAVE audio of 44100 Hz, 16-bit, 1 channel: "},
        Refused{"float.aiff", "", [](const T& t) { return t.FromRaw("-c:a pcm_f32be -f aiff"); },
                DiscProblemKind::kDataFileNotCdAudio,
                "'float.aiff' is AIFF audio of 44100 Hz, 32-bit, 2 channels: "},
        Refused{"24bit.flac", "",
                [](const T& t) {
                    return t.FromRaw("-c:a pcm_s24le") + t.Q("24.wav") + " && flac -s -f " +
                           t.Q("24.wav") + " -o ";
                },
                DiscProblemKind::kDataFileNotCdAudio,
                "'24bit.flac' is FLAC audio of 44100 Hz, 24-bit, 2 channels: "},
        Refused{"24bit.m4a", "", [](const T& t) { return t.FromRaw("-c:a alac -sample_fmt s32p"); },
                DiscProblemKind::kDataFileNotCdAudio, "'24bit.m4a' is MP4 (ALAC) audio of"},
        // A header that promises FLAC over data that is not.
        Refused{"broken.flac", "",
                [](const T& t) {
                    WriteWholeFile(t.Path("header"), std::string("fLaC\x80\0\0\x22xxxx", 12));
                    return "cp " + t.Q("header") + " ";
                },
                DiscProblemKind::kDataFileUndecodable, "'broken.flac' cannot be decoded as FLAC"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(ImageDataFileTest, FifoIsRefusedBeforeAnyLibraryReadsIt) {
    const std::string fifo = Path("data.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    DiscProblem problem;
    // A decoder given the FIFO would wait for a writer for ever.
    EXPECT_EQ(OpenImageDataFile(fifo, &problem), nullptr);
    EXPECT_EQ(problem.kind, DiscProblemKind::kNotRegularFile);
    EXPECT_EQ(problem.fileKind, FileKind::kFifo);
    EXPECT_NE(English(problem).find("'" + fifo + "'"), std::string::npos) << English(problem);
}

// Raw sectors whose first bytes happen to look like an MPEG frame header stay raw data.
TEST_F(ImageDataFileTest, RawDataThatStartsLikeAnMpegFrameIsRawData) {
    std::string raw = pcm_.substr(0, 10 * kSectorBytes);
    raw[0] = '\xFF';
    raw[1] = '\xFB';
    raw[2] = '\x90';
    raw[3] = '\x00';
    WriteWholeFile(Path("x.bin"), raw);
    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(Path("x.bin"), &problem);
    ASSERT_NE(data, nullptr) << English(problem);
    ASSERT_EQ(data->Sectors(), 10u);
    std::string buffer(kSectorBytes, '\0');
    ASSERT_EQ(data->ReadSectors(0, 1, reinterpret_cast<uint8_t*>(buffer.data())), 1);
    EXPECT_TRUE(buffer == raw.substr(0, kSectorBytes));
}

struct Seekable {
    const char* name;
    std::function<std::string(const ImageDataFileTest&)> command;  // reads long.raw
};

void PrintTo(const Seekable& format, std::ostream* out) {
    *out << format.name;
}

class SeekingDataFile : public ImageDataFileTest, public ::testing::WithParamInterface<Seekable> {};

// Ten minutes of audio: reading the last sectors decodes a few seconds of it, not the whole.
TEST_P(SeekingDataFile, ReadsTheEndWithoutDecodingWhatComesBefore) {
    constexpr uint64_t kLongFrames = 10 * 60 * 44100;
    constexpr uint64_t kLongSectors = kLongFrames / 588;
    const std::string pcm = SawPcm(kLongFrames);
    WriteWholeFile(Path("long.raw"), pcm);
    const std::string path = Path(GetParam().name);
    ASSERT_TRUE(RunQuietly(GetParam().command(*this) + ShellQuoted(path)));
    std::filesystem::remove(Path("long.raw"));

    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(path, &problem);
    ASSERT_NE(data, nullptr) << English(problem);
    ASSERT_EQ(data->Sectors(), kLongSectors);
    auto* decoded = dynamic_cast<DecodedDataFile*>(data.get());
    ASSERT_NE(decoded, nullptr);

    std::string buffer(10 * kSectorBytes, '\0');
    ASSERT_EQ(data->ReadSectors(kLongSectors - 10, 10, reinterpret_cast<uint8_t*>(buffer.data())),
              10);
    EXPECT_TRUE(buffer == SectorsOf(pcm, kLongSectors - 10, 10));
    EXPECT_LT(decoded->DecodedFrames(), 5u * 44100) << "of " << kLongFrames;
    // And back to the middle.
    ASSERT_EQ(data->ReadSectors(kLongSectors / 2, 10, reinterpret_cast<uint8_t*>(buffer.data())),
              10);
    EXPECT_TRUE(buffer == SectorsOf(pcm, kLongSectors / 2, 10));
    EXPECT_LT(decoded->DecodedFrames(), 10u * 44100) << "of " << kLongFrames;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SeekingDataFile,
    ::testing::Values(
        Seekable{"long.flac",
                 [](const T& t) {
                     return "flac -s -f --force-raw-format --endian=little --sign=signed "
                            "--channels=2 --bps=16 --sample-rate=44100 " +
                            t.Q("long.raw") + " -o ";
                 }},
        Seekable{"long.wv",
                 [](const T& t) {
                     return "ffmpeg -v error -nostdin -y -f s16le -ar 44100 -ac 2 -i " +
                            t.Q("long.raw") + " -c:a wavpack ";
                 }},
        // wavpack's blocks carry a checksum of their own, FFmpeg's do not.
        Seekable{"long.cli.wv",
                 [](const T& t) {
                     return "wavpack -q -y --raw-pcm=44100,16,2 " + t.Q("long.raw") + " -o ";
                 }}),
    [](const auto& info) {
        std::string name = std::string(info.param.name).substr(5);
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A damaged frame is a bad read of the sectors it holds, never a failure of the whole file:
// the sectors before it come back, and a read after it works.
TEST_P(SeekingDataFile, DamagedFrameIsABadReadOfItsSectors) {
    constexpr uint64_t kLongFrames = 60 * 44100;
    constexpr uint64_t kLongSectors = kLongFrames / 588;
    const std::string pcm = NoisePcm(kLongFrames);
    WriteWholeFile(Path("long.raw"), pcm);
    const std::string path = Path(GetParam().name);
    ASSERT_TRUE(RunQuietly(GetParam().command(*this) + ShellQuoted(path)));
    std::string bytes = ReadWholeFile(path);
    // The damage lies within a WavPack block's audio, past its header; libFLAC finds the next
    // frame after any damage.
    const size_t block = bytes.find("wvpk", bytes.size() / 2);
    const size_t damage = block == std::string::npos ? bytes.size() / 2 : block + 64;
    for (size_t i = damage; i < damage + 1024; ++i)
        bytes[i] = static_cast<char>(i * 7);
    WriteWholeFile(path, bytes);

    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(path, &problem);
    ASSERT_NE(data, nullptr) << English(problem);
    std::string buffer(kLongSectors * kSectorBytes, '\0');
    const long got = data->ReadSectors(0, static_cast<long>(kLongSectors),
                                       reinterpret_cast<uint8_t*>(buffer.data()));
    EXPECT_GT(got, static_cast<long>(kLongSectors / 4));
    EXPECT_LT(got, static_cast<long>(kLongSectors));
    EXPECT_TRUE(buffer.substr(0, got * kSectorBytes) == SectorsOf(pcm, 0, got));

    ASSERT_EQ(data->ReadSectors(kLongSectors - 2, 2, reinterpret_cast<uint8_t*>(buffer.data())), 2);
    EXPECT_TRUE(buffer.substr(0, 2 * kSectorBytes) == SectorsOf(pcm, kLongSectors - 2, 2));
}

// Every sector alone, from the last to the first: each read seeks back into a block of 7.5
// sectors, to its first frame, its middle or its last frames, and gives exactly those samples.
TEST_F(ImageDataFileTest, WavPackSeeksToTheFrameAsked) {
    if (!HaveTool("wavpack"))
        GTEST_SKIP() << "wavpack is not installed";
    const std::string path = Path("blocks.wv");
    ASSERT_TRUE(RunQuietly("wavpack -q -y --blocksize=4410 " + Q("source.wav") + " -o " +
                           ShellQuoted(path)));
    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(path, &problem);
    ASSERT_NE(data, nullptr) << English(problem);
    std::string buffer(kSectorBytes, '\0');
    for (uint64_t sector = kSectors; sector-- > 0;) {
        ASSERT_EQ(data->ReadSectors(sector, 1, reinterpret_cast<uint8_t*>(buffer.data())), 1)
            << "sector " << sector;
        EXPECT_TRUE(buffer == SectorsOf(pcm_, sector, 1)) << "sector " << sector;
    }
}

// A correction file that belongs to other audio never makes its samples ours: the blocks it
// cannot correct are bad reads.
TEST_F(ImageDataFileTest, WavPackWithAForeignCorrectionFileGivesNoWrongSamples) {
    if (!HaveTool("wavpack"))
        GTEST_SKIP() << "wavpack is not installed";
    const std::string hybrid = "wavpack -q -y -b320 -c --raw-pcm=44100,16,2 ";
    WriteWholeFile(Path("other.raw"), SawPcm(kFrames));
    ASSERT_TRUE(RunQuietly(hybrid + Q("source.raw") + " -o " + Q("x.wv")));
    ASSERT_TRUE(RunQuietly(hybrid + Q("other.raw") + " -o " + Q("other.wv")));
    std::filesystem::copy_file(Path("other.wvc"), Path("x.wvc"),
                               std::filesystem::copy_options::overwrite_existing);

    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(Path("x.wv"), &problem);
    ASSERT_NE(data, nullptr) << English(problem);
    std::string buffer(kSectors * kSectorBytes, '\0');
    const long got = data->ReadSectors(0, static_cast<long>(kSectors),
                                       reinterpret_cast<uint8_t*>(buffer.data()));
    EXPECT_LT(got, static_cast<long>(kSectors));
    EXPECT_TRUE(buffer.substr(0, static_cast<size_t>(std::max(got, 0L)) * kSectorBytes) ==
                SectorsOf(pcm_, 0, static_cast<uint64_t>(std::max(got, 0L))));
}

class EmbeddedCueSheetTest : public ImageDataFileTest {
protected:
    // disc.flac of 225 whole sectors (3 seconds).
    void SetUp() override {
        ImageDataFileTest::SetUp();
        if (IsSkipped())
            return;
        WriteWholeFile(Path("three.raw"), NoisePcm(225 * 588));
        ASSERT_TRUE(RunQuietly(
            "flac -s -f --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
            "--sample-rate=44100 " +
            Q("three.raw") + " -o " + Q("disc.flac")));
        WriteWholeFile(Path("sheet.cue"),
                       "CATALOG 1234567890123\n"
                       "FILE \"CDImage.wav\" WAVE\n"
                       "  TRACK 01 AUDIO\n"
                       "    ISRC USABC1234567\n"
                       "    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n"
                       "    FLAGS PRE\n"
                       "    INDEX 00 00:01:00\n"
                       "    INDEX 01 00:01:30\n");
    }
};

TEST_F(EmbeddedCueSheetTest, CueSheetBlockBecomesASheetOverTheFlacFile) {
    ASSERT_TRUE(
        RunQuietly("metaflac --import-cuesheet-from=" + Q("sheet.cue") + " " + Q("disc.flac")));
    std::string text;
    ASSERT_TRUE(ReadEmbeddedCueSheet(Path("disc.flac"), &text));
    EXPECT_EQ(text,
              "CATALOG 1234567890123\n"
              "FILE \"disc.flac\" WAVE\n"
              "  TRACK 01 AUDIO\n"
              "    ISRC USABC1234567\n"
              "    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n"
              "    FLAGS PRE\n"
              "    INDEX 00 00:01:00\n"
              "    INDEX 01 00:01:30\n");
}

TEST_F(EmbeddedCueSheetTest, CueSheetCommentIsTakenAsItStandsBeforeTheBlock) {
    const std::string comment = "REM COMMENT \"from the tag\"\n" + ReadWholeFile(Path("sheet.cue"));
    WriteWholeFile(Path("comment.cue"), comment);
    ASSERT_TRUE(RunQuietly("metaflac --import-cuesheet-from=" + Q("sheet.cue") +
                           " --set-tag-from-file=CUESHEET=" + Q("comment.cue") + " " +
                           Q("disc.flac")));
    std::string text;
    ASSERT_TRUE(ReadEmbeddedCueSheet(Path("disc.flac"), &text));
    EXPECT_EQ(text, comment);
}

TEST_F(EmbeddedCueSheetTest, FilesWithoutACueSheetHaveNone) {
    std::string text = "unchanged";
    EXPECT_FALSE(ReadEmbeddedCueSheet(Path("disc.flac"), &text));
    EXPECT_FALSE(ReadEmbeddedCueSheet(Path("source.wav"), &text));
    EXPECT_FALSE(ReadEmbeddedCueSheet(Path("missing.flac"), &text));
    ASSERT_EQ(::mkfifo(Path("fifo.flac").c_str(), 0600), 0);
    EXPECT_FALSE(ReadEmbeddedCueSheet(Path("fifo.flac"), &text));
    EXPECT_EQ(text, "unchanged");
}

}  // namespace
