// The Opus encoder: its defaults and name, what opusdec makes of its files and the settings
// reaching libopus.
#include <gtest/gtest.h>
#include <opus.h>

#include <filesystem>

#include "EncoderFixture.h"
#include "EncoderRegistry.h"
#include "OpusEncoder.h"

namespace {

using OpusEncoderTest = EncoderTest;

TEST_F(OpusEncoderTest, NewEncoderHas160KbpsVbrAndTheLibraryVersion) {
    const auto encoder = CreateEncoder(kEncoderOpus);
    ASSERT_NE(encoder, nullptr);
    auto& opus = dynamic_cast<COpusEncoder&>(*encoder);
    EXPECT_EQ(opus.BitRate(), 160);
    EXPECT_EQ(opus.m_Mode, COpusEncoder::kVbr);
    EXPECT_EQ(opus.Complexity(), 10);
    EXPECT_EQ(opus.GetExtension(), "opus");
    EXPECT_NE(opus.GetEncoderName().find(opus_get_version_string()), std::string::npos)
        << opus.GetEncoderName();
}

// opusdec resamples back to 44.1 kHz when asked; the pre-skip is removed, so the length is the
// input's within 20 ms, and the audio is the input's.
TEST_F(OpusEncoderTest, DecodesToTheInputLengthAndSound) {
    for (int channels : {2, 1}) {
        COpusEncoder opus;
        const Pcm input = channels == 2 ? StereoSignal(44100, 2.5) : MonoSignal(44100, 2.5);
        ASSERT_TRUE(Encode(opus, input).Succeeded()) << channels;
        const std::string wav = home_.File("decoded.wav");
        RunCommand("opusdec --quiet --rate 44100 '" + WorkPath() + "' '" + wav + "' 2>&1");
        const Pcm decoded = DecodeWithFfmpeg(wav);
        ASSERT_EQ(decoded.channels, channels);
        EXPECT_NEAR(static_cast<double>(decoded.Frames()), static_cast<double>(input.Frames()),
                    0.020 * 44100);
        EXPECT_GT(Compare(decoded, input).worst, 0.9) << channels;
        std::filesystem::remove(WorkPath());
    }
    EXPECT_TRUE(MessageTexts().empty());
}

// The bit rate reaches libopus: 64 kbit/s makes a file well under half of 256 kbit/s.
TEST_F(OpusEncoderTest, TheBitRateReachesTheLibrary) {
    std::vector<std::uintmax_t> sizes;
    const Pcm input = StereoSignal(44100, 4.0);
    for (int kbps : {64, 256}) {
        COpusEncoder opus;
        opus.m_BitRate = kbps;
        opus.m_Mode = COpusEncoder::kCbr;
        opus.m_OutputPath = home_.File(std::to_string(kbps) + ".opus");
        ASSERT_TRUE(Encode(opus, input).Succeeded());
        sizes.push_back(std::filesystem::file_size(opus.m_OutputPath));
    }
    EXPECT_LT(sizes[0] * 3, sizes[1]);
}

TEST_F(OpusEncoderTest, AFileThatCannotBeCreatedIsReportedAsSuch) {
    COpusEncoder opus;
    opus.m_OutputPath = home_.File("no/such/folder/Song.opus");
    ASSERT_EQ(opus.InitEncoder(tracks_), 0);
    EXPECT_EQ(opus.OpenStream("Song", 44100, 2), 2);
    int16_t block[4] = {};
    EXPECT_EQ(opus.EncodeChunk(block, 4), 1);
    EXPECT_EQ(opus.CloseStream(), 0);
}

}  // namespace
