// Text from outside the program: files written on older systems (Cdplayer.ini, xmcd entries)
// may hold their titles in a legacy code page. Everything the program keeps is UTF-8, so such
// text is converted when it is read, and texts are shortened only at character boundaries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` unchanged when it is valid UTF-8; otherwise read as GB18030 (the Chinese Windows code
// page GBK is a subset), and when that fails as Latin-1. Of the source text at most
// `maxSourceBytes` bytes are taken, cut at a character boundary of its encoding. The result is
// always valid UTF-8.
std::string LegacyToUtf8(std::string_view text, size_t maxSourceBytes = std::string_view::npos);

// The longest prefix of at most `limit` bytes that does not split a UTF-8 sequence.
std::string CutUtf8(std::string_view text, size_t limit);
