#include "ProxyPassword.h"

#include <cmath>
#include <random>

namespace {

constexpr int32_t kAddendA = 7;
constexpr int32_t kAddendB = 13;
constexpr int32_t kFillerMask = 7;

int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// trunc(sqrt(abs(v) + addend)); abs is taken in 64 bits so INT32_MIN has a value.
int32_t RootOf(int32_t v, int32_t addend) {
    int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(magnitude + addend)));
}

int32_t Draw(std::mt19937& generator) {
    return Wrap(generator());
}

}  // namespace

std::vector<int32_t> ScramblePassword(const std::string& password, uint32_t seed) {
    const std::string text = password.substr(0, kMaxProxyPasswordBytes);
    const int32_t length = static_cast<int32_t>(text.size());

    std::mt19937 generator(seed);
    std::vector<int32_t> words;
    const int32_t r = Draw(generator);
    words.push_back(r);
    words.push_back(length ^ RootOf(r, kAddendA));

    const int32_t fillers = WrapAdd(r, length) & kFillerMask;
    int32_t sum = 0;
    for (int32_t k = 0; k < fillers; ++k) {
        std::mt19937 filler(static_cast<uint32_t>(seed + static_cast<uint32_t>(words[k])));
        Draw(filler);
        words.push_back(Draw(filler));
        sum = WrapAdd(sum, words.back());
    }
    for (int32_t i = 0; i < length; ++i) {
        const int32_t c = static_cast<int32_t>(static_cast<signed char>(text[i]));
        const int32_t chained = WrapAdd(words[fillers + i], words[fillers + i + 1]);
        words.push_back(RootOf(chained, kAddendB) ^ c ^ sum);
    }
    return words;
}

std::string UnscramblePassword(const std::vector<int32_t>& words) {
    const int64_t count = static_cast<int64_t>(words.size());
    if (count < 2)
        return {};
    const int32_t length = words[1] ^ RootOf(words[0], kAddendA);
    const int32_t fillers = WrapAdd(words[0], length) & kFillerMask;
    if (length < 0 || length > static_cast<int32_t>(kMaxProxyPasswordBytes))
        return {};
    if (static_cast<int64_t>(fillers) + length + 2 > count)
        return {};

    int32_t sum = 0;
    for (int32_t k = 0; k < fillers; ++k)
        sum = WrapAdd(sum, words[2 + k]);
    std::string password;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t chained = WrapAdd(words[fillers + i], words[fillers + i + 1]);
        const int32_t c = RootOf(chained, kAddendB) ^ words[fillers + 2 + i] ^ sum;
        password.push_back(static_cast<char>(c & 0xFF));
    }
    return password;
}
