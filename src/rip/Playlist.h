// The playlists of the track list's export command: an M3U file and a PLS file side by side,
// base path + ".m3u" and base path + ".pls", each taking one entry per AddEntry.
//
// The M3U file gets one line per entry, appended to what it already holds (no header line). The
// PLS file is written through IniFile, section "playlist": NumberOfEntries, Version (2) and
// File1, File2, ... ; an existing key keeps its place, a new one goes to the end of the section,
// so exporting twice to one name continues the numbering. Each file is written whole under a
// hidden temporary name and renamed over the old one, so a failure or a crash leaves the old
// playlist as it was. Nothing is reported: a file that cannot be written simply misses the
// entries.
#pragma once

#include <string>
#include <vector>

class TrackRecordList;

class CPlaylist {
public:
    explicit CPlaylist(std::string basePath) : basePath_(std::move(basePath)) {}

    const std::string& BasePath() const { return basePath_; }
    std::string M3uPath() const { return basePath_ + ".m3u"; }
    std::string PlsPath() const { return basePath_ + ".pls"; }

    // Appends the entries for `filePaths`, in order, to the M3U file, then to the PLS file.
    void AddEntries(const std::vector<std::string>& filePaths) const;
    void AddEntry(const std::string& filePath) const { AddEntries({filePath}); }

    // The text written for `filePath`: relative to the playlist's directory when the file lies
    // in that directory or below it, else the path unchanged. The directories are compared
    // without regard to ASCII letter case; where the case differs, the entry is relative only
    // when both spellings name the same directory on disk (a case-insensitive file system), so
    // a relative entry always leads to the file.
    static std::string PlaylistEntryText(const std::string& basePath, const std::string& filePath);

private:
    void AppendM3u(const std::vector<std::string>& entries) const;
    void AppendPls(const std::vector<std::string>& entries) const;

    std::string basePath_;
};

// The base path for a playlist chosen as "NAME.m3u" or "NAME.pls" (either gives the same two
// files): the chosen path without that extension. Any other name is the base path itself.
std::string PlaylistBasePath(const std::string& chosenPath);

// The export command: both playlists on the base path of `chosenPath`, with the outputPath of
// every record in order, checked or not.
void ExportPlaylist(const std::string& chosenPath, const TrackRecordList& records);
