// The WMA encoder: what the writer is given, the DRM refusal, and what ffmpeg decodes.
#include <gtest/gtest.h>

#include "EncoderFixture.h"
#include "WmaEncoder.h"

namespace {

using WmaEncoderTest = EncoderTest;

TEST_F(WmaEncoderTest, WriterGetsThePcmInputFormat) {
    CWmaEncoder encoder;
    encoder.m_BitRate = 22;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    ASSERT_EQ(encoder.OpenStream(home_.File("Song"), 44100, 2), 0);
    // The writer is asked after OpenStream has succeeded, as that call hands it the format.
    const WAVEFORMATEX& format = encoder.Writer().InputFormat();
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    // Derived values: a block is 2 channels * 16 bits / 8 = 4 bytes, and 44100 blocks a second
    // make 176400 bytes. Format tag 1 is PCM, which carries no extra bytes, hence cbSize 0.
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.cbSize, 0);
    EXPECT_EQ(encoder.m_InBufferSamples, 16384u);
    // An empty chunk is a success even with a null pointer.
    EXPECT_EQ(encoder.EncodeChunk(nullptr, 0), 0);
    EXPECT_EQ(encoder.CloseStream(), 0);
    EXPECT_TRUE(MessageTexts().empty());
}

struct WmaCase {
    const char* name;
    int bitRate;
    int inputRate;
    int inputChannels;
    // The lowest accepted value of Compare's worst result. The row with bit rate 22 asks for only
    // 0.5, because so few bits keep much less of the signal.
    double minLikeness;
};

class WmaDecodeTest : public EncoderTest, public ::testing::WithParamInterface<WmaCase> {};

TEST_P(WmaDecodeTest, FileDecodesToTheSignal) {
    const WmaCase& c = GetParam();
    CWmaEncoder encoder;
    encoder.m_BitRate = c.bitRate;
    const double seconds = 2.0;
    const Pcm input = c.inputChannels == 2 ? StereoSignal(c.inputRate, seconds)
                                           : MonoSignal(c.inputRate, seconds);
    ASSERT_TRUE(Encode(encoder, input).Succeeded());
    const Pcm decoded = DecodeWithFfmpeg(WorkPath());
    EXPECT_EQ(decoded.rate, c.inputRate);
    EXPECT_EQ(decoded.channels, c.inputChannels);
    // The codec works in whole frames of 2048 and delays its output by one.
    EXPECT_GE(decoded.Seconds(), seconds - 0.001);
    // Allows two frames of 2048, one for the delay and one for filling up the last frame. At 44100
    // Hz the 2 seconds may become about 2.094, at 22050 Hz about 2.187.
    EXPECT_LE(decoded.Seconds(), seconds + 4096.0 / c.inputRate + 0.001);
    const Likeness likeness = Compare(decoded, input);
    // The delay is only printed, not tested, unlike in the sound-file cases, which demand 0.
    EXPECT_GT(likeness.worst, c.minLikeness) << "delay " << likeness.delay;
}

INSTANTIATE_TEST_SUITE_P(Cases, WmaDecodeTest,
                         ::testing::Values(WmaCase{"Stereo128", 128, 44100, 2, 0.9},
                                           WmaCase{"Mono64", 64, 44100, 1, 0.9},
                                           WmaCase{"Stereo22050", 96, 22050, 2, 0.9},
                                           WmaCase{"LowestRate", 22, 44100, 2, 0.5}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WmaEncoderTest, DrmIsRefusedWithAMessageAndTheFileIsWrittenAnyway) {
    CWmaEncoder encoder;
    // This setting makes the encoder ask the writer for DRM. The refusal is reported but does not
    // stop the job: every step still succeeds and the file decodes.
    encoder.m_CopyRight = 1;
    const Pcm input = StereoSignal(44100, 1.0);
    ASSERT_TRUE(Encode(encoder, input).Succeeded());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"SetAttribute use_drm failed"});
    EXPECT_GT(Compare(DecodeWithFfmpeg(WorkPath()), input).worst, 0.9);
}

TEST_F(WmaEncoderTest, UncreatableFileAnswers1AfterTheMessage) {
    CWmaEncoder encoder;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    // A failed creation is 1 here, whereas the sound-file and Opus encoders answer 2. The
    // message's leading blank is part of the compared text.
    EXPECT_EQ(encoder.OpenStream(home_.File("missing/Song"), 44100, 2), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{" 创建音频写入器失败"});
    EXPECT_EQ(encoder.CloseStream(), 0);
}

TEST_F(WmaEncoderTest, UnsupportedInputAnswers1AfterTheMessage) {
    CWmaEncoder encoder;
    ASSERT_EQ(encoder.InitEncoder(tracks_), 0);
    // Here the file could be created, and it is the 96000 Hz format that is turned down, hence the
    // other message.
    EXPECT_EQ(encoder.OpenStream(home_.File("Song"), 96000, 2), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{" 设置输入格式失败"});
}

TEST(WmaPathTest, Utf8BecomesUtf16WithinTheLimit) {
    std::u16string wide;
    ASSERT_TRUE(Utf8ToUtf16("a/音轨 01.wma", wide, 2048));
    EXPECT_EQ(wide, u"a/音轨 01.wma");
    // One character outside the basic plane: four UTF-8 bytes become the two UTF-16 units D83C
    // DFB5.
    ASSERT_TRUE(Utf8ToUtf16("\xF0\x9F\x8E\xB5", wide, 2048));
    EXPECT_EQ(wide, u"\U0001F3B5");
    // C3 opens a two-byte sequence that the end of the text cuts off.
    EXPECT_FALSE(Utf8ToUtf16("bad \xC3", wide, 2048));
    EXPECT_FALSE(Utf8ToUtf16("\xC0\xAF", wide, 2048));  // overlong
    // The limit leaves room for one more unit, as a closing zero needs: 2047 characters fit into
    // 2048, but 2048 do not.
    EXPECT_TRUE(Utf8ToUtf16(std::string(2047, 'x'), wide, 2048));
    EXPECT_FALSE(Utf8ToUtf16(std::string(2048, 'x'), wide, 2048));
}

}  // namespace
