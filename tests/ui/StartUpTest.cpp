// Start-up and exit: the window comes up whatever is missing or damaged among setup.ini, the
// skin, links.txt and tips.txt; a device named on the command line is read; the demo disc is
// opened when there is no drive; the settings are saved at exit.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AboutDlg.h"
#include "CommandIds.h"
#include "CommandText.h"
#include "IniFile.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "SettingStore.h"
#include "Skin.h"
#include "TempHome.h"
#include "TipDlg.h"
#include "WindowFixture.h"

namespace {

class StartUpTest : public WindowTest {};

TEST_F(StartUpTest, SetupIniMissingOrDamagedStillBringsUpTheWindow) {
    const struct {
        const char* name;
        const char* content;  // nullptr: no setup.ini
    } cases[] = {{"missing", nullptr},
                 {"damaged", "\x01\x02[General\nAnti Crackle=\xff\xfe\n=\n[[]]\nMP3OutputDir"},
                 {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home.File("setup.ini"));
        if (c.content)
            WriteWholeFile(home.File("setup.ini"), c.content);
        StartOnDisc(SmallDisc());
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(View().topLevelItemCount(), 3);
        // Loaded and at once saved back: every key is there.
        EXPECT_NE(ReadWholeFile(home.File("setup.ini")).find("FileFormatString="),
                  std::string::npos);
        app.reset();
    }
}

TEST_F(StartUpTest, SettingsAreSavedAtExit) {
    StartOnDisc(SmallDisc());
    Run(cmd::kFormatWav);
    EXPECT_EQ(ReadWholeFile(home.File("setup.ini")).find("EncoderType=2"), std::string::npos);
    app->ExitInstance();
    EXPECT_NE(ReadWholeFile(home.File("setup.ini")).find("EncoderType=2"), std::string::npos);
}

// Only what the window changed is written at exit: a setting another process saved meanwhile
// stays as that process left it.
TEST_F(StartUpTest, ExitKeepsWhatAnotherProcessSavedMeanwhile) {
    StartOnDisc(SmallDisc());
    Run(cmd::kFormatWav);
    IniFile(home.File("setup.ini")).WriteString("General", "CDDBCharset", "Big5");
    app->ExitInstance();
    const std::string saved = ReadWholeFile(home.File("setup.ini"));
    EXPECT_NE(saved.find("EncoderType=2"), std::string::npos);
    EXPECT_NE(saved.find("CDDBCharset=Big5"), std::string::npos);
}

TEST_F(StartUpTest, SkinIsAppliedWhenPresentAndOptionalOtherwise) {
    StartOnDisc(SmallDisc());
    EXPECT_FALSE(app->SkinLoaded());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    app.reset();

    WriteWholeFile(home.File(kSkinFileName), "QWidget { color: #123456; } }}} garbage {{");
    StartOnDisc(SmallDisc());
    EXPECT_TRUE(app->SkinLoaded());
    EXPECT_TRUE(Frame().isVisible());
    app.reset();

    CopyResource(kSkinFileName);
    StartOnDisc(SmallDisc());
    EXPECT_TRUE(app->SkinLoaded());
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QToolBar#mainToolBar")));
    EXPECT_EQ(View().topLevelItemCount(), 3);
}

TEST_F(StartUpTest, MissingLinksAndTipsLeaveEmptyTexts) {
    StartOnDisc(SmallDisc());
    CAboutDlg about(&Frame());
    EXPECT_TRUE(about.VersionLabel()->text().isEmpty());
    EXPECT_FALSE(about.HomePageLink()->isEnabled());
    CTipDlg tip(&Frame());
    EXPECT_EQ(tip.TipText(), QString::fromUtf8(text::kNoTipsFile));
    EXPECT_FALSE(tip.NextButton()->isEnabled());
}

TEST_F(StartUpTest, ShippedLinksAndTipsAreRead) {
    CopyResource("links.txt");
    CopyResource("tips.txt");
    CAboutDlg about;
    EXPECT_TRUE(about.VersionLabel()->text().startsWith(QStringLiteral("Quillow ")));
    EXPECT_TRUE(about.HomePageLink()->isEnabled());
    CTipDlg tip;
    EXPECT_FALSE(tip.TipText().isEmpty());
    EXPECT_FALSE(tip.TipText().startsWith(QLatin1Char(';')));
    EXPECT_TRUE(tip.NextButton()->isEnabled());
}

TEST_F(StartUpTest, DeviceThatIsNoDiscIsReportedAndTheWindowRuns) {
    const std::string bogus = home.File("nothing-here.cue");
    Start({QString::fromStdString(bogus)});
    EXPECT_TRUE(Frame().isVisible());
    const std::vector<std::string> texts = MessageTexts();
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), "找不到光盘映像 '" + bogus + "'：文件或文件夹不存在"),
        texts.end());
}

TEST_F(StartUpTest, DeviceArgumentIsReadAtStartUp) {
    testdisc::Layout layout;
    layout.trackSectors = {150, 150, 150, 150, 150};
    StartOnDisc(layout);
    EXPECT_EQ(View().topLevelItemCount(), 5);
    EXPECT_EQ(cd.GetActiveDrivePath(), std::filesystem::absolute(discPath).string());
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(StartUpTest, DemoDiscOpensWhenThereIsNoDrive) {
    if (realCd.GetNumDrives() > 0)
        GTEST_SKIP() << "this machine has a CD drive";
    std::filesystem::create_directories(home.File("demo"));
    testdisc::Layout layout;
    layout.trackSectors = {150, 150, 150, 150};
    WriteDisc("demo/demo", layout);
    Start();
    EXPECT_EQ(View().topLevelItemCount(), 4);
    EXPECT_EQ(View().State(), DiscState::kReady);
}

TEST_F(StartUpTest, DeviceArgumentSkipsOptions) {
    EXPECT_EQ(CMyQuillowApp::DeviceArgument({"--x", "/dev/sr1"}), "/dev/sr1");
    EXPECT_EQ(CMyQuillowApp::DeviceArgument({}), "");
}

}  // namespace

namespace {

// True once process `pid` catches SIGTERM itself (its handler is installed).
bool CatchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// The real program on the offscreen platform, with the tip of the day open in its start-up: a
// SIGTERM closes every window, the modal tip too, and the program ends normally.
TEST(WindowProgramTest, SigtermDuringStartUpEndsTheProgram) {
    TempHome home;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("QUILLOW_HOME=" + home.Path());
    env.push_back("XDG_CONFIG_HOME=" + home.File("config"));
    std::string program = QUILLOW_PROGRAM;
    std::vector<char*> argv{program.data(), nullptr};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);

    int status = 0;
    bool running = true;
    while (running && !CatchesSigterm(pid)) {
        running = ::waitpid(pid, &status, WNOHANG) == 0;
        ::usleep(2000);
    }
    ASSERT_TRUE(running) << "the program ended before it watched for signals";
    ::kill(pid, SIGTERM);
    // Bounded only so that a hang fails the test instead of the whole run.
    for (int i = 0; i < 60000 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        ::usleep(2000);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the program did not end after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadWholeFile(home.File("setup.ini")).find("FileFormatString="), std::string::npos);
}

}  // namespace
