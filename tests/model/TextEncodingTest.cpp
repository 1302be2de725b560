// Text from other programs becomes valid UTF-8: the code page of a source is decided once over
// all of its text, with uchardet, a GB18030 fallback for short text, and a setting that forces
// one; shortening never splits a character.
#include <gtest/gtest.h>

#include <string>

#include "LegacyText.h"
#include "TextEncoding.h"

namespace {

TEST(TextEncodingTest, RecognisesWellFormedUtf8Only) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"音轨 01", true},
        {"\xF0\x9F\x8E\xB5", true},   // U+1F3B5
        {"\xC0\xAF", false},          // overlong '/'
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE9", false},              // Latin-1 e-acute
        {"\xE9\x9F", false},          // cut inside a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

// The texts of one disc, as an entry's values hold them.
struct SourceCase {
    const char* iconvName;
    TextCharset expected;
    std::string text;
};

const SourceCase kSources[] = {
    {"GB18030", TextCharset::kGb18030, "王菲 / 唱游\n打错了\n唱游\n守望麦田\n人间\n我也不想这样\n"},
    {"BIG5", TextCharset::kBig5, "王菲 / 唱遊\n打錯了\n唱遊\n守望麥田\n人間\n"},
    {"SHIFT_JIS", TextCharset::kShiftJis,
     "ナムコ / ゲームミュージック\nゼビウス\nパックマン\nギャラガ\n"},
    {"EUC-JP", TextCharset::kEucJp,
     "ナムコ / ゲームミュージック\nゼビウス\nパックマン\nギャラガ\n"},
    {"EUC-KR", TextCharset::kEucKr,
     "아이유 / 꽃갈피\n나의 옛날이야기\n꽃\n삐에로는 우릴 보고 웃지\n"},
    {"WINDOWS-1252", TextCharset::kWindows1252,
     "Björk / Homogenic\nHunter\nJóga\nUnravel\nAll Is Full Of Love\n"},
    {"WINDOWS-1252", TextCharset::kWindows1252, "Aïi / Noël à Paris\nCafé crème\n"},
    {"CP1251", TextCharset::kWindows1251,
     "Кино / Группа крови\nГруппа крови\nЗакрой за мной дверь, я ухожу\nВойна\n"
     "Спокойная ночь\n"},
    {"KOI8-R", TextCharset::kKoi8R,
     "Кино / Группа крови\nГруппа крови\nЗакрой за мной дверь, я ухожу\nВойна\n"
     "Спокойная ночь\n"},
};

TEST(TextEncodingTest, EachSourceIsReadInItsOwnCodePage) {
    for (const SourceCase& c : kSources) {
        SCOPED_TRACE(c.text);
        const std::string bytes = EncodedAs(c.text, c.iconvName);
        const TextCharset charset = ChooseCharset(bytes);
        EXPECT_EQ(TextCharsetName(charset), std::string(TextCharsetName(c.expected)));
        EXPECT_EQ(DecodeText(bytes, charset), c.text);
    }
}

TEST(TextEncodingTest, ShortOrAmbiguousTextFallsBackToGb18030) {
    // Too few bytes for a statistical guess: Chinese, the program's default, wins where the
    // bytes allow it, even for a short Big5 or EUC-JP text.
    for (const char* text : {"光盘", "王菲 / 唱游"}) {
        const std::string bytes = EncodedAs(text, "GB18030");
        EXPECT_EQ(ChooseCharset(bytes), TextCharset::kGb18030) << text;
        EXPECT_EQ(DecodeText(bytes, TextCharset::kGb18030), text);
    }
    EXPECT_EQ(ChooseCharset(EncodedAs("打錯了", "BIG5")), TextCharset::kGb18030);
    EXPECT_EQ(ChooseCharset(EncodedAs("ゼビウス", "EUC-JP")), TextCharset::kGb18030);
    // Bytes that are no GB18030 are read as what they can be.
    EXPECT_EQ(ChooseCharset(EncodedAs("Café", "WINDOWS-1252")), TextCharset::kWindows1252);
}

// Russian in windows-1251 is told from Chinese and Western text by its words, however short, and
// where uchardet names another code page or none; a short text of Cyrillic pairs that are common
// Chinese characters too stays with the Chinese default.
TEST(TextEncodingTest, RussianInWindows1251IsReadByItsWords) {
    struct Case {
        const char* text;
        TextCharset expected;
    } const cases[] = {
        {"Кино - Группа крови", TextCharset::kWindows1251},
        {"Кино", TextCharset::kWindows1251},         // uchardet says ISO-8859-6
        {"ДДТ - Осень", TextCharset::kWindows1251},  // upper case, but no GB18030
        {"Ария", TextCharset::kWindows1251},
        {"Сплин / Гранатовый альбом", TextCharset::kWindows1251},
        {"Ляпис Трубецкой — «Капитал» № 5", TextCharset::kWindows1251},
        {"Океан Ельзи / Та, що тебе любить", TextCharset::kWindows1251},  // Ukrainian
        {"Ёлка и ёж", TextCharset::kWindows1251},
        {"Да", TextCharset::kGb18030},  // one pair: half upper case, as Chinese reads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string bytes = EncodedAs(c.text, "CP1251");
        EXPECT_EQ(TextCharsetName(ChooseCharset(bytes)), std::string(TextCharsetName(c.expected)));
        if (c.expected == TextCharset::kWindows1251) {
            EXPECT_EQ(DecodeText(bytes, ChooseCharset(bytes)), c.text);
        }
    }
}

// What reads as Cyrillic letters in windows-1251 but is no Russian stays what it was: Chinese
// whose bytes all lie from 0xC0 on (uchardet says KOI8-R for "中文"), accented letters inside
// Latin words, and short KOI8-R, too short for its guess and in the case pattern of Chinese.
TEST(TextEncodingTest, CyrillicLookalikesKeepTheirCodePage) {
    struct Case {
        const char* text;
        const char* iconvName;
        TextCharset expected;
    } const cases[] = {
        {"中文", "GB18030", TextCharset::kGb18030},
        {"周杰伦 / 夜曲", "GB18030", TextCharset::kGb18030},
        {"Mötley Crüe", "WINDOWS-1252", TextCharset::kWindows1252},
        {"Ça plane pour moi", "WINDOWS-1252", TextCharset::kWindows1252},
        {"Sigur Rós / Ágætis byrjun", "WINDOWS-1252", TextCharset::kWindows1252},
        {"Кино", "KOI8-R", TextCharset::kGb18030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string bytes = EncodedAs(c.text, c.iconvName);
        EXPECT_EQ(TextCharsetName(ChooseCharset(bytes)), std::string(TextCharsetName(c.expected)));
    }
}

// Short Western titles, whose one or two accented letters GB18030 can only read through GBK's
// extension codes with an ASCII trail byte ("\xF6r" of "Motörhead"), or not at all ("\xE9 ").
TEST(TextEncodingTest, ShortLatinTitlesAreNotReadAsChinese) {
    for (const char* text : {"Aïi", "Motörhead", "Café del Mar", "Björk - Homogenic",
                             "Sigur Rós / Ágætis byrjun", "Mötley Crüe", "Don’t Stop – Live",
                             "Noël", "Señorita", "Für Elise", "Déjà vu", "Ça plane pour moi"}) {
        SCOPED_TRACE(text);
        const std::string bytes = EncodedAs(text, "WINDOWS-1252");
        EXPECT_EQ(TextCharsetName(ChooseCharset(bytes)), std::string("windows-1252"));
        EXPECT_EQ(DecodeText(bytes, ChooseCharset(bytes)), text);
    }
}

// Chinese that needs the same extension codes stays Chinese where its high bytes come in pairs:
// traditional characters written in GBK, and a long entry with one of them among many GB2312
// ones. A trail byte that is a backslash after a bullet-like lead is no Latin text either.
TEST(TextEncodingTest, ChineseWithExtensionCodesStaysChinese) {
    const std::string longEntry =
        "DTITLE=王菲 / 唱游\nTTITLE0=打错了\nTTITLE1=守望麦田\n"
        "TTITLE2=人间\nTTITLE3=我也不想这样\nTTITLE4=唱遊\n";
    for (const std::string& text : {std::string("打錯了"), std::string("王菲 / 唱遊"), longEntry}) {
        SCOPED_TRACE(text);
        const std::string bytes = EncodedAs(text, "GB18030");
        EXPECT_EQ(ChooseCharset(bytes), TextCharset::kGb18030);
        EXPECT_EQ(DecodeText(bytes, ChooseCharset(bytes)), text);
    }
    EXPECT_EQ(ChooseCharset("\x95\x5C/x"), TextCharset::kGb18030);
}

TEST(TextEncodingTest, TheSettingForcesACodePageButNeverOverUtf8) {
    // Two accented letters side by side are one GB2312 character: too short to tell.
    const std::string latin = EncodedAs("Canção\n", "WINDOWS-1252");
    EXPECT_EQ(ChooseCharset(latin), TextCharset::kGb18030);  // short: the default guess
    EXPECT_EQ(ChooseCharset(latin, "windows-1252"), TextCharset::kWindows1252);
    EXPECT_EQ(ChooseCharset(latin, "WINDOWS-1252"), TextCharset::kWindows1252);
    EXPECT_EQ(DecodeText(latin, ChooseCharset(latin, "windows-1252")), "Canção\n");
    const std::string japanese = EncodedAs("ゼビウス", "SHIFT_JIS");
    EXPECT_EQ(DecodeText(japanese, ChooseCharset(japanese, "Shift_JIS")), "ゼビウス");
    EXPECT_EQ(ChooseCharset("already UTF-8: 音", "Big5"), TextCharset::kUtf8);
    // "auto" and names the program does not read leave the choice to the detector.
    EXPECT_EQ(ChooseCharset(latin, "auto"), ChooseCharset(latin));
    EXPECT_EQ(ChooseCharset(latin, "ISO-8859-5"), ChooseCharset(latin));
    const std::string russian = EncodedAs("Да", "CP1251");
    EXPECT_EQ(DecodeText(russian, ChooseCharset(russian, "windows-1251")), "Да");
    const std::string koi8 = EncodedAs("Кино", "KOI8-R");
    EXPECT_EQ(DecodeText(koi8, ChooseCharset(koi8, "koi8-r")), "Кино");
}

TEST(TextEncodingTest, CodePageNames) {
    for (const char* name : {"GB18030", "Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "windows-1252",
                             "shift_jis", "windows-1251", "KOI8-R"}) {
        ASSERT_TRUE(LegacyCharsetNamed(name)) << name;
        EXPECT_TRUE(LegacyCharsetNamed(TextCharsetName(*LegacyCharsetNamed(name))));
    }
    EXPECT_FALSE(LegacyCharsetNamed("auto"));
    EXPECT_FALSE(LegacyCharsetNamed("UTF-8"));
    EXPECT_FALSE(LegacyCharsetNamed(""));
}

TEST(TextEncodingTest, DecodingAlwaysGivesUtf8) {
    EXPECT_EQ(DecodeText("already UTF-8: 音", TextCharset::kUtf8), "already UTF-8: 音");
    // A byte the code page does not define becomes U+FFFD; nothing else is lost.
    EXPECT_EQ(DecodeText("a\x80z", TextCharset::kGb18030), "a\xEF\xBF\xBDz");
    EXPECT_EQ(DecodeText("a\x81z", TextCharset::kWindows1252), "a\xEF\xBF\xBDz");
    // Text the caller took for UTF-8 that is not is decoded all the same.
    EXPECT_TRUE(IsValidUtf8(DecodeText("\xB9\xE2\xC5\xCC", TextCharset::kUtf8)));
}

TEST(TextEncodingTest, SourceLimitCutsBetweenCharacters) {
    // Three GBK characters, six bytes: a limit of 5 keeps two of them.
    EXPECT_EQ(DecodeText(EncodedAs("音乐音", "GB18030"), TextCharset::kGb18030, 5), "音乐");
    EXPECT_EQ(DecodeText(EncodedAs("ナムコ", "SHIFT_JIS"), TextCharset::kShiftJis, 3), "ナ");
    EXPECT_EQ(DecodeText("音乐", TextCharset::kUtf8, 5), "音");
    EXPECT_EQ(CutUtf8("a音", 3), "a");
    EXPECT_EQ(CutUtf8("a音", 4), "a音");
    EXPECT_EQ(CutUtf8("abc", 0), "");
}

}  // namespace

TEST(TextEncodingTest, TitlesFromOutsideHoldNoControlsAndOnlyUtf8) {
    struct Case {
        std::string text;
        std::string title;
        std::string notes;
    } cases[] = {
        {"plain 音乐", "plain 音乐", "plain 音乐"},
        {"one\ntwo\tthree\r", "one two three ", "one\ntwo\tthree "},
        {std::string("nul\0byte", 8), "nul byte", "nul byte"},
        {"\x1b[31mred\x7f", " [31mred ", " [31mred "},
        {"c1\xC2\x85next\xC2\xA0nbsp", "c1 next\xC2\xA0nbsp", "c1 next\xC2\xA0nbsp"},  // NEL; NBSP
        {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\nDTITLE=Injected / Album\n", " DTITLE=Injected / Album ", "\nDTITLE=Injected / Album\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitleFromOutside(c.text), c.title);
        EXPECT_EQ(NotesFromOutside(c.text), c.notes);
        EXPECT_TRUE(IsValidUtf8(TitleFromOutside(c.text)));
    }
}

// libcdio reads CD-TEXT as Latin-1: UTF-8 written there comes back converted twice.
TEST(TextEncodingTest, Latin1MisreadingOfUtf8IsUndone) {
    struct Case {
        std::string text;
        std::string undone;
    } const cases[] = {
        {"\xC3\xA4\xC2\xB8\xC2\xAD\xC3\xA6\xC2\x96\xC2\x87", "中文"},
        {"Caf\xC3\x83\xC2\xA9", "Café"},  // "Café" in UTF-8, misread
        {"Café", "Café"},                 // Latin-1 "Café" read right: its byte E9 is no UTF-8
        {"plain", "plain"},               // nothing beyond ASCII
        {"中文", "中文"},                 // beyond U+00FF: no Latin-1 reading
        {"\xC3\xA4\xC2\xB8", "\xC3\xA4\xC2\xB8"},  // E4 B8 is a cut character: left alone
        {"bad\xFF", "bad\xFF"},                    // not UTF-8 at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(Latin1MisreadingUndone(c.text), c.undone) << c.text;
}
