#include "Playlist.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "IniFile.h"
#include "TrackRecordList.h"

namespace {

constexpr const char* kSection = "playlist";

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           LowerAscii(text.substr(text.size() - suffix.size())) == suffix;
}

// True when `a` and `b` name one existing directory.
bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a.empty() ? "/" : a, b.empty() ? "/" : b, ec);
    return !ec && same;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string CPlaylist::PlaylistEntryText(const std::string& basePath, const std::string& filePath) {
    const size_t baseSlash = basePath.rfind('/');
    const size_t fileSlash = filePath.rfind('/');
    // A playlist named without a directory has no known place to be relative to.
    if (baseSlash == std::string::npos || fileSlash == std::string::npos)
        return filePath;

    const std::string listDir = basePath.substr(0, baseSlash);
    const std::string fileDir = filePath.substr(0, fileSlash);
    const std::string listLower = LowerAscii(listDir);
    const std::string fileLower = LowerAscii(fileDir);
    const bool inside =
        fileLower == listLower || (fileLower.size() > listLower.size() &&
                                   fileLower.compare(0, listLower.size(), listLower) == 0 &&
                                   fileLower[listLower.size()] == '/');
    if (!inside)
        return filePath;

    const std::string filePrefix = filePath.substr(0, listDir.size());
    if (filePrefix != listDir && !SameDirectory(filePrefix, listDir))
        return filePath;
    return filePath.substr(listDir.size() + 1);
}

void CPlaylist::AddEntry(const std::string& filePath) const {
    const std::string entry = PlaylistEntryText(basePath_, filePath);
    AppendM3u(entry);
    AppendPls(entry);
}

void CPlaylist::AppendM3u(const std::string& entry) const {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(M3uPath().c_str(), "ab"));
    if (!file)
        return;
    std::fwrite(entry.data(), 1, entry.size(), file.get());
    std::fputc('\n', file.get());
}

void CPlaylist::AppendPls(const std::string& entry) const {
    IniFile pls(PlsPath());
    const int n = pls.ReadInt(kSection, "NumberOfEntries", 0) + 1;
    pls.WriteInt(kSection, "NumberOfEntries", n);
    pls.WriteString(kSection, "Version", "2");
    pls.WriteString(kSection, "File" + std::to_string(n), entry);
}

std::string PlaylistBasePath(const std::string& chosenPath) {
    if (EndsWithNoCase(chosenPath, ".m3u") || EndsWithNoCase(chosenPath, ".pls"))
        return chosenPath.substr(0, chosenPath.size() - 4);
    return chosenPath;
}

void ExportPlaylist(const std::string& chosenPath, const TrackRecordList& records) {
    const CPlaylist playlist(PlaylistBasePath(chosenPath));
    for (int i = 0; i < records.Count(); ++i)
        playlist.AddEntry(records.GetOutputPath(i));
}
