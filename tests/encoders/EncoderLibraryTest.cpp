// Finding the encoder libraries: the version texts come from the libraries, the three places
// they are looked for, and what a missing or broken library does to each encoder and to the
// rest of the program.
#include <lame/lame.h>
#include <vorbis/codec.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "EncoderFixture.h"
#include "EncoderLibrary.h"
#include "EncoderRegistry.h"
#include "LameEncoder.h"
#include "OggEncoder.h"
#include "Paths.h"
#include "SettingStore.h"
#include "SndFileEncoder.h"
#include "WmaEncoder.h"

namespace fs = std::filesystem;

namespace {

std::string LameVersionText() {
    int major = 0;
    int minor = 0;
    std::sscanf(get_lame_version(), "%d.%d", &major, &minor);
    char text[32];
    std::snprintf(text, sizeof(text), "(版本 %d.%02d)", major, minor);
    return text;
}

std::string VorbisVersionText() {
    int major = 0;
    int minor = 0;
    std::sscanf(std::strrchr(vorbis_version_string(), ' ') + 1, "%d.%d", &major, &minor);
    char text[32];
    std::snprintf(text, sizeof(text), "(版本 %d.%02d)", major, minor);
    return text;
}

// The program directory becomes an empty directory of the test's own, so no library is beside
// the program; the libraries the build made stay in `builtDir_`.
class MissingLibraryTest : public EncoderTest {
protected:
    void SetUp() override {
        EncoderTest::SetUp();
        programDir_ = home_.File("program");
        fs::create_directories(programDir_);
        Settings().Reset(home_.Path(), programDir_, home_.Path() + "/my music/");
    }

    void Place(const char* library, const std::string& subFolder, const char* asName = nullptr) {
        const fs::path dir = fs::path(programDir_) / subFolder;
        fs::create_directories(dir);
        fs::copy_file(fs::path(builtDir_) / library, dir / (asName ? asName : library));
    }

    std::string programDir_;
    const std::string builtDir_ = ProgramDirectory();
};

TEST_F(EncoderTest, DisplayNamesCarryTheLibrariesVersions) {
    EXPECT_EQ(CreateEncoder(0)->GetEncoderName(), "Lame MP3 编码器 " + LameVersionText());
    EXPECT_EQ(CreateEncoder(3)->GetEncoderName(), "Ogg Vorbis DLL 编码器 " + VorbisVersionText());
}

TEST_F(EncoderTest, ListingShowsEveryEncoderAvailable) {
    const std::vector<EncoderListing> listing = ListEncoders();
    ASSERT_EQ(listing.size(), 6u);
    const char* extensions[] = {"mp3", "wma", "wav", "ogg", "flac", "opus"};
    for (int id = 0; id < 6; ++id) {
        EXPECT_EQ(listing[id].id, id);
        EXPECT_EQ(listing[id].name, CreateEncoder(id)->GetEncoderName());
        EXPECT_EQ(listing[id].extension, extensions[id]);
        EXPECT_TRUE(listing[id].available) << id;
    }
}

TEST_F(MissingLibraryTest, EachEncoderSaysSoAndTheSoundFileEncoderStillWorks) {
    const std::string lamePath = programDir_ + "/libquillow_lame.so";
    const std::string vorbisPath = programDir_ + "/libquillow_vorbis.so";

    const auto mp3 = CreateEncoder(0);
    EXPECT_EQ(mp3->GetEncoderName(), "Lame MP3 编码器  (不可用)");
    EXPECT_EQ(mp3->InitEncoder(tracks_), 1);
    const auto ogg = CreateEncoder(3);
    EXPECT_EQ(ogg->GetEncoderName(), "Ogg Vorbis DLL 编码器  (不可用)");
    EXPECT_EQ(ogg->InitEncoder(tracks_), 1);
    const auto wma = CreateEncoder(1);
    EXPECT_EQ(wma->GetEncoderName(), "Microsoft WMA 编码器");
    EXPECT_EQ(wma->InitEncoder(tracks_), 0);
    EXPECT_EQ(wma->OpenStream(home_.File("Song"), 44100, 2), 1);
    EXPECT_EQ(wma->CloseStream(), 0);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "Could not load encoder: " + lamePath +
                      " \r\nMake sure that you start the program where the DLLs are located\r\n"
                      "If you have created a short-cut, make sure the working directory \r\nis "
                      "set correctly",
                  "无法加载编码器: " + vorbisPath +
                      " \r\n请确认启动程序的目录中有 DLL "
                      "文件。\r\n如果您创建了一个快捷方式，请确认运行目录已设置正确。",
                  "无法找到 WmAudSDK.DLL 文件"}));

    const std::vector<EncoderListing> listing = ListEncoders();
    EXPECT_FALSE(listing[0].available);
    EXPECT_FALSE(listing[1].available);
    EXPECT_TRUE(listing[2].available);
    EXPECT_FALSE(listing[3].available);
    EXPECT_TRUE(listing[4].available);  // libFLAC and libopusenc are linked in
    EXPECT_TRUE(listing[5].available);

    CSndFileEncoder wav;
    const Pcm input = StereoSignal(44100, 0.2);
    ASSERT_TRUE(Encode(wav, input).Succeeded());
    EXPECT_TRUE(DecodeWithFfmpeg(WorkPath()).samples == input.samples);
}

TEST_F(MissingLibraryTest, LibrariesAreFoundInTheirSubFolders) {
    Place("libquillow_lame.so", "MP3Enc/Dll/Release");
    Place("libquillow_vorbis.so", "Vorbis/Dll/Release");
    for (int id : {0, 3}) {
        const auto encoder = CreateEncoder(id);
        EXPECT_EQ(encoder->GetEncoderName().find("不可用"), std::string::npos);
        EXPECT_TRUE(Encode(*encoder, StereoSignal(44100, 0.2)).Succeeded()) << id;
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(MissingLibraryTest, TheInstalledPluginDirectoryComesLast) {
    SetInstalledPluginDirectory(builtDir_);
    for (int id : {0, 1, 3}) {
        const auto encoder = CreateEncoder(id);
        EXPECT_EQ(encoder->GetEncoderName().find("不可用"), std::string::npos);
        EXPECT_TRUE(Encode(*encoder, StereoSignal(44100, 0.2)).Succeeded()) << id;
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(MissingLibraryTest, ALibraryWithoutTheEntryPointsFailsWithoutAMessage) {
    // Another library under the MP3 library's name: it loads, but has no be… functions.
    Place("libquillow_vorbis.so", "", "libquillow_lame.so");
    Place("libquillow_lame.so", "", "libquillow_vorbis.so");
    const auto mp3 = CreateEncoder(0);
    EXPECT_EQ(mp3->GetEncoderName(), "Lame MP3 编码器 ");
    EXPECT_EQ(mp3->InitEncoder(tracks_), 1);
    const auto ogg = CreateEncoder(3);
    EXPECT_EQ(ogg->GetEncoderName(), "Ogg Vorbis DLL 编码器 ");
    EXPECT_EQ(ogg->InitEncoder(tracks_), 1);
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
