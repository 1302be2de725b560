// The audio settings dialog and its encoder pages: which page opens, what opening saves,
// how each page packs its controls into the encoder's fields, and what OK and Cancel keep.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "AudioSettingsDlg.h"
#include "DialogTestUtil.h"
#include "Encoder.h"
#include "EncoderPageWidget.h"
#include "EncoderRegistry.h"
#include "SettingStore.h"

namespace {

class AudioSettingsTest : public ::testing::Test {
protected:
    // The encoder of `id` as the next rip would load it from setup.ini.
    static std::unique_ptr<CEncoder> Saved(int id) { return CreateEncoder(id); }
    static int SavedInt(int id, const char* key) {
        return Settings().Ini().ReadInt("EncoderSetting_0" + std::to_string(id), key, -999);
    }

    DialogHome home;
};

TEST_F(AudioSettingsTest, OpeningShowsTheTypesPageAndSavesEverySection) {
    Settings().encoderType = kEncoderSndFile;
    Settings().fileExt = "mp3";
    // A bit rate that the MP3 lists do not offer.
    Settings().Ini().WriteInt("EncoderSetting_00", "BitRate", 100);

    CAudioSettingsDlg dialog;
    ASSERT_EQ(dialog.EncoderCount(), 6);
    EXPECT_EQ(dialog.EncoderList()->currentIndex(), 2);
    EXPECT_EQ(dialog.EncoderList()->currentText(), QStringLiteral("WAV 输出编码器"));
    EXPECT_EQ(Settings().fileExt, "wav");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dialog.Page(i)->isVisibleTo(&dialog), i == 2) << i;
        EXPECT_NE(SavedInt(i, "OnTheFlyEncoding"), -999) << "section of encoder " << i;
    }
    EXPECT_EQ(SavedInt(kEncoderMp3, "BitRate"), 160);  // normalised by the page
    EXPECT_EQ(dialog.Page(0)->GetIDD(), 1032);
    EXPECT_EQ(dialog.Page(3)->GetIDD(), 1035);
    EXPECT_EQ(dialog.Page(4)->GetIDD(), 1036);
    EXPECT_EQ(dialog.Page(5)->GetIDD(), 1037);
}

TEST_F(AudioSettingsTest, SwitchingThenCancelKeepsTheSavedPagesButNotTheType) {
    Settings().encoderType = kEncoderMp3;
    {
        CAudioSettingsDlg dialog;
        Choose(Child<QComboBox>(dialog.Page(0), "bitRate"), 10);  // 192 kbps
        Choose(dialog.EncoderList(), kEncoderOgg);
        EXPECT_TRUE(dialog.Page(3)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.Page(0)->isVisibleTo(&dialog));
        EXPECT_EQ(Settings().fileExt, "ogg");
        dialog.reject();
    }
    EXPECT_EQ(Settings().encoderType, kEncoderMp3);
    EXPECT_EQ(Settings().fileExt, "mp3");
    EXPECT_EQ(Saved(kEncoderMp3)->m_BitRate, 192);
}

TEST_F(AudioSettingsTest, OkMakesTheChosenEncoderTheType) {
    Settings().encoderType = kEncoderMp3;
    CAudioSettingsDlg dialog;
    Choose(dialog.EncoderList(), kEncoderWma);
    Choose(Child<QComboBox>(dialog.Page(1), "bitRate"), 8);  // "128 kbps"
    Child<QCheckBox>(dialog.Page(1), "drm")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Settings().encoderType, kEncoderWma);
    EXPECT_EQ(Settings().fileExt, "wma");
    EXPECT_EQ(Saved(kEncoderWma)->m_BitRate, 128);
    EXPECT_EQ(Saved(kEncoderWma)->m_CopyRight, 1);
}

TEST_F(AudioSettingsTest, Mp3MpegTwoOffersItsOwnRatesAndStoresThem) {
    CAudioSettingsDlg dialog;
    QWidget* page = dialog.Page(0);
    auto* bitRate = Child<QComboBox>(page, "bitRate");
    EXPECT_EQ(bitRate->count(), 14);
    EXPECT_EQ(bitRate->itemText(0), QStringLiteral("32 kbps"));
    EXPECT_EQ(bitRate->itemText(13), QStringLiteral("320 kbps"));
    EXPECT_EQ(bitRate->currentText(), QStringLiteral("128 kbps"));

    Child<QRadioButton>(page, "mpeg2")->click();
    EXPECT_EQ(bitRate->itemText(0), QStringLiteral("8 kbps"));
    EXPECT_EQ(bitRate->itemText(13), QStringLiteral("160 kbps"));
    dialog.accept();
    const auto mp3 = Saved(kEncoderMp3);
    EXPECT_EQ(mp3->m_Version, 1);
    EXPECT_EQ(mp3->m_BitRate, 64);
    EXPECT_EQ(mp3->m_MaxBitRate, 160);

    // Back to MPEG-I: 128 and 224.
    CAudioSettingsDlg again;
    EXPECT_TRUE(Child<QRadioButton>(again.Page(0), "mpeg2")->isChecked());
    Child<QRadioButton>(again.Page(0), "mpeg1")->click();
    again.accept();
    EXPECT_EQ(Saved(kEncoderMp3)->m_BitRate, 128);
    EXPECT_EQ(Saved(kEncoderMp3)->m_MaxBitRate, 224);
}

TEST_F(AudioSettingsTest, Mp3PacksQualityVbrAndCrcIntoOneField) {
    CAudioSettingsDlg dialog;
    QWidget* page = dialog.Page(0);
    auto* maxBitRate = Child<QComboBox>(page, "maxBitRate");
    auto* vbrQuality = Child<QComboBox>(page, "vbrQuality");
    EXPECT_EQ(vbrQuality->currentText(), QStringLiteral("无"));
    EXPECT_FALSE(maxBitRate->isEnabled());
    Choose(vbrQuality, 4);
    EXPECT_EQ(vbrQuality->currentText(), QStringLiteral("3 - 良好"));
    EXPECT_TRUE(maxBitRate->isEnabled());
    Choose(Child<QComboBox>(page, "quality"), 2);
    Child<QCheckBox>(page, "crc")->setChecked(true);
    Choose(Child<QComboBox>(page, "mode"), 3);
    dialog.accept();
    const auto mp3 = Saved(kEncoderMp3);
    EXPECT_EQ(mp3->m_CRC, 82433);
    EXPECT_EQ(mp3->m_Mode, 3);

    // Read back into the page, then VBR off again disables the maximum.
    CAudioSettingsDlg again;
    auto* vbr = Child<QComboBox>(again.Page(0), "vbrQuality");
    EXPECT_EQ(vbr->currentIndex(), 4);
    EXPECT_EQ(Child<QComboBox>(again.Page(0), "quality")->currentText(), QStringLiteral("高"));
    EXPECT_TRUE(Child<QCheckBox>(again.Page(0), "crc")->isChecked());
    Choose(vbr, 0);
    EXPECT_FALSE(Child<QComboBox>(again.Page(0), "maxBitRate")->isEnabled());
    again.accept();
    EXPECT_EQ(Saved(kEncoderMp3)->m_CRC, 512 + 1);
}

TEST_F(AudioSettingsTest, Mp3ValuesOutsideTheListsDoNotSpillIntoOtherBits) {
    // Quality 7 and mode 9 exist in no list; they read back as the first entries.
    Settings().Ini().WriteInt("EncoderSetting_00", "CRC", (7 << 8) | 1);
    Settings().Ini().WriteInt("EncoderSetting_00", "Mode", 9);
    CAudioSettingsDlg dialog;
    EXPECT_EQ(Child<QComboBox>(dialog.Page(0), "quality")->currentIndex(), -1);
    const auto mp3 = Saved(kEncoderMp3);
    EXPECT_EQ(mp3->m_CRC, 1);
    EXPECT_EQ(mp3->m_Mode, 0);
}

TEST_F(AudioSettingsTest, SoundFileCompressionFollowsTheFormat) {
    struct Case {
        int fromCompression;
        int toFormat;
        int offered;  // compressions the new format lists
        const char* shown;
        int stored;
    };
    const Case cases[] = {
        {4, 2, 3, "A-Law", 2},     // MS ADPCM, then Sun/Next au
        {4, 1, 1, "无 (PCM)", 0},  // MS ADPCM, then AIFF
        {1, 3, 3, "u-Law", 1},     // u-Law survives in Dec au
        {3, 5, 1, "无 (PCM)", 0},  // IMA ADPCM, then raw PCM
        {2, 0, 5, "A-Law", 2},     // WAV keeps every compression
    };
    Settings().encoderType = kEncoderSndFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Settings().Ini().WriteInt("EncoderSetting_02", "User2", 0);
        Settings().Ini().WriteInt("EncoderSetting_02", "User1", c.fromCompression);
        CAudioSettingsDlg dialog;
        auto* compression = Child<QComboBox>(dialog.Page(2), "compression");
        EXPECT_EQ(compression->count(), 5);
        EXPECT_EQ(compression->currentIndex(), c.fromCompression);
        Choose(Child<QComboBox>(dialog.Page(2), "format"), c.toFormat);
        EXPECT_EQ(compression->count(), c.offered);
        EXPECT_EQ(compression->currentText(), QString::fromUtf8(c.shown));
        dialog.accept();
        const auto sound = Saved(kEncoderSndFile);
        EXPECT_EQ(sound->m_User2, c.toFormat);
        EXPECT_EQ(sound->m_User1, c.stored);
    }
}

TEST_F(AudioSettingsTest, SoundFileRateAndChannels) {
    Settings().encoderType = kEncoderSndFile;
    Settings().Ini().WriteInt("EncoderSetting_02", "SampleRate", 22050);
    Settings().Ini().WriteInt("EncoderSetting_02", "Mode", 1);
    {
        CAudioSettingsDlg dialog;
        auto* rate = Child<QComboBox>(dialog.Page(2), "sampleRate");
        EXPECT_EQ(rate->currentText(), QStringLiteral("22050 Hz"));
        EXPECT_TRUE(Child<QRadioButton>(dialog.Page(2), "mono")->isChecked());
        Choose(rate, 2);
        Child<QRadioButton>(dialog.Page(2), "stereo")->click();
        dialog.accept();
    }
    EXPECT_EQ(Saved(kEncoderSndFile)->m_SampleRate, 11025);
    EXPECT_EQ(Saved(kEncoderSndFile)->m_Mode, 0);
    // A rate not offered shows the first entry.
    Settings().Ini().WriteInt("EncoderSetting_02", "SampleRate", 48000);
    CAudioSettingsDlg dialog;
    EXPECT_EQ(Child<QComboBox>(dialog.Page(2), "sampleRate")->currentIndex(), 0);
}

TEST_F(AudioSettingsTest, OggPacksModeAndChannelsAndKeepsItsRates) {
    {
        CAudioSettingsDlg dialog;
        QWidget* page = dialog.Page(3);
        auto* bitRate = Child<QComboBox>(page, "bitRate");
        ASSERT_EQ(bitRate->count(), 12);
        EXPECT_EQ(bitRate->itemText(0), QStringLiteral("默认"));
        EXPECT_EQ(bitRate->itemText(9), QStringLiteral("196 kbps"));
        EXPECT_EQ(bitRate->currentIndex(), 0);  // a new encoder has 0, 0, 0
        Choose(Child<QComboBox>(page, "mode"), 3);
        EXPECT_EQ(Child<QComboBox>(page, "mode")->currentText(),
                  QStringLiteral("模式 C (~192 kbps)"));
        Child<QRadioButton>(page, "mono")->click();
        Choose(Child<QComboBox>(page, "minBitRate"), 1);
        Choose(bitRate, 8);
        Choose(Child<QComboBox>(page, "maxBitRate"), 11);
        Choose(dialog.EncoderList(), kEncoderOgg);
        dialog.accept();
    }
    const auto ogg = Saved(kEncoderOgg);
    EXPECT_EQ(ogg->m_Mode, 19660801);
    EXPECT_EQ(ogg->m_MinBitRate, 32);
    EXPECT_EQ(ogg->m_BitRate, 160);
    EXPECT_EQ(ogg->m_MaxBitRate, 350);
    EXPECT_EQ(ogg->m_OnTheFlyEncoding, 1);

    CAudioSettingsDlg again;
    EXPECT_EQ(Child<QComboBox>(again.Page(3), "mode")->currentIndex(), 3);
    EXPECT_TRUE(Child<QRadioButton>(again.Page(3), "mono")->isChecked());
    Child<QRadioButton>(again.Page(3), "stereo")->click();
    again.accept();
    EXPECT_EQ(Saved(kEncoderOgg)->m_Mode, 300 * 65536 + 2);
}

TEST_F(AudioSettingsTest, FlacAndOpusPagesShowTheDefaultsAndStoreTheChoices) {
    {
        CAudioSettingsDlg dialog;
        QWidget* flac = dialog.Page(kEncoderFlac);
        EXPECT_EQ(Child<QSlider>(flac, "level")->value(), 5);
        EXPECT_TRUE(Child<QCheckBox>(flac, "verify")->isChecked());
        Child<QSlider>(flac, "level")->setValue(8);
        Child<QCheckBox>(flac, "verify")->click();
        QWidget* opus = dialog.Page(kEncoderOpus);
        EXPECT_EQ(Child<QSpinBox>(opus, "bitRate")->value(), 160);
        EXPECT_EQ(Child<QComboBox>(opus, "mode")->currentIndex(), 0);
        EXPECT_EQ(Child<QSpinBox>(opus, "complexity")->value(), 10);
        Child<QSpinBox>(opus, "bitRate")->setValue(96);
        Choose(Child<QComboBox>(opus, "mode"), 2);
        Child<QSpinBox>(opus, "complexity")->setValue(4);
        Choose(dialog.EncoderList(), kEncoderFlac);  // saves every page
        Choose(dialog.EncoderList(), kEncoderOpus);
        dialog.accept();
    }
    EXPECT_EQ(Settings().encoderType, kEncoderOpus);
    EXPECT_EQ(Settings().fileExt, "opus");
    const auto flac = Saved(kEncoderFlac);
    EXPECT_EQ(flac->m_Mode, 8);
    EXPECT_EQ(flac->m_User1, 0);
    const auto opus = Saved(kEncoderOpus);
    EXPECT_EQ(opus->m_BitRate, 96);
    EXPECT_EQ(opus->m_Mode, 2);
    EXPECT_EQ(opus->m_User1, 4);
}

TEST_F(AudioSettingsTest, WmaRateNotInTheListIsKept) {
    Settings().Ini().WriteInt("EncoderSetting_01", "BitRate", 100);
    CAudioSettingsDlg dialog;
    EXPECT_EQ(Child<QComboBox>(dialog.Page(1), "bitRate")->currentIndex(), -1);
    dialog.accept();
    EXPECT_EQ(Saved(kEncoderWma)->m_BitRate, 100);
}

TEST(BitRateTable, LayerThreeRowsAndOutsideValues) {
    EXPECT_EQ(CEncoderPageWidget::BitRateTableValue(0, 2, 1), 32);
    EXPECT_EQ(CEncoderPageWidget::BitRateTableValue(0, 2, 14), 320);
    EXPECT_EQ(CEncoderPageWidget::BitRateTableValue(1, 2, 14), 160);
    EXPECT_EQ(CEncoderPageWidget::BitRateTableValue(0, 2, 0), 0);
    EXPECT_EQ(CEncoderPageWidget::BitRateTableValue(2, 2, 5), 0);
    EXPECT_EQ(CEncoderPageWidget::BitRateTableValue(0, 2, 15), 0);
}

}  // namespace
