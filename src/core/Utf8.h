// UTF-8 text cut to a byte limit without splitting a character.
#pragma once

#include <string>
#include <string_view>

// At most `limit` bytes of `text`, ending before a character that would not fit whole.
std::string CutUtf8(std::string_view text, size_t limit);
