#include "BuildName.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TextEncoding.h"
#include "TrackRecord.h"
#include "Translate.h"

namespace {

// Every token BuildName replaces, in both spellings.
constexpr std::string_view kKnownTokens[] = {
    "<Artist>", "<artist>", "<Album>",    "<album>",    "<Year>",  "<year>",
    "<Title>",  "<title>",  "<Tracknum>", "<tracknum>", "<Genre>", "<genre>",
};

void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
    size_t pos = 0;
    while ((pos = text.find(token, pos)) != std::string::npos) {
        text.replace(pos, token.size(), value);
        pos += value.size();
    }
}

bool OnlyDots(std::string_view component) {
    return !component.empty() && component.find_first_not_of('.') == std::string_view::npos;
}

// One path component that stays where it is put and fits the file system.
std::string SafeComponent(std::string_view component) {
    std::string safe = CutUtf8(component, kMaxNameBytes);
    return OnlyDots(safe) ? std::string("_") : safe;
}

// Control characters become blanks, then each '/'-separated component is made safe.
std::string SafePath(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    std::string result;
    size_t start = 0;
    while (true) {
        size_t slash = text.find('/', start);
        std::string_view component = std::string_view(text).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        result += SafeComponent(component);
        if (slash == std::string::npos)
            break;
        result += '/';
        start = slash + 1;
    }
    return result;
}

}  // namespace

std::string ReplaceForFileNames(std::string value) {
    for (char& c : value) {
        switch (c) {
            case '\\':
            case '/':
            case '?':
            case ':':
            case '"':
            case '|':
                c = ' ';
                break;
            case '<':
                c = '(';
                break;
            case '>':
                c = ')';
                break;
            default:
                break;
        }
    }
    return value;
}

void BuildName(const TrackRecord& record, std::string& name, std::string& dir) {
    name.clear();
    dir.clear();

    const std::string artist = ReplaceForFileNames(record.artist);
    const std::string album = ReplaceForFileNames(record.album);
    const std::string title = ReplaceForFileNames(record.title);
    const std::string year = ReplaceForFileNames(record.year);
    const std::string genre = ReplaceForFileNames(record.genre);
    char trackNumber[16];
    std::snprintf(trackNumber, sizeof trackNumber, "%02d", record.trackNumber);

    std::string result = record.nameFormat;
    for (char& c : result) {
        if (c == '\\')
            c = '/';
    }
    // A release's album artist names its folders, so that a compilation stays in one folder;
    // the file name keeps the track's own artist.
    const size_t lastSeparator = result.find_last_of('/');
    if (!record.release.albumArtist.empty() && lastSeparator != std::string::npos) {
        std::string folders = result.substr(0, lastSeparator + 1);
        const std::string albumArtist = ReplaceForFileNames(record.release.albumArtist);
        ReplaceAll(folders, "<Artist>", albumArtist);
        ReplaceAll(folders, "<artist>", albumArtist);
        result = folders + result.substr(lastSeparator + 1);
    }
    ReplaceAll(result, "<Artist>", artist);
    ReplaceAll(result, "<artist>", artist);
    ReplaceAll(result, "<Album>", album);
    ReplaceAll(result, "<album>", album);
    ReplaceAll(result, "<Year>", year);
    ReplaceAll(result, "<year>", year);
    ReplaceAll(result, "<Title>", title);
    ReplaceAll(result, "<title>", title);
    ReplaceAll(result, "<Tracknum>", trackNumber);
    ReplaceAll(result, "<tracknum>", trackNumber);
    ReplaceAll(result, "<Genre>", genre);
    ReplaceAll(result, "<genre>", genre);

    result = SafePath(std::move(result));
    size_t slash = result.find_last_of('/');
    if (slash == std::string::npos) {
        name = result;
    } else {
        dir = result.substr(0, slash + 1);
        name = result.substr(slash + 1);
    }
}

std::vector<std::string> UnknownNameTokens(std::string_view format) {
    std::vector<std::string> unknown;
    size_t open = 0;
    while ((open = format.find('<', open)) != std::string_view::npos) {
        const size_t end = format.find_first_of("<>/\\", open + 1);
        if (end == std::string_view::npos)
            break;
        if (format[end] != '>') {
            open = end;  // a '<' without its '>': text, not a token
            continue;
        }
        const std::string token(format.substr(open, end - open + 1));
        const bool known = std::find(std::begin(kKnownTokens), std::end(kKnownTokens), token) !=
                           std::end(kKnownTokens);
        if (!known && std::find(unknown.begin(), unknown.end(), token) == unknown.end())
            unknown.push_back(token);
        open = end + 1;
    }
    return unknown;
}

std::string NameFormatProblem(std::string_view format) {
    const std::vector<std::string> unknown = UnknownNameTokens(format);
    if (unknown.empty())
        return "";
    std::string tokens;
    for (const std::string& token : unknown)
        tokens += (tokens.empty() ? "" : " ") + token;
    return FillArgs(Tr("BuildName", "名称格式中有未知的标记：%1。可用的标记是 %2。"),
                    {tokens, "<artist> <album> <year> <title> <tracknum> <genre>"});
}

std::string FitFileName(std::string_view name, std::string_view ext) {
    size_t room = kMaxNameBytes > ext.size() + 1 ? kMaxNameBytes - ext.size() - 1 : 0;
    return CutUtf8(name, room);
}

std::string NumberedFileName(std::string_view name, int n, std::string_view ext) {
    const std::string number = " (" + std::to_string(n) + ")";
    const size_t tail = number.size() + ext.size();
    return CutUtf8(name, kMaxNameBytes > tail ? kMaxNameBytes - tail : 0) + number +
           std::string(ext);
}
