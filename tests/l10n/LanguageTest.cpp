// Which language a run speaks, the placeholders of translated texts, and the catalogues that
// Tr() answers from.
#include <gtest/gtest.h>

#include <filesystem>

#include "Catalogue.h"
#include "IniFile.h"
#include "Language.h"
#include "SystemError.h"
#include "TempHome.h"
#include "Translate.h"

namespace {

constexpr TextLanguage kEn = TextLanguage::kEnglish;
// Also the answer for everything that is not recognised as English.
constexpr TextLanguage kZh = TextLanguage::kChinese;

// The first variable that is neither null nor empty decides alone. It means English only when its
// language part is exactly "en", whether it ends there or goes on with "_" or "@".
TEST(LanguageTest, LocaleDecidesInPosixOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        TextLanguage expected;
    };
    // In the last row "C" counts as a set value: it wins over the English variables behind it and
    // gives Chinese.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, kZh},
        {nullptr, nullptr, "C", kZh},
        {nullptr, nullptr, "POSIX", kZh},
        {nullptr, nullptr, "C.UTF-8", kZh},
        {nullptr, nullptr, "zh_CN.UTF-8", kZh},
        {nullptr, nullptr, "de_DE.UTF-8", kZh},
        {nullptr, nullptr, "en", kEn},
        {nullptr, nullptr, "en_US.UTF-8", kEn},
        {nullptr, nullptr, "en_GB", kEn},
        {nullptr, nullptr, "en@shaw", kEn},
        {nullptr, nullptr, "eo.UTF-8", kZh},  // Esperanto is not English
        {nullptr, nullptr, "eng", kZh},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", kEn},  // LC_MESSAGES before LANG
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", kZh},
        {"zh_TW.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kZh},  // LC_ALL before both
        {"en_US.UTF-8", "zh_CN.UTF-8", nullptr, kEn},
        {"", "", "en_US.UTF-8", kEn},  // empty counts as unset
        {"C", "en_US.UTF-8", "en_US.UTF-8", kZh},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// The second argument is the language found from the locale. "auto", an empty setting and an
// unknown word all fall back to it.
TEST(LanguageTest, SettingOverridesTheLocale) {
    EXPECT_EQ(LanguageOfSetting("en", kZh), kEn);
    EXPECT_EQ(LanguageOfSetting("zh_CN", kEn), kZh);
    EXPECT_EQ(LanguageOfSetting("auto", kEn), kEn);
    EXPECT_EQ(LanguageOfSetting("auto", kZh), kZh);
    EXPECT_EQ(LanguageOfSetting("", kEn), kEn);
    EXPECT_EQ(LanguageOfSetting("klingon", kZh), kZh);
}

TEST(LanguageTest, RunReadsTheSettingFromSetupIni) {
    TempHome home;
    const std::string ini = home.File("setup.ini");
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(LanguageOfRun(ini), kZh);  // no file: the locale
    // From here on the setting contradicts LC_ALL both times, English against a Chinese locale and
    // then the reverse, so the result can only come from the file.
    IniFile(ini).WriteString("General", "Language", "en");
    EXPECT_EQ(LanguageOfRun(ini), kEn);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    IniFile(ini).WriteString("General", "Language", "zh_CN");
    EXPECT_EQ(LanguageOfRun(ini), kZh);
    ::unsetenv("LC_ALL");
}

TEST(FillArgsTest, PutsValuesWhereTheTextSays) {
    EXPECT_EQ(FillArgs("%1:%2：%3", {"host", "8880", "连接被拒绝"}), "host:8880：连接被拒绝");
    EXPECT_EQ(FillArgs("%2 before %1", {"a", "b"}), "b before a");
    EXPECT_EQ(FillArgs("100%% of %1", {"x"}), "100% of x");
    // A placeholder without a value, or one that is not a number, stays in the text as written
    // instead of vanishing.
    EXPECT_EQ(FillArgs("%3 and %d stay", {"a"}), "%3 and %d stay");
    EXPECT_EQ(FillArgs("ends with %", {}), "ends with %");
    EXPECT_EQ(FillArgs("%1", {"%2"}), "%2");  // a value is not filled again
}

class CatalogueTest : public ::testing::Test {
protected:
    // The installed catalogue is shared by the whole process. Removing it in the destructor works
    // even when an ASSERT leaves the test early, so no later test sees English.
    ~CatalogueTest() override { RemoveCatalogue(); }
};

TEST_F(CatalogueTest, EnglishTranslatesAndChineseGivesTheSource) {
    ASSERT_TRUE(InstallCatalogue(kEn, QUILLOW_CATALOGUE_DIR));
    EXPECT_EQ(RunLanguage(), kEn);
    EXPECT_EQ(Tr("SystemError", "磁盘空间不足"), "no space left on the disk");
    EXPECT_EQ(SystemErrorText(ECONNREFUSED), "connection refused");
    // A text without a translation is answered with itself.
    EXPECT_EQ(Tr("SystemError", "not in any catalogue"), "not in any catalogue");

    // Installing a second language replaces the first, with no removal needed in between.
    ASSERT_TRUE(InstallCatalogue(kZh, QUILLOW_CATALOGUE_DIR));
    EXPECT_EQ(RunLanguage(), kZh);
    EXPECT_EQ(SystemErrorText(ECONNREFUSED), "连接被拒绝");
}

TEST_F(CatalogueTest, EnglishWithoutCataloguesStaysChinese) {
    TempHome empty;
    // The folder exists but holds no catalogue, while on the next line the folder itself is
    // absent. Both fail and leave the run in Chinese rather than half switched to English.
    EXPECT_FALSE(InstallCatalogue(kEn, empty.Path()));
    EXPECT_FALSE(InstallCatalogue(kEn, empty.File("missing")));
    EXPECT_EQ(RunLanguage(), kZh);
    EXPECT_EQ(SystemErrorText(ENOSPC), "磁盘空间不足");
}

}  // namespace
