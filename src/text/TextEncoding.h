// Text from outside the program: files written by other programs or on older systems (xmcd
// entries, Cdplayer.ini) may hold their titles in a legacy code page. Everything the program keeps
// is UTF-8, so such text is converted when it is read, and texts are shortened only at character
// boundaries.
//
// A source's code page is decided once over all of its text (one entry, one Cdplayer.ini section)
// and every value of it is then decoded with that choice, so that one short title cannot be read
// in another code page than its neighbours.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Utf8.h"

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with every byte that starts no well-formed UTF-8 sequence replaced by U+FFFD.
std::string WellFormedUtf8(std::string_view text);

// A title or name as it enters the program from outside (a server's answer, a cue sheet, a typed
// field): well-formed UTF-8 with every control character (C0, DEL, C1) a space, so no line break
// or escape sequence can reach a file, a tag or a widget through it.
std::string TitleFromOutside(std::string_view text);
// The same for free text of several lines (a disc's or track's notes): line feeds and tabs stay.
std::string NotesFromOutside(std::string_view text);

// UTF-8 text that a reader took for Latin-1 and converted once more (libcdio reads CD-TEXT and
// .toc files as Latin-1), back as it was written: when every character of `text` is below U+0100
// and their bytes form UTF-8 with at least one character beyond ASCII. Any other text is returned
// unchanged.
std::string Latin1MisreadingUndone(std::string_view text);

// The code pages legacy text is read in.
enum class TextCharset {
    kUtf8,
    kGb18030,
    kBig5,
    kShiftJis,
    kEucJp,
    kEucKr,
    kWindows1252,
    kWindows1251,
    kKoi8R,
};

// The name of a code page as the setting "CDDBCharset" and the README spell it: "UTF-8",
// "GB18030", "Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "windows-1252", "windows-1251", "KOI8-R".
const char* TextCharsetName(TextCharset charset);

// The legacy code page named `name` (case-insensitive); nothing for "auto", "UTF-8" or an unknown
// name.
std::optional<TextCharset> LegacyCharsetNamed(std::string_view name);

// How the text of one source is decoded. Valid UTF-8 stays UTF-8. Otherwise `setting` ("auto" or
// the name of a legacy code page) decides: a named code page is used as it is; "auto" asks
// uchardet, restricted to the code pages above, and falls back to GB18030, the Chinese default,
// when the text is short or the guess does not fit it. Russian text in windows-1251 is told from
// Chinese and Western text by its words: runs of Cyrillic letters, mostly lower case, that never
// touch an ASCII letter.
TextCharset ChooseCharset(std::string_view sample, std::string_view setting = "auto");

// `text` converted from `charset` to UTF-8. Of the source at most `maxSourceBytes` bytes are
// taken; a character cut there is dropped. A byte sequence the code page does not define becomes
// U+FFFD. The result is always valid UTF-8.
std::string DecodeText(std::string_view text, TextCharset charset,
                       size_t maxSourceBytes = std::string_view::npos);

// A whole text file written by another program (a cue sheet) as UTF-8: a byte-order mark decides
// UTF-8 or UTF-16 (little- or big-endian) and is dropped; without one, ChooseCharset decides over
// the whole text.
std::string TextFileAsUtf8(std::string_view bytes);
