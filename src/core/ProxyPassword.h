// The scrambled form in which the proxy password is stored: a list of 32-bit words that changes
// at every save. Word 0 is random, word 1 hides the length, a random number of filler words
// follows, then one word per password byte chained to the two words before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kMaxProxyPasswordBytes = 79;

// Scrambles `password` (at most 79 bytes; longer input is cut). `seed` varies the words.
std::vector<int32_t> ScramblePassword(const std::string& password, uint32_t seed);

// The password of a stored word list; empty when the record is damaged or missing.
std::string UnscramblePassword(const std::vector<int32_t>& words);
