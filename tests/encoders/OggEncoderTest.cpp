// The Ogg Vorbis encoder: the configuration record, the stream without comments and
// what ffmpeg decodes from it.
#include <gtest/gtest.h>

#include <cstring>

#include "EncoderFixture.h"
#include "OggEncoder.h"
#include "SettingStore.h"

namespace {

int32_t ConfigField(const VB_CONFIG& record, std::size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof(value));
    return value;
}

using OggRecordTest = EncoderTest;

TEST_F(OggRecordTest, NewEncoderLetsTheLibraryChoose) {
    COggEncoder encoder;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    ASSERT_EQ(encoder.OpenStream(home_.File("Song"), 44100, 1), 0);
    const VB_CONFIG& config = encoder.ConfigRecord();
    const std::vector<int32_t> want = {0, 0, 0, 2, 44100, 0, 0, 0, 0};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(ConfigField(config, 4 * i), want[i]) << "offset " << 4 * i;
    }
    // Channel choice 0 (never saved): two channels whatever the input, and no mixing.
    EXPECT_EQ(encoder.m_DownMix, 0);
    EXPECT_EQ(encoder.m_UpMix, 0);
    EXPECT_EQ(encoder.m_InBufferSamples, 8192u);
    EXPECT_EQ(encoder.CloseStream(), 0);
}

TEST_F(OggRecordTest, SettingsReachTheConfigurationRecord) {
    COggEncoder encoder;
    encoder.m_Mode = 300 * 65536 + 1;  // mode C, mono
    encoder.m_MinBitRate = 32;
    encoder.m_BitRate = 48;
    encoder.m_MaxBitRate = 64;
    encoder.m_Version = 1;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    ASSERT_EQ(encoder.OpenStream(home_.File("Song"), 44100, 2), 0);
    const std::vector<int32_t> want = {0, 0, 0, 1, 22050, 64000, 48000, 64000, 300};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(ConfigField(encoder.ConfigRecord(), 4 * i), want[i]) << "offset " << 4 * i;
    }
    EXPECT_EQ(encoder.m_RateRatio, 2.0);
    EXPECT_EQ(encoder.m_DownMix, 1);
    // The library asks for 4096 mono samples: twice for the halving, twice for the mix.
    EXPECT_EQ(encoder.m_InBufferSamples, 4 * 4096u);
    EXPECT_EQ(encoder.CloseStream(), 0);
}

TEST_F(OggRecordTest, StereoChoiceWithMonoInputDoublesIntoTheUpMixBuffer) {
    COggEncoder encoder;
    encoder.m_Mode = 2;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    ASSERT_EQ(encoder.OpenStream(home_.File("Song"), 44100, 1), 0);
    EXPECT_EQ(encoder.m_UpMix, 1);
    EXPECT_EQ(encoder.m_InBufferSamples, 4096u);
    EXPECT_EQ(encoder.CloseStream(), 0);
}

struct OggCase {
    const char* name;
    int mode;
    int version;
    int bitRate;
    int maxBitRate;
    int inputChannels;
    int outRate;
    std::vector<Voice> reference;
};

class OggDecodeTest : public EncoderTest, public ::testing::WithParamInterface<OggCase> {};

TEST_P(OggDecodeTest, FileDecodesToTheSignal) {
    const OggCase& c = GetParam();
    COggEncoder encoder;
    encoder.m_Mode = c.mode;
    encoder.m_Version = c.version;
    encoder.m_BitRate = c.bitRate;
    encoder.m_MaxBitRate = c.maxBitRate;
    const double seconds = 2.0;
    const Pcm input =
        c.inputChannels == 2 ? StereoSignal(44100, seconds) : MonoSignal(44100, seconds);
    ASSERT_TRUE(Encode(encoder, input).Succeeded());
    const Pcm decoded = DecodeWithFfmpeg(WorkPath());
    EXPECT_EQ(decoded.rate, c.outRate);
    EXPECT_EQ(decoded.channels, static_cast<int>(c.reference.size()));
    // The stream's granule positions give the exact length back.
    EXPECT_EQ(decoded.Frames(), static_cast<std::size_t>(seconds * c.outRate));
    const Likeness likeness = Compare(decoded, Synthesize(c.outRate, seconds, c.reference));
    EXPECT_EQ(likeness.delay, 0);
    EXPECT_GT(likeness.worst, 0.9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OggDecodeTest,
    ::testing::Values(
        OggCase{"Default", 0, 0, 0, 0, 2, 44100, {Voice::kLeft, Voice::kRight}},
        OggCase{"ModeA", 100 << 16 | 2, 0, 0, 0, 2, 44100, {Voice::kLeft, Voice::kRight}},
        OggCase{"MonoDownMix", 1, 0, 0, 0, 2, 44100, {Voice::kMix}},
        OggCase{"UpMixFromMono", 2, 0, 0, 0, 1, 44100, {Voice::kLeft, Voice::kLeft}},
        OggCase{"HalvedRate", 2, 1, 0, 0, 2, 22050, {Voice::kLeft, Voice::kRight}},
        OggCase{"ManagedBitRate", 2, 0, 128, 192, 2, 44100, {Voice::kLeft, Voice::kRight}},
        OggCase{"MaximumOnly", 2, 0, 0, 96, 2, 44100, {Voice::kLeft, Voice::kRight}}),
    [](const auto& info) { return info.param.name; });

using OggFileTest = EncoderTest;

// The encoder writes audio only: the comment header holds the vendor string and no field, and
// tags come later.
TEST_F(OggFileTest, StreamCarriesNoTrackDescription) {
    Settings().id3Comment = "ripped";
    COggEncoder encoder;
    ASSERT_TRUE(Encode(encoder, StereoSignal(44100, 0.5)).Succeeded());
    const std::string tags = RunCommand(
        "ffprobe -v error -show_entries stream_tags -of "
        "default=noprint_wrappers=1 '" +
        WorkPath() + "'");
    EXPECT_EQ(tags.find("TAG:"), std::string::npos) << tags;
    Settings().id3Comment.clear();
}

TEST_F(OggFileTest, UncreatableFileAnswers2AfterTheMessage) {
    COggEncoder encoder;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    const std::string name = home_.File("missing/Song");
    EXPECT_EQ(encoder.OpenStream(name, 44100, 2), 2);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"无法打开/创建文件: " + name + ".ogg"});
    EXPECT_EQ(encoder.CloseStream(), 0);
}

TEST_F(OggFileTest, RefusedStreamAnswers1AfterTheMessage) {
    COggEncoder encoder;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    EXPECT_EQ(encoder.OpenStream(home_.File("Song"), 4000, 2), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"无效的输入流"});
    int16_t block[4] = {};
    EXPECT_EQ(encoder.EncodeChunk(block, 4), 1);
    EXPECT_EQ(encoder.CloseStream(), 0);
}

TEST_F(OggFileTest, EmptyTrackGivesAnEmptyStream) {
    COggEncoder encoder;
    Pcm nothing;
    nothing.rate = 44100;
    nothing.channels = 2;
    ASSERT_TRUE(Encode(encoder, nothing).Succeeded());
    const Pcm decoded = DecodeWithFfmpeg(WorkPath());
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.Frames(), 0u);
}

}  // namespace
