#include "TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

// Length of the well-formed UTF-8 sequence at `pos`, 0 when there is none.
size_t SequenceLength(std::string_view text, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80)
        return 1;
    size_t length;
    uint32_t min;
    uint32_t value;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// Converts with iconv; false when the text holds a sequence the code page does not define or
// ends inside a character.
bool Convert(const char* fromCode, std::string_view text, std::string& out) {
    iconv_t cd = ::iconv_open("UTF-8", fromCode);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    bool ok = true;
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        ok = false;
        break;
    }
    ::iconv_close(cd);
    return ok;
}

// The longest prefix of GB18030 text of at most `limit` bytes that ends between characters.
size_t Gb18030Cut(std::string_view text, size_t limit) {
    size_t pos = 0;
    while (pos < text.size()) {
        auto lead = static_cast<unsigned char>(text[pos]);
        size_t length = 1;
        if (lead >= 0x81 && pos + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[pos + 1]);
            length = (next >= 0x30 && next <= 0x39) ? 4 : 2;
        }
        if (pos + length > limit)
            break;
        pos += length;
    }
    return pos;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = SequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string LegacyToUtf8(std::string_view text, size_t maxSourceBytes) {
    if (IsValidUtf8(text))
        return CutUtf8(text, maxSourceBytes);
    std::string converted;
    if (Convert("GB18030", text, converted) && IsValidUtf8(converted)) {
        if (text.size() <= maxSourceBytes)
            return converted;
        if (Convert("GB18030", text.substr(0, Gb18030Cut(text, maxSourceBytes)), converted))
            return converted;
    }
    return Latin1ToUtf8(text.substr(0, std::min(text.size(), maxSourceBytes)));
}

std::string CutUtf8(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}
