// Test fixtures in legacy code pages, made with iconv from UTF-8 texts.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>

// `utf8` converted to the code page `charset` (an iconv name); throws when it cannot be.
inline std::string EncodedAs(const std::string& utf8, const char* charset) {
    iconv_t cd = ::iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no iconv for ") + charset);
    std::string input = utf8;
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        throw std::runtime_error("'" + utf8 + "' has no form in " + charset);
    out.resize(out.size() - outLeft);
    return out;
}
