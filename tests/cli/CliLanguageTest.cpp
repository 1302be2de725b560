// One run speaks one language: quillow-cli's help, a demo disc rip (progress, summary, rip log)
// and its errors are English under an English locale or setting, Chinese otherwise. The demo
// disc's own titles are data and are left out of the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CliRunner.h"
#include "IniFile.h"
#include "TempHome.h"

namespace {

// Matches raw UTF-8 bytes, not code points: "用" is E7 94 A8 and fits the second alternative, the
// full-width colon EF BC 9A fits the third, and a two-byte letter such as "ü" fits none.
bool HasCjk(const std::string& text) {
    // U+3000..U+303F, U+4E00..U+9FFF and U+FF00..U+FFEF in UTF-8.
    static const std::regex cjk(
        "\xE3\x80[\x80-\xBF]|[\xE4-\xE9][\x80-\xBF][\x80-\xBF]|\xEF[\xBC-\xBF][\x80-\xBF]");
    return std::regex_search(text, cjk);
}

// The output without the demo disc's titles.
std::string WithoutDiscData(std::string text) {
    for (const char* title : {"小小演示专辑", "晨钟", "小圆舞曲", "提灯漫步", "慢云", "归途"}) {
        // After an erase the following text moves to `at`, so the search resumes there without
        // skipping an adjacent title.
        for (size_t at = text.find(title); at != std::string::npos; at = text.find(title, at))
            text.erase(at, std::string(title).size());
    }
    return text;
}

// The rip log's last line carries its checksum under a fixed label in every language.
std::string WithoutChecksumLine(const std::string& log) {
    // The leading newline ties the match to the start of a line. A log without such a line is
    // returned whole.
    const size_t last = log.rfind("\n====");
    return last == std::string::npos ? log : log.substr(0, last);
}

class CliLanguageTest : public ::testing::Test {
protected:
    CliLanguageTest() { IniFile(home.File("setup.ini")).WriteInt("AccurateRip", "Lookup", 0); }
    // Call it only after a rip: the iterator throws if the "out" folder does not exist. It returns
    // the first .log found at any depth, or an empty string when there is none.
    std::string RipLog() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.File("out"))) {
            if (entry.path().extension() == ".log")
                return ReadWholeFile(entry.path().string());
        }
        return {};
    }
    TempHome home;
};

TEST_F(CliLanguageTest, HelpFollowsTheLocale) {
    struct Case {
        const char* locale;
        const char* start;
    };
    // Both English locales expect English, with or without an encoding suffix. "C", "POSIX" and
    // German expect Chinese, which pins down the fallback.
    for (const Case& c :
         {Case{"en_US.UTF-8", "Usage: quillow-cli "}, Case{"en_GB", "Usage: quillow-cli "},
          Case{"zh_CN.UTF-8", "用法：quillow-cli "}, Case{"C", "用法："}, Case{"POSIX", "用法："},
          Case{"de_DE.UTF-8", "用法："}}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--help"}, {"rip", "--help"}}) {
            const CliResult r = RunCli(args, home.Path(), c.locale);
            EXPECT_EQ(r.status, 0) << c.locale;
            // rfind() with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(r.out.rfind(c.start, 0), 0u) << c.locale << "\n" << r.out;
            // Checks both directions: an English case must show no CJK at all, and a Chinese case
            // must show some.
            EXPECT_EQ(HasCjk(r.out + r.err), std::string(c.start).rfind("Usage", 0) != 0)
                << c.locale << "\n"
                << r.out << r.err;
        }
    }
}

// Each half pairs the setting with a locale of the other language, so following the locale would
// fail both.
TEST_F(CliLanguageTest, SettingChoosesOverTheLocale) {
    IniFile(home.File("setup.ini")).WriteString("General", "Language", "en");
    EXPECT_EQ(RunCli({"--help"}, home.Path(), "zh_CN.UTF-8").out.rfind("Usage:", 0), 0u);
    IniFile(home.File("setup.ini")).WriteString("General", "Language", "zh_CN");
    EXPECT_EQ(RunCli({"--help"}, home.Path(), "en_US.UTF-8").out.rfind("用法：", 0), 0u);
}

// No locale is passed, so this relies on RunCli's default selecting English; the fixture's
// setup.ini sets no language.
TEST_F(CliLanguageTest, DemoRipSpeaksEnglishThroughout) {
    const CliResult r = RunCli({"rip", "-e", "wav", "-o", home.File("out")}, home.Path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Titles are removed first because they would count as CJK even in a fully English run.
    const std::string shown = WithoutDiscData(r.out + r.err);
    EXPECT_FALSE(HasCjk(shown)) << shown;
    EXPECT_NE(shown.find("track 1: ok"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rip log: "), std::string::npos) << shown;
    const std::string log = WithoutDiscData(WithoutChecksumLine(RipLog()));
    EXPECT_FALSE(HasCjk(log)) << log;
    // Also proves that a log was found, since an empty string would pass the CJK check above.
    EXPECT_NE(log.find("Table of contents (TOC)"), std::string::npos) << log;

    const CliResult again =
        RunCli({"rip", "-e", "wav", "-o", home.File("out"), "-t", "9"}, home.Path());
    // A track number beyond the disc's five is expected to exit with 2, unlike the missing image
    // in the next test, which exits with 1.
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("the disc has no track 9 (it has 5)"), std::string::npos) << again.err;
    EXPECT_FALSE(HasCjk(again.err)) << again.err;
}

// Looks for given phrases rather than for the absence of the other language, so the disc titles
// need not be removed here.
TEST_F(CliLanguageTest, DemoRipSpeaksChineseByDefault) {
    const CliResult r =
        RunCli({"rip", "-e", "wav", "-o", home.File("out")}, home.Path(), "zh_CN.UTF-8");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("音轨 1：ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("抓轨日志："), std::string::npos) << r.out;
    EXPECT_NE(RipLog().find("目录 (TOC)"), std::string::npos);

    // Uses "C" instead of zh_CN, so the Chinese fallback is checked for error messages as well as
    // for help.
    const CliResult missing = RunCli({"toc", "-d", home.File("none.cue")}, home.Path(), "C");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("找不到光盘映像"), std::string::npos) << missing.err;
}

}  // namespace
