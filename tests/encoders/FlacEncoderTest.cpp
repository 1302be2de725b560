// The FLAC encoder: its defaults and name, bit-exact files at every level checked by the flac
// tool itself, the seek table and the settings reaching libFLAC.
#include <FLAC/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "EncoderFixture.h"
#include "EncoderRegistry.h"
#include "FlacEncoder.h"
#include "SettingStore.h"

namespace {

using FlacEncoderTest = EncoderTest;

// The raw little-endian samples `flac -d` gives back for `path`.
std::vector<int16_t> FlacDecode(const std::string& path) {
    const std::string raw = RunCommand(
        "flac -s -d -c --force-raw-format --endian=little "
        "--sign=signed '" +
        path + "' 2>/dev/null");
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

TEST_F(FlacEncoderTest, NewEncoderHasLevelFiveVerifyAndTheLibraryVersion) {
    const auto encoder = CreateEncoder(kEncoderFlac);
    ASSERT_NE(encoder, nullptr);
    auto& flac = dynamic_cast<CFlacEncoder&>(*encoder);
    EXPECT_EQ(flac.Level(), 5);
    EXPECT_TRUE(flac.Verify());
    EXPECT_EQ(flac.GetExtension(), "flac");
    EXPECT_EQ(flac.m_ChunkSupport, 1);
    EXPECT_NE(flac.GetEncoderName().find(std::string("libFLAC ") + FLAC__VERSION_STRING),
              std::string::npos)
        << flac.GetEncoderName();
}

TEST_F(FlacEncoderTest, SavedSettingsComeBackAndLevelsOutsideTheRangeAreClamped) {
    {
        CFlacEncoder flac;
        flac.m_Mode = 8;
        flac.m_User1 = 0;
        flac.SaveSettings();
    }
    const auto made = CreateEncoder(kEncoderFlac);
    CFlacEncoder& again = static_cast<CFlacEncoder&>(*made);
    EXPECT_EQ(again.Level(), 8);
    EXPECT_FALSE(again.Verify());
    again.m_Mode = 12;
    EXPECT_EQ(again.Level(), 8);
    again.m_Mode = -3;
    EXPECT_EQ(again.Level(), 0);
}

struct LevelCase {
    int level;
    int verify;
    int channels;
};

class FlacLevelTest : public EncoderTest, public ::testing::WithParamInterface<LevelCase> {};

// Whatever the level, decoding gives back every sample; the file passes flac's own test and
// carries the seek table of the track's length.
TEST_P(FlacLevelTest, DecodesBitExactAndPassesTheFlacTest) {
    const LevelCase& c = GetParam();
    // 1000 sectors: 13.3 s, so the seek table has points at 0 and 10 s.
    tracks_.Record(0).startSector = 0;
    tracks_.Record(0).endSector = 999;
    CFlacEncoder flac;
    flac.m_Mode = c.level;
    flac.m_User1 = c.verify;
    const Pcm input = c.channels == 2 ? StereoSignal(44100, 1000 * 588 / 44100.0)
                                      : MonoSignal(44100, 1000 * 588 / 44100.0);
    ASSERT_TRUE(Encode(flac, input).Succeeded());
    const std::string path = WorkPath();
    ASSERT_EQ(std::filesystem::path(path).extension(), ".flac");
    EXPECT_TRUE(FlacDecode(path) == input.samples);
    EXPECT_NE(RunCommand("flac -t '" + path + "' 2>&1").find("ok"), std::string::npos);
    const std::string blocks = RunCommand("metaflac --list '" + path + "'");
    EXPECT_NE(blocks.find("type: 3 (SEEKTABLE)"), std::string::npos) << blocks;
    EXPECT_NE(blocks.find("seek points: 2"), std::string::npos) << blocks;
    // libFLAC puts each point on the first frame at or before its sample.
    std::smatch point;
    ASSERT_TRUE(std::regex_search(blocks, point, std::regex("point 1: sample_number=(\\d+)")));
    EXPECT_NEAR(std::stol(point[1]), 441000, 4608);
    EXPECT_NE(blocks.find("channels: " + std::to_string(c.channels)), std::string::npos);
    EXPECT_NE(blocks.find("total samples: " + std::to_string(1000 * 588)), std::string::npos);
    EXPECT_TRUE(MessageTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, FlacLevelTest,
                         ::testing::Values(LevelCase{0, 1, 2}, LevelCase{5, 1, 2},
                                           LevelCase{8, 0, 2}, LevelCase{5, 1, 1}));

// Higher levels make smaller files of the same audio: the level reaches libFLAC.
TEST_F(FlacEncoderTest, TheLevelReachesTheLibrary) {
    std::vector<std::uintmax_t> sizes;
    const Pcm input = StereoSignal(44100, 3.0);
    for (int level : {0, 8}) {
        CFlacEncoder flac;
        flac.m_Mode = level;
        flac.m_OutputPath = home_.File("level" + std::to_string(level) + ".flac");
        ASSERT_TRUE(Encode(flac, input).Succeeded());
        sizes.push_back(std::filesystem::file_size(flac.m_OutputPath));
    }
    EXPECT_LT(sizes[1], sizes[0]);
}

TEST_F(FlacEncoderTest, AFileThatCannotBeCreatedIsReportedAsSuch) {
    CFlacEncoder flac;
    flac.m_OutputPath = home_.File("no/such/folder/Song.flac");
    ASSERT_EQ(flac.InitEncoder(tracks_), 0);
    errno = 0;
    EXPECT_EQ(flac.OpenStream("Song", 44100, 2), 2);
    EXPECT_EQ(errno, ENOENT);
    int16_t block[4] = {};
    EXPECT_EQ(flac.EncodeChunk(block, 4), 1);
    EXPECT_EQ(flac.CloseStream(), 0);
}

}  // namespace
