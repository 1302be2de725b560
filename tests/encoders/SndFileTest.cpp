// The sound-file binding and the sound-file encoder: every container and compression, the rate
// and channel conversions, and the failures (file not created, close failed).
#include <sndfile.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "EncoderFixture.h"
#include "SndFile.h"
#include "SndFileEncoder.h"

// Fault injection: the test program is linked with --wrap=sf_close, so every close of the binding
// comes here. It always closes for real (nothing leaks) and counts the calls; while
// g_failNextClose is set it then reports a system error as a full disk would.
namespace {
// Tests set this to 0 after opening the file under test, because closes made earlier in the same
// process have already been counted.
std::atomic<int> g_closeCalls{0};
std::atomic<bool> g_failNextClose{false};
}  // namespace

extern "C" int __real_sf_close(SNDFILE* file);
// With --wrap=sf_close the linker sends references to sf_close here and binds __real_sf_close to
// the library's own function. Both names are fixed by that option, so they need C linkage and must
// not be renamed.
extern "C" int __wrap_sf_close(SNDFILE* file) {
    ++g_closeCalls;
    const int result = __real_sf_close(file);
    // exchange reads and clears the flag in one step, so arming it spoils exactly one close and
    // the next reports its true result. The real close has already run by now, so a caller that
    // sees the error must not close the SNDFILE again.
    return g_failNextClose.exchange(false) ? SF_ERR_SYSTEM : result;
}

namespace {

// Describes 16-bit audio. The last argument replaces the whole format word, container and coding
// together, so the AU and raw cases use this helper too. Fields not set here stay zero.
SndFileInfo WavInfo(uint32_t rate, uint32_t channels, uint32_t format = kSndWav | kSndPcm) {
    SndFileInfo info{};
    info.sampleRate = rate;
    info.channels = channels;
    info.bitsPerSample = 16;
    info.format = format;
    return info;
}

using SndFileBindingTest = EncoderTest;

TEST_F(SndFileBindingTest, WritesAndReadsBackEverySampleWithItsFormat) {
    const Pcm input = StereoSignal(44100, 0.5);
    const std::string path = home_.File("a.wav");
    SndFileHandle out = SndFileOpenWrite(path, WavInfo(44100, 2));
    ASSERT_NE(out, nullptr);
    // Counts are in samples, not frames: 1000 samples of stereo are 500 frames. The second write
    // must carry on where this one stopped, or the comparison below fails.
    EXPECT_EQ(SndFileWrite(out, input.samples.data(), 1000), 1000u);
    EXPECT_EQ(SndFileWrite(out, input.samples.data() + 1000,
                           static_cast<uint32_t>(input.samples.size() - 1000)),
              input.samples.size() - 1000);
    // The close has to come before the file is read back, since libsndfile completes the header's
    // lengths when it closes.
    EXPECT_EQ(SndFileClose(out), 0);

    SndFileInfo info{};
    SndFileHandle in = SndFileOpenRead(path, info);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(info.sampleRate, 44100u);
    EXPECT_EQ(info.channels, 2u);
    EXPECT_EQ(info.bitsPerSample, 16u);
    EXPECT_EQ(info.frames, input.Frames());
    EXPECT_EQ(info.format, kSndWav | kSndPcm);
    // Seeking to the end answers the position in frames, not samples. The seek back to 0 must
    // follow, or the loop below would read nothing.
    EXPECT_EQ(SndFileSeek(in, 0, 2), static_cast<int64_t>(input.Frames()));
    EXPECT_EQ(SndFileSeek(in, 0, 0), 0);
    std::vector<int16_t> back;
    std::vector<int16_t> chunk(6000);
    // A return of 0 ends the loop. The last chunk may be short, so only the n samples really read
    // are appended. The buffer of 6000 holds whole stereo frames, 3000 of them.
    while (uint32_t n = SndFileRead(in, chunk.data(), static_cast<uint32_t>(chunk.size()))) {
        back.insert(back.end(), chunk.begin(), chunk.begin() + n);
    }
    EXPECT_EQ(back, input.samples);
    // Reading on at the end keeps answering 0. This reuses `back` as its buffer, so it has to stay
    // after the comparison.
    EXPECT_EQ(SndFileRead(in, back.data(), 2), 0u);
    EXPECT_EQ(SndFileClose(in), 0);
}

// A headerless file says nothing about itself, so here the info passed to SndFileOpenRead is
// input, whereas for the WAV file above it is filled in by the call.
TEST_F(SndFileBindingTest, RawFilesAreReadWithTheCallersFormat) {
    const Pcm input = MonoSignal(22050, 0.1);
    const std::string path = home_.File("a.raw");
    SndFileHandle out = SndFileOpenWrite(path, WavInfo(22050, 1, kSndRaw | kSndPcmBe));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(SndFileWrite(out, input.samples.data(), static_cast<uint32_t>(input.samples.size())),
              input.samples.size());
    ASSERT_EQ(SndFileClose(out), 0);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Two bytes for each sample and not one more: no header was written.
    ASSERT_EQ(bytes.size(), input.samples.size() * 2);
    // Bytes 2 and 3 are sample 1, high byte first. The cast restores the sign: FF FE gives 65534,
    // which becomes -2.
    EXPECT_EQ(static_cast<int16_t>(bytes[2] << 8 | bytes[3]), input.samples[1]);  // big-endian

    SndFileInfo info = WavInfo(22050, 1, kSndRaw | kSndPcmBe);
    SndFileHandle in = SndFileOpenRead(path, info);
    ASSERT_NE(in, nullptr);
    std::vector<int16_t> back(input.samples.size());
    EXPECT_EQ(SndFileRead(in, back.data(), static_cast<uint32_t>(back.size())), back.size());
    EXPECT_EQ(back, input.samples);
    EXPECT_EQ(SndFileClose(in), 0);
}

TEST_F(SndFileBindingTest, RefusesWhatItCannotWrite) {
    // A coding without a container is refused, and on the next line a container without a coding:
    // the format word needs both parts.
    EXPECT_EQ(SndFileOpenWrite(home_.File("x.wav"), WavInfo(44100, 2, kSndPcm)), nullptr);
    EXPECT_EQ(SndFileOpenWrite(home_.File("x.wav"), WavInfo(44100, 2, kSndWav)), nullptr);
    EXPECT_EQ(SndFileOpenWrite(home_.File("x.au"), WavInfo(44100, 2, kSndAu | kSndImaAdpcm)),
              nullptr);
    // Only the sample size differs from the description that the first test writes successfully,
    // so the refusal comes from the 8 bits alone.
    SndFileInfo eightBits = WavInfo(44100, 2);
    eightBits.bitsPerSample = 8;
    EXPECT_EQ(SndFileOpenWrite(home_.File("x.wav"), eightBits), nullptr);
    EXPECT_EQ(SndFileOpenWrite(home_.File("missing/x.wav"), WavInfo(44100, 2)), nullptr);
    SndFileInfo info{};
    EXPECT_EQ(SndFileOpenRead(home_.File("missing.wav"), info), nullptr);
}

TEST_F(SndFileBindingTest, AFailedCloseClosesOnceAndTheSecondCallOnlyReleases) {
    SndFileHandle out = SndFileOpenWrite(home_.File("a.wav"), WavInfo(44100, 2));
    ASSERT_NE(out, nullptr);
    // Reset after the open, so that the count covers just the two calls below.
    g_closeCalls = 0;
    g_failNextClose = true;
    EXPECT_NE(SndFileClose(out), 0);
    // After a failed close the caller still holds the handle and has to pass it in once more to
    // release it. The counter staying at 1 shows that this second call does not reach sf_close.
    EXPECT_EQ(SndFileClose(out), 0);
    EXPECT_EQ(g_closeCalls, 1);
}

// --- the encoder ---

struct SndCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // In the table below: 0 WAV, 1 AIFF, 2 Sun AU, 3 DEC AU, 4 raw big-endian, 5 raw
    // little-endian.
    int user2;  // container
    // In the table below: 0 PCM, 1 u-law, 2 A-law, 3 IMA ADPCM, 4 Microsoft ADPCM.
    int user1;  // compression
    int mode;   // 0 stereo, 1 mono
    // The output rate. The input is always 44100 Hz.
    int sampleRate;
    int inputChannels;
    const char* extension;
    const char* rawOptions;  // ffmpeg's input options for the headerless forms
    bool exact;              // PCM: sample for sample
    // In the table this is 8192 * input channels / output channels, whatever the rate: stereo to
    // mono gives 16384, mono to stereo 4096.
    uint32_t blockSamples;   // m_InBufferSamples
};

// Every frame `step`-th frame of `input`, mixed down or up as the settings ask.
Pcm ExpectedOutput(const Pcm& input, int outRate, int step, int outChannels) {
    Pcm out;
    out.rate = outRate;
    out.channels = outChannels;
    // Frames are dropped without any filtering. With step 4 frames 0, 4, 8 and so on are kept, so
    // 45100 frames become 11275.
    for (std::size_t f = 0; f < input.Frames(); f += static_cast<std::size_t>(step)) {
        const int16_t* frame = &input.samples[f * input.channels];
        if (input.channels == 2 && outChannels == 1) {
            // Each half is truncated before the sum, so 3 and 5 give 1 + 2 = 3, not 4. The exact
            // cases depend on this rounding. The sum cannot overflow: two samples of -32768 give
            // -32768.
            out.samples.push_back(static_cast<int16_t>(frame[0] / 2 + frame[1] / 2));
        } else if (input.channels == 1 && outChannels == 2) {
            out.samples.push_back(frame[0]);
            out.samples.push_back(frame[0]);
        } else {
            out.samples.insert(out.samples.end(), frame, frame + input.channels);
        }
    }
    return out;
}

// ffmpeg reads only the big-endian AU form: the little-endian header is checked here, and its
// data is decoded as headerless audio. "" when the header is wrong.
std::string DecAuOptions(const std::string& path, int rate, int channels) {
    const std::vector<uint8_t> b = ReadBytes(path);
    // The size test comes first and covers the reads below, the last of which takes bytes 20 to
    // 23. The magic is ".snd" with its bytes reversed.
    if (b.size() < 24 || std::string(b.begin(), b.begin() + 4) != "dns.") {
        return "";
    }
    // Reads four bytes with the lowest first: 44 AC 00 00 is 68 + 172 * 256 = 44100.
    const auto field = [&b](int at) {
        return static_cast<int>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
    };
    if (field(16) != rate || field(20) != channels) {
        return "";
    }
    const char* format = field(12) == 3    ? "s16le"
                         : field(12) == 27 ? "alaw"
                         : field(12) == 1  ? "mulaw"
                                           : nullptr;
    if (format == nullptr) {
        return "";
    }
    // Field 4 is the offset of the audio data. ffmpeg must skip that many bytes, or it would
    // decode the header as sound.
    return std::string("-f ") + format + " -ar " + std::to_string(rate) + " -ac " +
           std::to_string(channels) + " -skip_initial_bytes " + std::to_string(field(4));
}

class SndFileEncoderCaseTest : public EncoderTest, public ::testing::WithParamInterface<SndCase> {};

TEST_P(SndFileEncoderCaseTest, FileDecodesToTheExpectedSignal) {
    const SndCase& c = GetParam();
    CSndFileEncoder encoder;
    encoder.m_User2 = c.user2;
    encoder.m_User1 = c.user1;
    encoder.m_Mode = c.mode;
    encoder.m_SampleRate = c.sampleRate;
    // 45100 frames: not a whole number of blocks, so the last block is a short one.
    const Pcm input = Synthesize(44100, 45100.0 / 44100,
                                 c.inputChannels == 2 ? std::vector{Voice::kLeft, Voice::kRight}
                                                      : std::vector{Voice::kLeft});
    const JobResult result = Encode(encoder, input);
    ASSERT_TRUE(result.Succeeded()) << result.init << result.open << result.encode << result.close;
    EXPECT_EQ(encoder.m_InBufferSamples, c.blockSamples);
    EXPECT_TRUE(MessageTexts().empty());

    const std::string file = home_.File(std::string("Song.") + c.extension);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Mode 0 gives two channels, mode 1 gives one.
    const int outChannels = 2 - c.mode;
    // Integer division: 22050 gives 2 and 11025 gives 4. A rate above 44100 would give 0, which is
    // raised to 1 so that ExpectedOutput's loop advances.
    const int step = 44100 / c.sampleRate > 0 ? 44100 / c.sampleRate : 1;
    const Pcm expected = ExpectedOutput(input, c.sampleRate, step, outChannels);
    std::string options = c.rawOptions;
    if (c.user2 == 3) {
        options = DecAuOptions(file, c.sampleRate, outChannels);
        // Empty options mean that DecAuOptions found a wrong header, so this is also the check of
        // the DEC header.
        ASSERT_FALSE(options.empty());
    } else if (!options.empty()) {
        options += " -ar " + std::to_string(c.sampleRate) + " -ac " + std::to_string(outChannels);
    }
    const Pcm decoded = DecodeWithFfmpeg(file, options);
    // For files with a header this checks the rate and channels stored there. For headerless ones
    // it only returns what the options said.
    EXPECT_EQ(decoded.rate, c.sampleRate);
    EXPECT_EQ(decoded.channels, outChannels);
    if (c.exact) {
        EXPECT_EQ(decoded.Frames(), expected.Frames());
        EXPECT_TRUE(decoded.samples == expected.samples);
    } else {
        // ADPCM fills its last block; the signal itself must be there without delay.
        EXPECT_NEAR(decoded.Seconds(), expected.Seconds(), 0.05);
        const Likeness likeness = Compare(decoded, expected, 64);
        EXPECT_EQ(likeness.delay, 0);
        EXPECT_GT(likeness.worst, 0.98);
    }
}

// The rows that are not exact are the lossy codings. RawLittleEndianIgnoresULaw asks for
// compression 1 and still expects plain 16-bit samples, so raw output disregards that setting.
INSTANTIATE_TEST_SUITE_P(
    Formats, SndFileEncoderCaseTest,
    ::testing::Values(SndCase{"WavPcm", 0, 0, 0, 44100, 2, "wav", "", true, 8192},
                      SndCase{"AiffPcm", 1, 0, 0, 44100, 2, "aiff", "", true, 8192},
                      SndCase{"SunAuPcm", 2, 0, 0, 44100, 2, "au", "", true, 8192},
                      SndCase{"DecAuPcm", 3, 0, 0, 44100, 2, "au", "", true, 8192},
                      SndCase{"RawBigEndian", 4, 0, 0, 44100, 2, "raw", "-f s16be", true, 8192},
                      SndCase{"RawLittleEndianIgnoresULaw", 5, 1, 0, 44100, 2, "raw", "-f s16le",
                              true, 8192},
                      SndCase{"Wav22050Stereo", 0, 0, 0, 22050, 2, "wav", "", true, 8192},
                      SndCase{"Wav11025MonoFromStereo", 0, 0, 1, 11025, 2, "wav", "", true, 16384},
                      SndCase{"WavStereoFromMono", 0, 0, 0, 44100, 1, "wav", "", true, 4096},
                      SndCase{"Aiff22050Mono", 1, 0, 1, 22050, 2, "aiff", "", true, 16384},
                      SndCase{"RawMono11025", 5, 0, 1, 11025, 2, "raw", "-f s16le", true, 16384},
                      SndCase{"WavULaw", 0, 1, 0, 44100, 2, "wav", "", false, 8192},
                      SndCase{"WavALaw", 0, 2, 0, 44100, 2, "wav", "", false, 8192},
                      SndCase{"WavImaAdpcm", 0, 3, 0, 44100, 2, "wav", "", false, 8192},
                      SndCase{"WavMsAdpcm", 0, 4, 0, 44100, 2, "wav", "", false, 8192},
                      SndCase{"SunAuULaw", 2, 1, 0, 44100, 2, "au", "", false, 8192},
                      SndCase{"DecAuALawMono", 3, 2, 1, 22050, 2, "au", "", false, 16384}),
    [](const auto& info) { return info.param.name; });

using SndFileEncoderTest = EncoderTest;

TEST_F(SndFileEncoderTest, ARateThatDoesNotDivideTheInputLeavesTheSamplesAsTheyAre) {
    CSndFileEncoder encoder;
    encoder.m_SampleRate = 48000;
    const Pcm input = StereoSignal(44100, 0.2);
    ASSERT_TRUE(Encode(encoder, input).Succeeded());
    // A ratio of 0 stands for no conversion. The samples are written unchanged under a header of
    // 48000 Hz, so the file plays about 9 percent faster than the input.
    EXPECT_EQ(encoder.m_RateRatio, 0.0);
    const Pcm decoded = DecodeWithFfmpeg(home_.File("Song.wav"));
    EXPECT_EQ(decoded.rate, 48000);
    EXPECT_TRUE(decoded.samples == input.samples);
}

TEST_F(SndFileEncoderTest, FileThatCannotBeCreatedAnswers2AfterAMessage) {
    CSndFileEncoder encoder;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    const std::string name = home_.File("no such dir/Song");
    EXPECT_EQ(encoder.OpenStream(name, 44100, 2), 2);
    // OpenStream takes the name without an extension and adds the container's own, as the message
    // shows.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"无法打开/创建文件: " + name + ".wav"});
    int16_t block[4] = {1, 2, 3, 4};
    // With no stream open a chunk is answered with 1, while closing still succeeds, so a caller
    // may run its usual close after a failed open.
    EXPECT_EQ(encoder.EncodeChunk(block, 4), 1);
    EXPECT_EQ(encoder.CloseStream(), 0);
}

TEST_F(SndFileEncoderTest, UnwritableCombinationAnswers2AfterAMessage) {
    CSndFileEncoder encoder;
    encoder.m_User2 = 2;  // Sun AU cannot hold IMA ADPCM
    encoder.m_User1 = 3;
    // The open step refuses the pair. InitEncoder does not have to know which containers hold
    // which codings.
    EXPECT_EQ(Encode(encoder, StereoSignal(44100, 0.1)).open, 2);
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(SndFileEncoderTest, AFailedCloseAnswers1AndNeverClosesTwice) {
    {
        CSndFileEncoder encoder;
        ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
        ASSERT_EQ(encoder.OpenStream(home_.File("Song"), 44100, 2), 0);
        // Counting starts after the open. The single call expected at the end then covers three
        // closes: the two below and the destructor's, which is why the encoder lives in an inner
        // scope.
        g_closeCalls = 0;
        g_failNextClose = true;
        EXPECT_EQ(encoder.CloseStream(), 1);
        EXPECT_EQ(encoder.CloseStream(), 0);
    }  // the destructor closes again
    EXPECT_EQ(g_closeCalls, 1);
}

TEST_F(SndFileEncoderTest, AnEncoderWritesSeveralStreamsInTurn) {
    CSndFileEncoder encoder;
    const Pcm input = StereoSignal(44100, 0.1);
    ASSERT_TRUE(Encode(encoder, input).Succeeded());
    // The record says .mp3 but the file read below is Second.wav: the extension comes from the
    // encoder's container, not from the record.
    tracks_.Record(0).outputPath = home_.File("Second.mp3");
    ASSERT_TRUE(Encode(encoder, input).Succeeded());
    // The first file is read only after the second run, which shows that the later stream left it
    // untouched.
    EXPECT_TRUE(DecodeWithFfmpeg(home_.File("Song.wav")).samples == input.samples);
    EXPECT_TRUE(DecodeWithFfmpeg(home_.File("Second.wav")).samples == input.samples);
}

}  // namespace
