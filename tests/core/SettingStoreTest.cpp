#include "SettingStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "CddbServerList.h"
#include "TempHome.h"

namespace {

class SettingStoreTest : public ::testing::Test {
protected:
    TempHome home;
    SettingStore& settings = Settings();

    void Restart() {
        Settings().Reset(home.Path(), settings.appDir, home.Path() + "/my music/");
        settings.Load();
    }
};

TEST_F(SettingStoreTest, FirstStartWritesEveryDefaultInOrder) {
    settings.Load();
    settings.Save();
    const std::string h = home.Path();
    std::string text = ReadWholeFile(home.File("setup.ini"));
    // The password words are random; check them separately.
    std::regex words("PasswordLength=(\\d+)\n((Password\\d{3}=-?\\d+\n)+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, words));
    text = match.prefix().str() + "<password>\n" + match.suffix().str();
    EXPECT_EQ(
        text,
        "[General]\nAnti Crackle=0\nFileExt=mp3\nArtist=未知艺人\nAlbum=未知专辑\nComment=\n"
        "Year=2002\nGenre=0\nMP3OutputDir=" +
            h + "/my music/\nCDDBPath=" + h +
            "/LocalCDDB/\nCDDDEmailAddress=quillow-user@example.org\nCDDDProxyAddress=\n"
            "CDBBUseProxy=0\nCDBBUseAuthentication=0\nCDBBProxyPort=80\nCDBBTimeOut=20\n"
            "CDBBLongDirNames=1\nCDBBAutoConnect=0\nFileFormatString=<artist>/<album>/<title>\n"
            "LocalCDDBType=0\nCDDBCharset=auto\nNormLowLevel=90\nNormHighLevel=98\nLNormFactor=90\n"
            "HNormFactor=98\n"
            "EncoderType=0\nID3Version=2\nID3Comment=\nID3v2Minor=3\n"
            "[ProxyAuthentication]\nUserName=\n<password>\n"
            "[CDDB Servers]\nSites Number=2\nActiveSite=0\n"
            "Address0=gnudb.gnudb.org\nLocation0=freedb server\nPath0=/~cddb/cddb.cgi\nPort0=80\n"
            "Protocol0=1\nEditable0=0\n"
            "Address1=gnudb.gnudb.org\nLocation1=freedb server\nPath1=-\nPort1=8880\n"
            "Protocol1=0\nEditable1=0\n"
            "[AccurateRip]\nServer=\nLookup=1\nTestAndCopy=0\n");
    EXPECT_TRUE(std::filesystem::is_directory(h + "/LocalCDDB"));
}

TEST_F(SettingStoreTest, ValuesSurviveSaveAndLoad) {
    settings.Load();
    settings.artist = "王菲";
    settings.year = 1999;
    settings.localCddbType = 1;
    settings.proxyUserName = "me";
    settings.proxyPassword = "s3cret pass";
    settings.Save();
    Restart();
    EXPECT_EQ(settings.artist, "王菲");
    EXPECT_EQ(settings.year, 1999);
    EXPECT_EQ(settings.localCddbType, 1);
    EXPECT_EQ(settings.proxyUserName, "me");
    EXPECT_EQ(settings.proxyPassword, "s3cret pass");
}

TEST_F(SettingStoreTest, DirectoriesGainTheirSeparator) {
    WriteWholeFile(home.File("setup.ini"),
                   "[General]\nCDDBPath=" + home.Path() + "/cddb\nMP3OutputDir=/music\n");
    settings.Load();
    EXPECT_EQ(settings.cddbPath, home.Path() + "/cddb/");
    EXPECT_EQ(settings.LocalCddbPath(), home.Path() + "/cddb/");
    EXPECT_EQ(settings.outputDir, "/music");
    EXPECT_EQ(settings.OutputDirectory(), "/music/");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/cddb"));
}

TEST_F(SettingStoreTest, DamagedFilesLoadDefaults) {
    std::string junk;
    for (int i = 0; i < 70000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    const std::string cases[] = {
        junk,
        "[General]\nYear=" + std::string(100000, '9') + "\nArtist=" + std::string(50000, 'a') +
            "\n",
        "[General\nYear=abc\n=novalue\n[]\n",
        "[ProxyAuthentication]\nPasswordLength=2000000000\nPassword000=1\n",
        "[ProxyAuthentication]\nPasswordLength=5\nPassword000=-2147483648\nPassword001=77\n",
        "[CDDB Servers]\nSites Number=3\nActiveSite=9\n",
    };
    for (const std::string& content : cases) {
        WriteWholeFile(home.File("setup.ini"), content);
        Restart();
        EXPECT_EQ(settings.fileExt, "mp3");
        EXPECT_LE(settings.artist.size(), 1023u);
        EXPECT_TRUE(settings.proxyPassword.empty());
        EXPECT_LT(CddbServers().ActiveSite, CddbServers().Count());
        settings.Save();
    }
}

TEST_F(SettingStoreTest, NonNumericValuesReadAsZero) {
    WriteWholeFile(home.File("setup.ini"), "[General]\nYear=abc\nCDBBTimeOut=15s\n");
    settings.Load();
    EXPECT_EQ(settings.year, 0);
    EXPECT_EQ(settings.timeOut, 15);
}

TEST_F(SettingStoreTest, PasswordRoundTripsEveryLength) {
    for (size_t length = 0; length <= 79; ++length) {
        std::string password;
        for (size_t i = 0; i < length; ++i)
            password += static_cast<char>(1 + (i * 37) % 255);
        settings.proxyPassword = password;
        settings.Save();
        Restart();
        ASSERT_EQ(settings.proxyPassword, password) << "length " << length;
    }
}

TEST_F(SettingStoreTest, PasswordWordsDifferBetweenSaves) {
    settings.proxyPassword = "same";
    settings.Save();
    const std::string first = ReadWholeFile(home.File("setup.ini"));
    settings.Save();
    EXPECT_NE(first, ReadWholeFile(home.File("setup.ini")));
    EXPECT_EQ(first.find("same"), std::string::npos);
}

TEST_F(SettingStoreTest, MissingPasswordRecordsGiveEmptyPassword) {
    for (const char* content :
         {"", "[ProxyAuthentication]\nPasswordLength=0\n", "[ProxyAuthentication]\nUserName=x\n"}) {
        WriteWholeFile(home.File("setup.ini"), content);
        Restart();
        EXPECT_EQ(settings.proxyPassword, "");
    }
}

TEST(EnsureDirectoryTest, CreatesEveryLevelAndKeepsTheCurrentDirectory) {
    TempHome home;
    const auto cwd = std::filesystem::current_path();
    EXPECT_NE(EnsureDirectory(""), 0);
    EXPECT_EQ(EnsureDirectory(home.File("a/b/c/")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(home.File("a/b/c")));
    EXPECT_EQ(EnsureDirectory(home.File("a/b")), 0);
    WriteWholeFile(home.File("file"), "x");
    EXPECT_NE(EnsureDirectory(home.File("file/sub")), 0);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

}  // namespace
