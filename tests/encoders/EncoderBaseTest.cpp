// The shared part of every encoder: defaults, settings in setup.ini, the sample conversions, the
// registry, the base part of InitEncoder, traces and settings pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "DebugLog.h"
#include "EncoderFixture.h"
#include "EncoderRegistry.h"
#include "SettingStore.h"
#include "SndFileEncoder.h"

namespace {

struct Defaults {
    int id;
    const char* namePrefix;
    const char* extension;
    const char* dllName;
    int bitRate, maxBitRate, minBitRate;
    int id3Support;
};

class EncoderDefaultsTest : public EncoderTest, public ::testing::WithParamInterface<Defaults> {};

TEST_P(EncoderDefaultsTest, NewEncoderWithoutSavedSectionHasItsDefaults) {
    const Defaults& d = GetParam();
    const auto encoder = CreateEncoder(d.id);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->m_EncoderId, d.id);
    EXPECT_EQ(encoder->GetEncoderName().rfind(d.namePrefix, 0), 0u) << encoder->GetEncoderName();
    EXPECT_EQ(encoder->GetExtension(), d.extension);
    EXPECT_EQ(encoder->m_DllName, d.dllName);
    EXPECT_EQ(encoder->m_BitRate, d.bitRate);
    EXPECT_EQ(encoder->m_MaxBitRate, d.maxBitRate);
    EXPECT_EQ(encoder->m_MinBitRate, d.minBitRate);
    EXPECT_EQ(encoder->m_Id3Support1, d.id3Support);
    EXPECT_EQ(encoder->m_Id3Support2, d.id3Support);
    EXPECT_EQ(encoder->m_ChunkSupport, 1);
    EXPECT_EQ(encoder->m_OnTheFlyEncoding, 1);
    EXPECT_EQ(encoder->m_SampleRate, 44100);
    EXPECT_EQ(encoder->m_Mode, 0);
    EXPECT_EQ(encoder->m_RateRatio, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, EncoderDefaultsTest,
    ::testing::Values(
        Defaults{0, "Lame MP3 编码器 (版本 ", "mp3", "libquillow_lame.so", 128, 224, 96, 1},
        Defaults{1, "Microsoft WMA 编码器", "wma", "NoFileNeeded", 128, 224, 96, 0},
        Defaults{2, "WAV 输出编码器", "wav", "", 128, 224, 96, 0},
        Defaults{3, "Ogg Vorbis DLL 编码器 (版本 ", "ogg", "libquillow_vorbis.so", 0, 0, 0, 0}));

using EncoderSettingsTest = EncoderTest;

TEST_F(EncoderSettingsTest, UnknownIdsGiveNoEncoder) {
    EXPECT_EQ(CreateEncoder(-1), nullptr);
    EXPECT_EQ(CreateEncoder(6), nullptr);
}

TEST_F(EncoderSettingsTest, IntegersKeepTheDefaultWhenEmptyAndTakeLeadingDigits) {
    WriteWholeFile(Settings().IniPath(),
                   "[EncoderSetting_00]\nBitRate=\nMaxBitRate=abc\nMinBitRate=64kbps\n");
    const auto mp3 = CreateEncoder(0);
    EXPECT_EQ(mp3->m_BitRate, 128);
    EXPECT_EQ(mp3->m_MaxBitRate, 0);
    EXPECT_EQ(mp3->m_MinBitRate, 64);
    // Another id reads another section.
    EXPECT_EQ(CreateEncoder(2)->m_MaxBitRate, 224);
}

TEST_F(EncoderSettingsTest, SaveWritesEveryKeyInOrderAndLoadReadsItBack) {
    CSndFileEncoder encoder;
    encoder.m_Mode = 1;
    encoder.m_BitRate = 1;
    encoder.m_MaxBitRate = 2;
    encoder.m_MinBitRate = 3;
    encoder.m_Version = 4;
    encoder.m_OnTheFlyEncoding = 5;
    encoder.m_Private = 6;
    encoder.m_CRC = 7;
    encoder.m_CopyRight = 8;
    encoder.m_Original = 9;
    encoder.m_User1 = 10;
    encoder.m_User2 = 11;
    encoder.m_SampleRate = 22050;
    encoder.m_Extension = "aiff";
    encoder.SaveSettings();
    EXPECT_EQ(ReadWholeFile(Settings().IniPath()),
              "[EncoderSetting_02]\nMode=1\nBitRate=1\nMaxBitRate=2\nMinBitRate=3\nVersion=4\n"
              "OnTheFlyEncoding=5\nPrivate=6\nCRC=7\nCopyRight=8\nOriginal=9\nUser1=10\n"
              "User2=11\nSampleRate=22050\nExtention=aiff\n");

    const auto made = CreateEncoder(kEncoderSndFile);
    const CEncoder& reloaded = *made;
    EXPECT_EQ(reloaded.m_Mode, 1);
    EXPECT_EQ(reloaded.m_CRC, 7);
    EXPECT_EQ(reloaded.m_User2, 11);
    EXPECT_EQ(reloaded.m_SampleRate, 22050);
    EXPECT_EQ(reloaded.GetExtension(), "aiff");
}

// Settings handed to CreateEncoder are the encoder's own: what setup.ini says later is not read,
// and what the encoder derives from them (the sound file's container extension) follows them.
TEST_F(EncoderSettingsTest, HandedSettingsAreUsedWithoutReadingSetupIni) {
    Settings().Ini().WriteInt("EncoderSetting_02", "User2", 1);  // AIFF
    Settings().Ini().WriteInt("EncoderSetting_02", "SampleRate", 22050);
    const EncoderSettings loaded = LoadEncoderSettings(kEncoderSndFile, Settings().Ini());
    EXPECT_EQ(loaded.user2, 1);
    EXPECT_EQ(loaded.sampleRate, 22050);
    WriteWholeFile(Settings().IniPath(), "[EncoderSetting_02]\nUser2=0\nSampleRate=8000\n");
    const auto wav = CreateEncoder(kEncoderSndFile, loaded);
    EXPECT_EQ(wav->m_SampleRate, 22050);
    EXPECT_EQ(wav->m_User2, 1);
    EXPECT_EQ(wav->GetExtension(), "aiff");
    EXPECT_EQ(wav->CurrentSettings(), CreateEncoder(kEncoderSndFile, loaded)->CurrentSettings());
    // The store's file now says otherwise, and CreateEncoder without settings reads it.
    EXPECT_EQ(CreateEncoder(kEncoderSndFile)->m_SampleRate, 8000);
    EXPECT_EQ(LoadEncoderSettings(-1, Settings().Ini()), EncoderSettings{});
}

TEST(EncoderConversionTest, DownMixHalvesEachChannelTowardZero) {
    struct Case {
        int16_t left, right, mono;
    };
    const Case cases[] = {
        {-3, -3, -2}, {3, 3, 2}, {32767, 32767, 32766}, {-32768, -32768, -32768}, {1, 0, 0},
        {5, -5, 0},   {-1, 2, 1}};
    for (const Case& c : cases) {
        int16_t samples[4] = {c.left, c.right, 100, 200};
        CEncoder::DownMix(samples, 4);
        EXPECT_EQ(samples[0], c.mono) << c.left << " " << c.right;
        EXPECT_EQ(samples[1], 150);
    }
}

TEST(EncoderConversionTest, UpMixDoublesEverySampleAlsoInPlace) {
    int16_t samples[6] = {1, -2, 3, 0, 0, 0};
    int16_t target[6] = {};
    CEncoder::UpMix(samples, target, 3);
    EXPECT_EQ(std::vector<int16_t>(target, target + 6), (std::vector<int16_t>{1, 1, -2, -2, 3, 3}));
    CEncoder::UpMix(samples, samples, 3);
    EXPECT_EQ(std::vector<int16_t>(samples, samples + 6),
              (std::vector<int16_t>{1, 1, -2, -2, 3, 3}));
}

TEST_F(EncoderSettingsTest, InitEncoderNamesTheWorkFileWithTheEncodersExtension) {
    const auto ogg = CreateEncoder(3);
    ASSERT_EQ(ogg->InitEncoder(tracks_), 0);
    EXPECT_EQ(tracks_.GetWorkPath(0), home_.Path() + "/Song.ogg");
    EXPECT_EQ(ogg->m_TrackList, &tracks_);
    ogg->DeInitEncoder();

    // The sound-file encoder names its file only when the stream opens: workPath keeps the
    // extension it had before.
    CSndFileEncoder aiff;
    aiff.m_User2 = 1;
    ASSERT_EQ(aiff.InitEncoder(tracks_), 0);
    EXPECT_EQ(tracks_.GetWorkPath(0), home_.Path() + "/Song.wav");
    ASSERT_EQ(aiff.OpenStream(home_.Path() + "/Song", 44100, 2), 0);
    EXPECT_EQ(aiff.GetExtension(), "aiff");
    EXPECT_EQ(aiff.CloseStream(), 0);
    EXPECT_TRUE(std::filesystem::exists(home_.Path() + "/Song.aiff"));
}

TEST_F(EncoderSettingsTest, ConstructionRereadsTheTraceSwitch) {
    WriteWholeFile(Settings().IniPath(), "[Debug]\nDebugEncoder=1\n");
    { CSndFileEncoder encoder; }
    WriteWholeFile(Settings().IniPath(), "[Debug]\nDebugEncoder=0\n");
    { CSndFileEncoder encoder; }
    const std::string log = ReadWholeFile(DebugLogPath());
    EXPECT_NE(log.find("!!     Encode"), std::string::npos) << log;
    EXPECT_NE(log.find(": Entering CEncoder::CEncoder\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": Leaving CEncoder::~CEncoder\n"), std::string::npos) << log;
    // Switched off again at the second construction: its traces are the first one's only.
    std::size_t count = 0;
    for (std::size_t at = 0;
         (at = log.find("Entering CEncoder::CEncoder", at)) != std::string::npos; ++at) {
        ++count;
    }
    EXPECT_EQ(count, 1u);
}

class FakePage : public CEncoderPage {
public:
    explicit FakePage(int id) : id_(id) {}
    int GetIDD() const override { return 1032 + id_; }
    void SetControls(CEncoder&) override {}
    void GetControls(CEncoder&) override {}

private:
    int id_;
};

TEST_F(EncoderSettingsTest, SettingsPageComesFromTheInstalledFactoryOnce) {
    EXPECT_EQ(CreateEncoder(2)->GetSettingsPage(), nullptr);
    int made = 0;
    SetEncoderPageFactory([&made](int id) {
        ++made;
        return std::make_unique<FakePage>(id);
    });
    for (int id = 0; id < 6; ++id) {
        const auto encoder = CreateEncoder(id);
        CEncoderPage* page = encoder->GetSettingsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetIDD(), FindEncoderType(id)->settingsDialog);
        EXPECT_EQ(encoder->GetSettingsPage(), page);
    }
    EXPECT_EQ(made, 6);
    SetEncoderPageFactory(nullptr);
}

}  // namespace
