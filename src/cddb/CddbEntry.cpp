// The xmcd entry format: writing the disc information as an entry and reading it back.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>

#include "Cddb.h"
#include "DebugLog.h"
#include "DiscInfo.h"
#include "Id3Genres.h"
#include "SettingStore.h"
#include "TextEncoding.h"

namespace {

constexpr size_t kLineRoom = 75;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string Format(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

int TrackCountOf(const DiscInfo& disc) {
    return std::clamp(disc.trackCount, 0, kMaxTocEntries - 1);
}

std::string Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// atoi of at most `count` characters from `pos`: leading blanks, a sign, digits.
long LeadingNumber(const std::string& text, size_t pos, size_t count) {
    const size_t end = std::min(text.size(), pos + count);
    while (pos < end && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < end && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    long value = 0;
    for (; pos < end && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        value = std::min<long>(value * 10 + (text[pos] - '0'), INT_MAX);
    return negative ? -value : value;
}

// The index of a "TTITLEnn=" / "EXTTnn=" line: one digit followed by "=" or two digits followed
// by "="; the value starts after the "=". -1 for anything else.
int TrackIndex(const std::string& line, size_t keyLength, size_t* valueStart) {
    auto digit = [&](size_t i) {
        return i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]));
    };
    if (digit(keyLength) && keyLength + 1 < line.size() && line[keyLength + 1] == '=') {
        *valueStart = keyLength + 2;
        return line[keyLength] - '0';
    }
    if (digit(keyLength) && digit(keyLength + 1) && keyLength + 2 < line.size() &&
        line[keyLength + 2] == '=') {
        *valueStart = keyLength + 3;
        return (line[keyLength] - '0') * 10 + (line[keyLength + 1] - '0');
    }
    return -1;
}

// One text of the entry as its lines give it, before decoding: whether its key appeared, and the
// values of its lines joined.
struct RawText {
    bool present = false;
    std::string bytes;

    void Append(std::string_view value) {
        present = true;
        bytes.append(value);
    }
};

using TrackTexts = std::array<RawText, kMaxTocEntries>;

// Consecutive lines of one indexed key (TTITLE3, TTITLE3, ...) join into one text; a later,
// separated line of an index seen before starts that text afresh.
class TrackTextRun {
public:
    explicit TrackTextRun(TrackTexts& texts) : texts_(texts) {}

    void Add(int index, std::string_view value) {
        RawText& text = texts_[static_cast<size_t>(index)];
        if (index != index_)
            text = RawText{};
        index_ = index;
        text.Append(value);
    }

private:
    TrackTexts& texts_;
    int index_ = -1;
};

// Every text of an entry, as read from its lines.
struct RawEntry {
    RawText discTitle;
    RawText extendedData;
    RawText year;   // DYEAR
    RawText genre;  // DGENRE
    RawText submittedVia;
    TrackTexts titles;
    TrackTexts extended;
    bool haveRevision = false;
    int revision = 0;

    // All texts, one per line: what the code page is decided on.
    std::string Sample() const {
        std::string sample;
        for (const RawText* text : {&discTitle, &extendedData, &year, &genre, &submittedVia})
            sample.append(text->bytes).append("\n");
        for (const TrackTexts* texts : {&titles, &extended}) {
            for (const RawText& text : *texts)
                sample.append(text.bytes).append("\n");
        }
        return sample;
    }
};

// A text as an xmcd value: a backslash, line feed and tab as the format's escapes "\\", "\n" and
// "\t"; any other control character a space and bytes that are no UTF-8 U+FFFD, so that no text
// can start a line (and so a key) of its own.
std::string XmcdEscaped(std::string_view text) {
    std::string out;
    for (const char c : NotesFromOutside(text)) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The value of an xmcd key with its escapes resolved; a backslash before any other character
// stays as it is (entries of older programs wrote them raw).
std::string XmcdUnescaped(std::string_view text) {
    std::string out;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        if (text[pos] != '\\' || (next != 'n' && next != 't' && next != '\\')) {
            out += text[pos];
            continue;
        }
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++pos;
    }
    return out;
}

// True when `piece` ends in a backslash that begins an escape (an odd run of them): such a piece
// is cut one byte shorter so that an escape never spans two lines.
bool EndsInsideAnEscape(std::string_view piece) {
    size_t run = 0;
    while (run < piece.size() && piece[piece.size() - 1 - run] == '\\')
        ++run;
    return run % 2 == 1;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void ReadEntryLine(RawEntry& entry, TrackTextRun& titles, TrackTextRun& extended,
                   const std::string& line) {
    size_t valueStart = 0;
    if (StartsWith(line, "DTITLE="))
        entry.discTitle.Append(std::string_view(line).substr(7));
    else if (StartsWith(line, "DYEAR="))
        entry.year.Append(std::string_view(line).substr(6));
    else if (StartsWith(line, "DGENRE="))
        entry.genre.Append(std::string_view(line).substr(7));
    else if (StartsWith(line, "EXTD="))
        entry.extendedData.Append(std::string_view(line).substr(5));
    else if (StartsWith(line, "TTITLE")) {
        const int index = TrackIndex(line, 6, &valueStart);
        if (index >= 0)
            titles.Add(index, std::string_view(line).substr(valueStart));
    } else if (StartsWith(line, "EXTT")) {
        const int index = TrackIndex(line, 4, &valueStart);
        if (index >= 0)
            extended.Add(index, std::string_view(line).substr(valueStart));
    } else if (StartsWith(line, "# Revision:")) {
        entry.haveRevision = true;
        entry.revision = static_cast<int>(std::max(0L, LeadingNumber(line, 11, line.size())));
    } else if (StartsWith(line, "# Submitted via:")) {
        entry.submittedVia = RawText{};
        entry.submittedVia.Append(line.size() > 17 ? std::string_view(line).substr(17) : "");
    }
}

// The text before the marker at `pos`, without the line break that WriteEntry puts in front of
// the year marker.
std::string BeforeMarker(const std::string& text, size_t pos) {
    std::string before = text.substr(0, pos);
    if (!before.empty() && before.back() == '\n')
        before.pop_back();
    return before;
}

// EXTD: the disc's free text, with the year and genre markers of entries written before DYEAR
// and DGENRE. Those markers count as given only when the entry has no DYEAR or DGENRE line: an
// entry that has them wrote its own defaults into the markers.
void ApplyExtendedData(DiscInfo& disc, std::string text, const RawEntry& entry) {
    const size_t genre = text.find("ID3G:");
    if (genre != std::string::npos) {
        const long value = LeadingNumber(text, genre + 5, 4);
        if (value >= 0 && value <= 255) {
            disc.genreIndex = static_cast<uint8_t>(value);
            disc.genreGiven = !entry.genre.present;
        }
        text.resize(genre);
    }
    const size_t id3Year = text.find("ID3Y:");
    const size_t year = text.find("YEAR:");
    if (id3Year != std::string::npos) {
        disc.year = CutUtf8(std::string_view(text).substr(id3Year + 5), 4);
        text = BeforeMarker(text, id3Year);
    } else if (year != std::string::npos) {
        disc.year = CutUtf8(std::string_view(text).substr(std::min(text.size(), year + 6)), 4);
        text = BeforeMarker(text, year);
    }
    if (id3Year != std::string::npos || year != std::string::npos)
        disc.yearGiven = !entry.year.present;
    disc.extendedInfo = Trimmed(text);
}

// DYEAR: decimal digits; anything else is no year.
void ApplyYear(DiscInfo& disc, const std::string& text) {
    const std::string year = Trimmed(text);
    if (year.empty() || year.size() > 4 || !std::all_of(year.begin(), year.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return;
    disc.year = year;
    disc.yearGiven = true;
}

// The ID3v1 genre named `name` (case-insensitive), or -1.
int Id3GenreNamed(const std::string& name) {
    const char* const* names = Id3GenreNames();
    for (int i = 0; i < kId3GenreNameCount; ++i) {
        if (strcasecmp(names[i], name.c_str()) == 0)
            return i;
    }
    return -1;
}

// DGENRE: the genre's text; when it names an ID3v1 genre that number too.
void ApplyGenre(DiscInfo& disc, const std::string& text) {
    const std::string genre = Trimmed(text);
    if (genre.empty())
        return;
    disc.genreText = genre;
    disc.genreGiven = true;
    const int number = Id3GenreNamed(genre);
    if (number >= 0)
        disc.genreIndex = static_cast<uint8_t>(number);
}

void ApplyDiscTitle(DiscInfo& disc, const std::string& value) {
    const std::string text = TitleFromOutside(value);
    const size_t separator = text.find(" / ");
    if (separator == std::string::npos) {
        // xmcd's convention: without a separator artist and title are the same text.
        disc.artist = text;
        disc.title = text;
        return;
    }
    disc.artist = text.substr(0, separator);
    disc.title = text.substr(separator + 3);
}

// What DGENRE says: the genre's text, or the name of a genre number given without one.
std::string GenreLine(const DiscInfo& disc) {
    if (!disc.genreText.empty())
        return disc.genreText;
    return disc.genreGiven ? Id3GenreName(disc.genreIndex) : std::string();
}

// True when the file is not empty and its last byte is not a LF (an entry appended there would
// otherwise continue its last line).
bool EndsInsideALine(std::FILE* file) {
    if (std::fseek(file, -1, SEEK_END) != 0)
        return false;
    const bool inside = std::fgetc(file) != '\n';
    std::fseek(file, 0, SEEK_END);  // a write may follow a read only after a seek
    return inside;
}

}  // namespace

void CCddb::WriteKeyValue(std::string& out, std::string_view key, std::string_view text,
                          std::string_view lineEnd) {
    const size_t room = key.size() < kLineRoom ? kLineRoom - key.size() : 2;
    const std::string value = XmcdEscaped(text);
    size_t pos = 0;
    do {
        const std::string_view rest = std::string_view(value).substr(pos);
        // A piece never ends inside a UTF-8 character or an escape; a character longer than the
        // room goes whole.
        size_t length = CutUtf8(rest, room).size();
        if (length < rest.size() && EndsInsideAnEscape(rest.substr(0, length)))
            --length;
        if (length == 0 && !rest.empty()) {
            length = 1;
            while (length < rest.size() &&
                   (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
                ++length;
        }
        out.append(key).append("=").append(rest.substr(0, length)).append(lineEnd);
        pos += length;
    } while (pos < value.size());
}

int CCddb::WriteEntry(const std::string& path) {
    const bool windows = WindowsLayout();
    // Windows-layout range files keep CR LF, the layout other programs share.
    const std::string_view end = windows ? "\r\n" : "\n";
    const int count = TrackCountOf(disc_);
    QTRACE_BARE(Debug().local.load(), "Start of WriteEntry");

    std::string text;
    if (windows) {
        QTRACE_BARE(Debug().local.load(), "WriteEntry: Write #FILENAME tag for Windows CDDB");
        text.append("#FILENAME=").append(discIdText_).append(end);
    }
    text.append("# xmcd CD database file").append(end);
    text.append("# Copyright (C) 1993-2004 Ti Kan, the xmcd CD database format").append(end);
    text.append("#").append(end);
    text.append("# Track frame offsets:").append(end);
    for (int i = 0; i < count; ++i)
        text.append(Format("#\t%u", disc_.entries[static_cast<size_t>(i)].startSector + 150))
            .append(end);
    text.append("#").append(end);
    text.append(Format("# 光盘时间长度: %d 秒", disc_.totalSeconds)).append(end);
    text.append("#").append(end);
    text.append(Format("# Revision: %d", disc_.revision)).append(end);
    text.append("# Submitted via: ").append(TitleFromOutside(disc_.submittedVia)).append(end);
    text.append("#").append(end);
    WriteKeyValue(text, "DISCID", discIdText_, end);
    WriteKeyValue(text, "DTITLE", disc_.artist + " / " + disc_.title, end);
    // The year and genre that no source gave stay out of DYEAR and DGENRE.
    WriteKeyValue(text, "DYEAR", disc_.yearGiven ? Trimmed(disc_.year) : std::string(), end);
    WriteKeyValue(text, "DGENRE", GenreLine(disc_), end);
    for (int i = 0; i < count; ++i)
        WriteKeyValue(text, "TTITLE" + std::to_string(i),
                      disc_.entries[static_cast<size_t>(i)].title, end);
    char yearAndGenre[64];
    std::snprintf(yearAndGenre, sizeof yearAndGenre, "\nYEAR: %4s  ID3G:%4d", disc_.year.c_str(),
                  disc_.genreIndex);
    WriteKeyValue(text, "EXTD", disc_.extendedInfo + yearAndGenre, end);
    for (int i = 0; i < count; ++i)
        WriteKeyValue(text, "EXTT" + std::to_string(i),
                      disc_.entries[static_cast<size_t>(i)].extendedInfo, end);
    text.append("PLAYORDER=").append(end);

    FilePtr file(std::fopen(path.c_str(), windows ? "ab+" : "wb"));
    if (!file)
        return 0;
    if (windows && EndsInsideALine(file.get()))
        text.insert(0, end);
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    const bool closed = std::fclose(file.release()) == 0;
    QTRACE_BARE(Debug().local.load(), "Entry written");
    return written && closed ? 1 : 0;
}

int CCddb::ParseEntry(const std::string& entryText) {
    std::string entry = entryText;
    std::erase(entry, '\r');
    RawEntry raw;
    TrackTextRun titles(raw.titles);
    TrackTextRun extended(raw.extended);
    size_t start = 0;
    // Lines are read whole; a last line without its LF is not read.
    for (size_t newline; (newline = entry.find('\n', start)) != std::string::npos;
         start = newline + 1) {
        ReadEntryLine(raw, titles, extended, entry.substr(start, newline - start));
    }

    // One code page for the whole entry.
    const TextCharset charset = ChooseCharset(raw.Sample(), Settings().cddbCharset);
    // Escapes are resolved after decoding: in a legacy code page a backslash byte may be the
    // second half of a character.
    const auto decoded = [charset](const RawText& text) {
        return NotesFromOutside(XmcdUnescaped(DecodeText(text.bytes, charset)));
    };
    for (size_t i = 0; i < raw.titles.size(); ++i) {
        if (raw.titles[i].present)
            disc_.entries[i].title = TitleFromOutside(decoded(raw.titles[i]));
        if (raw.extended[i].present)
            disc_.entries[i].extendedInfo = decoded(raw.extended[i]);
    }
    if (raw.haveRevision)
        disc_.revision = raw.revision;
    if (raw.submittedVia.present)
        disc_.submittedVia = TitleFromOutside(decoded(raw.submittedVia));
    if (raw.extendedData.present)
        ApplyExtendedData(disc_, decoded(raw.extendedData), raw);
    // DYEAR and DGENRE win over the markers in EXTD.
    if (raw.year.present)
        ApplyYear(disc_, decoded(raw.year));
    if (raw.genre.present)
        ApplyGenre(disc_, decoded(raw.genre));
    if (raw.discTitle.present)
        ApplyDiscTitle(disc_, decoded(raw.discTitle));
    return 1;
}
