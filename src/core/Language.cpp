#include "Language.h"

#include <atomic>
#include <cstdlib>

#include "IniFile.h"

namespace {

std::atomic<TextLanguage> g_runLanguage{TextLanguage::kChinese};

bool NamesEnglish(std::string_view locale) {
    return locale.substr(0, 2) == "en" &&
           (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}

}  // namespace

TextLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value)
            return NamesEnglish(value) ? TextLanguage::kEnglish : TextLanguage::kChinese;
    }
    return TextLanguage::kChinese;
}

TextLanguage LanguageOfSetting(std::string_view setting, TextLanguage localeLanguage) {
    if (setting == "en")
        return TextLanguage::kEnglish;
    if (setting.substr(0, 2) == "zh")
        return TextLanguage::kChinese;
    return localeLanguage;
}

TextLanguage LanguageOfRun(const std::string& iniPath) {
    const TextLanguage locale = LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                 std::getenv("LANG"));
    return LanguageOfSetting(IniFile(iniPath).ReadString("General", "Language", "auto"), locale);
}

TextLanguage RunLanguage() {
    return g_runLanguage.load();
}

void SetRunLanguage(TextLanguage language) {
    g_runLanguage.store(language);
}
