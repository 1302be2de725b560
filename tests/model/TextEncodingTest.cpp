// Text from older systems becomes valid UTF-8; shortening never splits a character.
#include <gtest/gtest.h>

#include <string>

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

TEST(TextEncodingTest, LegacyTextIsConverted) {
    EXPECT_EQ(LegacyToUtf8("already UTF-8: 音"), "already UTF-8: 音");
    EXPECT_EQ(LegacyToUtf8("\xD2\xF4\xC0\xD6"), "音乐");  // GBK
    EXPECT_EQ(LegacyToUtf8("Caf\xE9"), "Café");           // no GBK text ends in a lead byte
    EXPECT_EQ(LegacyToUtf8("\x80\xFF"), "\xC2\x80\xC3\xBF");
}

TEST(TextEncodingTest, SourceLimitCutsBetweenCharacters) {
    // Three GBK characters, six bytes: a limit of 5 keeps two of them.
    EXPECT_EQ(LegacyToUtf8("\xD2\xF4\xC0\xD6\xD2\xF4", 5), "音乐");
    EXPECT_EQ(LegacyToUtf8("音乐", 5), "音");
    EXPECT_EQ(CutUtf8("a音", 3), "a");
    EXPECT_EQ(CutUtf8("a音", 4), "a音");
    EXPECT_EQ(CutUtf8("abc", 0), "");
}

}  // namespace
