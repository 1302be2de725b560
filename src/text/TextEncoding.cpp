#include "TextEncoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <type_traits>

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

struct CharsetInfo {
    TextCharset charset;
    const char* name;       // as the setting spells it
    const char* iconvName;  // the superset Windows programs wrote, where there is one
};

constexpr CharsetInfo kCharsets[] = {
    {TextCharset::kUtf8, "UTF-8", "UTF-8"},
    {TextCharset::kGb18030, "GB18030", "GB18030"},
    {TextCharset::kBig5, "Big5", "CP950"},
    {TextCharset::kShiftJis, "Shift_JIS", "CP932"},
    {TextCharset::kEucJp, "EUC-JP", "EUC-JP"},
    {TextCharset::kEucKr, "EUC-KR", "CP949"},
    {TextCharset::kWindows1252, "windows-1252", "CP1252"},
    {TextCharset::kWindows1251, "windows-1251", "CP1251"},
    {TextCharset::kKoi8R, "KOI8-R", "KOI8-R"},
};

const CharsetInfo& InfoOf(TextCharset charset) {
    for (const CharsetInfo& info : kCharsets) {
        if (info.charset == charset)
            return info;
    }
    return kCharsets[0];
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// uchardet's answers that fall into the code pages we read, with the supersets it reports.
std::optional<TextCharset> FromDetectorName(std::string_view name) {
    struct Alias {
        const char* name;
        TextCharset charset;
    };
    static constexpr Alias kAliases[] = {
        {"GB18030", TextCharset::kGb18030},
        {"GB2312", TextCharset::kGb18030},
        {"GBK", TextCharset::kGb18030},
        {"BIG5", TextCharset::kBig5},
        {"SHIFT_JIS", TextCharset::kShiftJis},
        {"EUC-JP", TextCharset::kEucJp},
        {"EUC-KR", TextCharset::kEucKr},
        {"UHC", TextCharset::kEucKr},
        {"WINDOWS-1252", TextCharset::kWindows1252},
        {"ISO-8859-1", TextCharset::kWindows1252},
        {"ISO-8859-15", TextCharset::kWindows1252},
        {"WINDOWS-1251", TextCharset::kWindows1251},
        {"KOI8-R", TextCharset::kKoi8R},
    };
    for (const Alias& alias : kAliases) {
        if (SameName(name, alias.name))
            return alias.charset;
    }
    return std::nullopt;
}

struct IconvCloser {
    void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};

enum class Conversion { kClean, kReplaced };

// Converts `text` from `fromCode` to UTF-8 into `out`. A sequence the code page does not define
// becomes U+FFFD, a character cut at the end is dropped; either makes the answer kReplaced.
Conversion Convert(const char* fromCode, std::string_view text, std::string& out) {
    out.clear();
    iconv_t raw = ::iconv_open("UTF-8", fromCode);
    if (raw == reinterpret_cast<iconv_t>(-1)) {
        out.assign(text.size(), '?');  // glibc ships every code page above; this is not reached
        return Conversion::kReplaced;
    }
    std::unique_ptr<void, IconvCloser> cd(raw);
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    Conversion result = Conversion::kClean;
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = ::iconv(raw, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        result = Conversion::kReplaced;
        if (errno == EINVAL)
            break;  // cut inside the last character
        out.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
    }
    return result;
}

bool DecodesCleanly(std::string_view text, TextCharset charset) {
    std::string ignored;
    return Convert(InfoOf(charset).iconvName, text, ignored) == Conversion::kClean;
}

std::optional<TextCharset> DetectorGuess(std::string_view sample) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? FromDetectorName(name) : std::nullopt;
}

size_t HighBytes(std::string_view text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

// Latin text has its accented letters one at a time between ASCII ones; the double-byte code
// pages put two high bytes side by side in most characters. uchardet takes short CJK text for
// windows-1252 now and then, and this tells the two apart.
bool LooksLatin(std::string_view text) {
    size_t paired = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80 &&
            static_cast<unsigned char>(text[i - 1]) >= 0x80)
            ++paired;
    }
    return paired * 4 <= HighBytes(text);
}

// Below these counts of high bytes a text is too short for a guess: one accented letter, or
// fewer than four double-byte characters.
constexpr size_t kReliableLatinBytes = 2;
constexpr size_t kReliableDoubleByteBytes = 8;

// A byte that windows-1252 shows as a letter (À to ÿ but × and ÷, Š, Œ, Ž, š, œ, ž, Ÿ, ª, µ, º)
// or as the punctuation Western titles use (typographic quotes and dashes, the ellipsis, ´, °,
// ©, ®, ¡, ¿, « and »).
bool IsLatinTextByte(unsigned char byte) {
    if (byte >= 0xC0)
        return byte != 0xD7 && byte != 0xF7;
    switch (byte) {
        case 0x85:
        case 0x8A:
        case 0x8C:
        case 0x8E:
        case 0x91:
        case 0x92:
        case 0x93:
        case 0x94:
        case 0x96:
        case 0x97:
        case 0x9A:
        case 0x9C:
        case 0x9E:
        case 0x9F:
        case 0xA1:
        case 0xA9:
        case 0xAA:
        case 0xAB:
        case 0xAE:
        case 0xB0:
        case 0xB4:
        case 0xB5:
        case 0xBA:
        case 0xBB:
        case 0xBF:
            return true;
        default:
            return false;
    }
}

// The Latin reading of `text` is a plausible one: its accented letters stand one at a time among
// ASCII ones, and nearly every high byte is a letter or a title's punctuation.
bool ReadsAsLatin(std::string_view text) {
    const size_t high = HighBytes(text);
    const auto latin = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return IsLatinTextByte(static_cast<unsigned char>(c));
    }));
    return high > 0 && LooksLatin(text) && latin * 4 >= high * 3;
}

// True when reading `text` as GB18030 takes a character whose trail byte is an ASCII one: the
// two-byte codes of GBK's extension area with a trail byte from 0x40 to 0x7E, and the four-byte
// codes with their ASCII digits. GB2312, which Chinese legacy text keeps to, has none of them;
// a Latin-1 letter before an ASCII letter ("\xEFi" of "Aïi") reads as one.
bool NeedsAsciiTrailBytes(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    auto isDigit = [&](size_t i) { return byte(i) >= 0x30 && byte(i) <= 0x39; };
    auto isLead = [&](size_t i) { return byte(i) >= 0x81 && byte(i) <= 0xFE; };
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (!isLead(i))
            continue;
        const unsigned char trail = byte(i + 1);
        if (trail >= 0x40 && trail <= 0x7E)
            return true;
        if (isDigit(i + 1) && i + 3 < text.size() && isLead(i + 2) && isDigit(i + 3))
            return true;
        if (trail >= 0x80)
            ++i;  // a two-byte code of the high half: its trail byte leads nothing
    }
    return false;
}

enum class LetterCase { kNone, kLower, kUpper };

// The case of the Cyrillic letter `byte` is in `charset` (windows-1251 or KOI8-R), kNone when it
// is none: the Russian alphabet, and in windows-1251 also the letters Ukrainian and Belarusian add.
LetterCase CyrillicLetter(unsigned char byte, TextCharset charset) {
    if (charset == TextCharset::kKoi8R) {
        if (byte >= 0xE0 || byte == 0xB3)
            return LetterCase::kUpper;
        return byte >= 0xC0 || byte == 0xA3 ? LetterCase::kLower : LetterCase::kNone;
    }
    if (byte >= 0xE0)
        return LetterCase::kLower;
    if (byte >= 0xC0)
        return LetterCase::kUpper;
    switch (byte) {
        case 0xA1:  // Ў
        case 0xA5:  // Ґ
        case 0xA8:  // Ё
        case 0xAA:  // Є
        case 0xAF:  // Ї
        case 0xB2:  // І
            return LetterCase::kUpper;
        case 0xA2:  // ў
        case 0xB3:  // і
        case 0xB4:  // ґ
        case 0xB8:  // ё
        case 0xBA:  // є
        case 0xBF:  // ї
            return LetterCase::kLower;
        default:
            return LetterCase::kNone;
    }
}

// The punctuation Russian titles use beside their letters: typographic quotes and dashes, the
// ellipsis, the numero sign, ©, ® and °, and the no-break space.
bool IsCyrillicPunctuation(unsigned char byte, TextCharset charset) {
    if (charset == TextCharset::kKoi8R)
        return byte == 0x9A || byte == 0x9C || byte == 0xBF;
    switch (byte) {
        case 0x84:
        case 0x85:
        case 0x91:
        case 0x92:
        case 0x93:
        case 0x94:
        case 0x96:
        case 0x97:
        case 0xA0:
        case 0xA9:
        case 0xAB:
        case 0xAE:
        case 0xB0:
        case 0xB9:
        case 0xBB:
            return true;
        default:
            return false;
    }
}

bool IsAsciiLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// `text` reads as Cyrillic words in `charset`: every high byte is a letter or a title's
// punctuation, the letters stand in runs (words, not the lone accented letters of Western text)
// and hardly ever touch an ASCII letter ("Canção" has its two letters inside a Latin word).
// `counted` gets the letters and how many of them are lower case.
struct CyrillicLetters {
    size_t all = 0;
    size_t lowerCase = 0;
};

bool ReadsAsCyrillicWords(std::string_view text, TextCharset charset, CyrillicLetters* counted) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    auto letterAt = [&](size_t i) {
        return i < text.size() && CyrillicLetter(byte(i), charset) != LetterCase::kNone;
    };
    auto asciiLetterAt = [&](size_t i) { return i < text.size() && IsAsciiLetter(byte(i)); };
    size_t letters = 0;
    size_t lowerCase = 0;
    size_t inRuns = 0;
    size_t touchingAscii = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (byte(i) < 0x80)
            continue;
        const LetterCase letter = CyrillicLetter(byte(i), charset);
        if (letter == LetterCase::kNone) {
            if (!IsCyrillicPunctuation(byte(i), charset))
                return false;
            continue;
        }
        ++letters;
        if (letter == LetterCase::kLower)
            ++lowerCase;
        const size_t before = i - 1;  // wraps past the start: then no neighbour
        if (letterAt(before) || letterAt(i + 1))
            ++inRuns;
        if (asciiLetterAt(before) || asciiLetterAt(i + 1))
            ++touchingAscii;
    }
    *counted = {letters, lowerCase};
    return letters > 0 && inRuns * 4 >= letters * 3 && touchingAscii * 8 <= letters;
}

// `text` is Russian (or Ukrainian, Belarusian) in `charset`: Cyrillic words, and where GB18030
// reads it too, mostly lower case. Chinese two-byte codes read as Cyrillic pairs of upper case
// letters in windows-1251 (the common characters' lead bytes lie below 0xE0), and short Chinese
// text made of bytes from 0xC0 on reads as words.
bool ReadsAsCyrillic(std::string_view text, TextCharset charset) {
    CyrillicLetters letters;
    if (!ReadsAsCyrillicWords(text, charset, &letters))
        return false;
    return !DecodesCleanly(text, TextCharset::kGb18030) || letters.lowerCase * 2 > letters.all;
}

bool GuessFits(std::string_view sample, TextCharset guess) {
    switch (guess) {
        case TextCharset::kWindows1252:
            return HighBytes(sample) >= kReliableLatinBytes && LooksLatin(sample);
        case TextCharset::kWindows1251:
            return ReadsAsCyrillic(sample, guess);
        case TextCharset::kKoi8R:  // its lower case is where GB2312's common characters lie
            return HighBytes(sample) >= kReliableDoubleByteBytes && ReadsAsCyrillic(sample, guess);
        default:
            return HighBytes(sample) >= kReliableDoubleByteBytes;
    }
}

// GB18030 reads `text` only through characters that Chinese text does not use, in a place where
// the Western code page reads an accented letter among ASCII ones ("Motörhead").
bool LatinReadsBetterThanGb18030(std::string_view text) {
    return NeedsAsciiTrailBytes(text) && ReadsAsLatin(text);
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

std::string WellFormedUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = SequenceLength(text, pos);
        if (length == 0) {
            out.append(kReplacement);
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

namespace {

std::string WithoutControls(std::string_view text, bool keepLineBreaks) {
    std::string out = WellFormedUtf8(text);
    for (size_t pos = 0; pos < out.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(out[pos]);
        if (keepLineBreaks && (byte == '\n' || byte == '\t'))
            continue;
        if (byte < 0x20 || byte == 0x7F) {
            out[pos] = ' ';
        } else if (byte == 0xC2 && pos + 1 < out.size() &&
                   static_cast<unsigned char>(out[pos + 1]) < 0xA0) {
            // U+0080..U+009F, the C1 controls: two bytes become one space.
            out.replace(pos, 2, " ");
        }
    }
    return out;
}

}  // namespace

std::string TitleFromOutside(std::string_view text) {
    return WithoutControls(text, false);
}

std::string NotesFromOutside(std::string_view text) {
    return WithoutControls(text, true);
}

std::string Latin1MisreadingUndone(std::string_view text) {
    if (!IsValidUtf8(text))
        return std::string(text);
    std::string bytes;
    bool beyondAscii = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        // Only U+0080 .. U+00FF, two bytes each, can be a Latin-1 byte.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size())
            return std::string(text);
        const auto next = static_cast<unsigned char>(text[++i]);
        bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        beyondAscii = true;
    }
    return beyondAscii && IsValidUtf8(bytes) ? bytes : std::string(text);
}

const char* TextCharsetName(TextCharset charset) {
    return InfoOf(charset).name;
}

std::optional<TextCharset> LegacyCharsetNamed(std::string_view name) {
    for (const CharsetInfo& info : kCharsets) {
        if (info.charset != TextCharset::kUtf8 && SameName(name, info.name))
            return info.charset;
    }
    return std::nullopt;
}

// GB18030, the default, gives way to windows-1252 where it would need its extension codes with
// ASCII trail bytes and the Western reading is plausible: lone accented letters among ASCII ones
// ("Björk", "Aïi"). Text whose high bytes mostly come in pairs stays Chinese, however many such
// codes it holds, unless they read as Russian words in windows-1251, the code page Russian
// Windows programs wrote. KOI8-R is only taken when uchardet names it for a long enough text.
TextCharset ChooseCharset(std::string_view sample, std::string_view setting) {
    if (IsValidUtf8(sample))
        return TextCharset::kUtf8;
    if (const auto forced = LegacyCharsetNamed(setting))
        return *forced;
    const std::optional<TextCharset> guess = DetectorGuess(sample);
    if (guess && GuessFits(sample, *guess) && DecodesCleanly(sample, *guess))
        return *guess;
    const bool cyrillic = ReadsAsCyrillic(sample, TextCharset::kWindows1251);
    if (!cyrillic && DecodesCleanly(sample, TextCharset::kGb18030) &&
        !LatinReadsBetterThanGb18030(sample))
        return TextCharset::kGb18030;
    if (cyrillic)
        return TextCharset::kWindows1251;
    if (ReadsAsLatin(sample))
        return TextCharset::kWindows1252;
    // Not Chinese after all: the guess when the text is at least well-formed in it, else the
    // Western code page, which reads any byte.
    if (guess && DecodesCleanly(sample, *guess))
        return *guess;
    return TextCharset::kWindows1252;
}

std::string DecodeText(std::string_view text, TextCharset charset, size_t maxSourceBytes) {
    if (charset == TextCharset::kUtf8) {
        if (IsValidUtf8(text))
            return CutUtf8(text, maxSourceBytes);
        charset = ChooseCharset(text);  // not UTF-8 after all: the caller's choice cannot hold
    }
    std::string out;
    Convert(InfoOf(charset).iconvName, text.substr(0, std::min(text.size(), maxSourceBytes)), out);
    return out;
}

std::string TextFileAsUtf8(std::string_view bytes) {
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
    constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
    std::string out;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        return WellFormedUtf8(bytes.substr(kUtf8Bom.size()));
    if (bytes.substr(0, kUtf16LeBom.size()) == kUtf16LeBom) {
        Convert("UTF-16LE", bytes.substr(kUtf16LeBom.size()), out);
        return out;
    }
    if (bytes.substr(0, kUtf16BeBom.size()) == kUtf16BeBom) {
        Convert("UTF-16BE", bytes.substr(kUtf16BeBom.size()), out);
        return out;
    }
    return DecodeText(bytes, ChooseCharset(bytes));
}
