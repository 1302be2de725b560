// The xmcd entry format: writing the disc information as an entry and reading it back.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>

#include "BuildName.h"
#include "Cddb.h"
#include "DebugLog.h"
#include "DiscInfo.h"
#include "SettingStore.h"
#include "TextEncoding.h"

namespace {

constexpr size_t kReadLineLimit = 80;
constexpr size_t kTitleLimit = 80;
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

std::string Trimmed(const std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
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

// Consecutive lines of one indexed key (TTITLE3, TTITLE3, ...) join into one text; the joined
// bytes are converted once the run ends.
class TrackTextRun {
public:
    explicit TrackTextRun(std::string TrackEntry::*field) : field_(field) {}

    void Add(DiscInfo& disc, int index, std::string_view value) {
        if (index != index_) {
            Flush(disc);
            index_ = index;
        }
        text_.append(value);
    }

    void Flush(DiscInfo& disc) {
        if (index_ >= 0)
            disc.entries[static_cast<size_t>(index_)].*field_ =
                ReplaceForFileNames(LegacyToUtf8(text_));
        text_.clear();
    }

private:
    std::string TrackEntry::*field_;
    int index_ = -1;
    std::string text_;
};

// A line as the reader sees it: at most its first 80 bytes. When the line is UTF-8 the cut does
// not split a character.
std::string ReadablePart(std::string_view line) {
    if (line.size() <= kReadLineLimit)
        return std::string(line);
    if (IsValidUtf8(line))
        return CutUtf8(line, kReadLineLimit);
    return std::string(line.substr(0, kReadLineLimit));
}

// The text before the marker at `pos`, without the "\n" escape that WriteEntry puts in front of
// the year marker.
std::string BeforeMarker(const std::string& text, size_t pos) {
    std::string before = text.substr(0, pos);
    if (before.size() >= 2 && before.compare(before.size() - 2, 2, "\\n") == 0)
        before.resize(before.size() - 2);
    return before;
}

void ApplyExtendedData(DiscInfo& disc, const std::string& raw) {
    std::string text = LegacyToUtf8(raw);
    const size_t genre = text.find("ID3G:");
    if (genre != std::string::npos) {
        const long value = LeadingNumber(text, genre + 5, 4);
        if (value >= 0 && value <= 255)
            disc.genreIndex = static_cast<uint8_t>(value);
        text.resize(genre);
    }
    const size_t id3Year = text.find("ID3Y:");
    if (id3Year != std::string::npos) {
        disc.year = CutUtf8(std::string_view(text).substr(id3Year + 5), 4);
        text = BeforeMarker(text, id3Year);
    } else if (const size_t year = text.find("YEAR:"); year != std::string::npos) {
        disc.year = CutUtf8(std::string_view(text).substr(std::min(text.size(), year + 6)), 4);
        text = BeforeMarker(text, year);
    }
    disc.extendedInfo = Trimmed(text);
}

void ApplyDiscTitle(DiscInfo& disc, const std::string& raw) {
    const std::string text = LegacyToUtf8(raw);
    const size_t separator = text.find(" / ");
    if (separator == std::string::npos) {
        // xmcd's convention: without a separator artist and title are the same text.
        disc.artist = text;
        disc.title = CutUtf8(text, kTitleLimit);
        return;
    }
    disc.artist = text.substr(0, separator);
    disc.title = CutUtf8(std::string_view(text).substr(separator + 3), kTitleLimit);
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

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void CCddb::WriteKeyValue(std::string& out, std::string_view key, std::string_view value,
                          std::string_view lineEnd) {
    const size_t room = key.size() < kLineRoom ? kLineRoom - key.size() : 1;
    size_t pos = 0;
    do {
        const std::string_view piece = value.substr(pos, room);
        out.append(key).append("=").append(piece).append(lineEnd);
        pos += piece.size();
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
    text.append("# Submitted via: ").append(disc_.submittedVia).append(end);
    text.append("#").append(end);
    WriteKeyValue(text, "DISCID", discIdText_, end);
    WriteKeyValue(text, "DTITLE", disc_.artist + " / " + disc_.title, end);
    for (int i = 0; i < count; ++i)
        WriteKeyValue(text, "TTITLE" + std::to_string(i),
                      disc_.entries[static_cast<size_t>(i)].title, end);
    char yearAndGenre[64];
    std::snprintf(yearAndGenre, sizeof yearAndGenre, "\\nYEAR: %4s  ID3G:%4d", disc_.year.c_str(),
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

int CCddb::ParseEntry(const std::string& entry) {
    std::string text = entry;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());

    std::string discTitle;
    std::string extendedData;
    bool haveDiscTitle = false;
    bool haveExtendedData = false;
    TrackTextRun titles(&TrackEntry::title);
    TrackTextRun extended(&TrackEntry::extendedInfo);

    size_t start = 0;
    // A last line without its LF is not read.
    for (size_t newline; (newline = text.find('\n', start)) != std::string::npos;
         start = newline + 1) {
        const std::string line =
            ReadablePart(std::string_view(text).substr(start, newline - start));
        size_t valueStart = 0;
        if (StartsWith(line, "DTITLE=")) {
            discTitle.append(line, 7);
            haveDiscTitle = true;
        }
        if (StartsWith(line, "EXTD=")) {
            extendedData.append(line, 5);
            haveExtendedData = true;
        }
        if (StartsWith(line, "TTITLE")) {
            const int index = TrackIndex(line, 6, &valueStart);
            if (index >= 0)
                titles.Add(disc_, index, std::string_view(line).substr(valueStart));
        }
        if (StartsWith(line, "EXTT")) {
            const int index = TrackIndex(line, 4, &valueStart);
            if (index >= 0)
                extended.Add(disc_, index, std::string_view(line).substr(valueStart));
        }
        if (StartsWith(line, "# Revision:"))
            disc_.revision = static_cast<int>(std::max(0L, LeadingNumber(line, 11, line.size())));
        if (StartsWith(line, "# Submitted via:"))
            disc_.submittedVia = LegacyToUtf8(line.size() > 17 ? line.substr(17) : "");
    }
    titles.Flush(disc_);
    extended.Flush(disc_);
    if (haveExtendedData)
        ApplyExtendedData(disc_, extendedData);
    if (haveDiscTitle)
        ApplyDiscTitle(disc_, discTitle);
    return 1;
}
