/*
 * Turns passwords into lists of integer words and back, with seeds at the edges of the 32-bit
 * range, bytes that are not valid UTF-8, overlong input and damaged lists.
 */
#include "ProxyPassword.h"

#include <gtest/gtest.h>

TEST(ProxyPasswordTest, RoundTripsAcrossSeedsAndBytes) {
    const std::string samples[] = {
        "", "a", "pass word", "密码", std::string("\x80\xff\x01", 3), std::string(79, 'z')};
    for (uint32_t seed : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 123456789u}) {
        for (const std::string& password : samples) {
            auto words = ScramblePassword(password, seed);
            // Even an empty password gives at least two words.
            EXPECT_GE(words.size(), password.size() + 2);
            EXPECT_EQ(UnscramblePassword(words), password) << "seed " << seed;
        }
    }
}

TEST(ProxyPasswordTest, OverlongPasswordsAreCutTo79Bytes) {
    EXPECT_EQ(UnscramblePassword(ScramblePassword(std::string(100, 'q'), 5)), std::string(79, 'q'));
}

TEST(ProxyPasswordTest, DamagedRecordsGiveEmptyPassword) {
    auto words = ScramblePassword("secret", 42);
    EXPECT_EQ(UnscramblePassword({}), "");
    EXPECT_EQ(UnscramblePassword({words[0]}), "");
    // One missing word at the end must give an empty password, not a shortened one.
    words.pop_back();
    EXPECT_EQ(UnscramblePassword(words), "");
    EXPECT_EQ(UnscramblePassword({INT32_MIN, INT32_MIN, INT32_MIN}), "");
}
