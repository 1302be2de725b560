// The language a run speaks. Chinese is the program's own language; English is chosen only when
// the locale asks for it or setup.ini's [General] Language=en says so.
#pragma once

#include <string>
#include <string_view>

enum class TextLanguage { kEnglish, kChinese };

// The language of the POSIX message locale: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides; English when it names "en" or "en_*" (any codeset or modifier),
// Chinese for every other value (C, POSIX, zh_*, ...) and when none is set. Null means unset.
TextLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The setting's choice: "en" English, "zh_CN" (or any "zh*") Chinese, "auto", empty or an
// unknown value the locale's language.
TextLanguage LanguageOfSetting(std::string_view setting, TextLanguage localeLanguage);

// The language of this process: setup.ini at `iniPath` ([General] Language) over the
// environment's locale.
TextLanguage LanguageOfRun(const std::string& iniPath);

// The language the front-end chose at start-up (Chinese until it says otherwise); code that has
// a text in both languages outside the catalogue asks this.
TextLanguage RunLanguage();
void SetRunLanguage(TextLanguage language);
