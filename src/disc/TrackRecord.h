// One track as it will be written: a flat, self-contained record of its output path, tags,
// sectors and naming template. The track list keeps one per row; the rip job gets copies, and the
// encoder completes the copy it writes (workPath).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A release's front cover as the archive served it.
struct CoverImage {
    std::string mimeType;  // "image/jpeg", "image/png"
    std::string bytes;
};

// What a MusicBrainz release adds to a track's tags; empty (0) from the other sources.
struct ReleaseTags {
    std::string albumArtist;
    int discNumber = 0;  // 0 = unknown
    int discTotal = 0;
    std::string label;
    std::string catalogNumber;
    std::string barcode;
    std::string releaseId;
    std::string releaseGroupId;
    std::string albumArtistId;
    std::string artistId;  // the track's first credited artist
    std::string recordingId;
    std::string trackId;
    std::string discId;                       // the MusicBrainz disc id
    std::shared_ptr<const CoverImage> cover;  // null without one; shared by the disc's tracks
};

struct TrackRecord {
    // The order of the members is part of the record's layout.
    std::string outputPath;  // directory, file name, "." and extension
    std::string title;
    std::string artist;
    std::string album;
    std::string year;   // decimal text
    std::string genre;  // genre text: the entry's own, else the name of the ID3v1 genre number
    uint32_t discId = 0;
    uint32_t volumeId = 0;
    int32_t startSector = 0;
    int32_t endSector = 0;  // inclusive
    int32_t trackNumber = 0;
    int32_t trackCount = 0;
    std::string targetDir;   // baseDir plus the directory part of the naming template
    std::string workPath;    // the file the encoder actually writes; set by the encoder
    std::string nameFormat;  // naming template
    std::string baseDir;     // output base directory, ending with '/'
    int32_t lengthSeconds = 0;
    // True when a source or the person gave the year or genre; the defaults of an unknown disc
    // name files but are never written into tags.
    bool yearGiven = false;
    bool genreGiven = false;
    ReleaseTags release;

    TrackRecord() = default;
    // A copy never takes workPath: a new record starts with an empty one, and a record copied
    // over keeps its own, so the file an encoder is writing stays named by the record in use.
    TrackRecord(const TrackRecord& other);
    TrackRecord& operator=(const TrackRecord& other);
    // Moves carry every member (the list moves records when it grows).
    TrackRecord(TrackRecord&& other) noexcept = default;
    TrackRecord& operator=(TrackRecord&& other) noexcept = default;

private:
    void CopyAllButWorkPath(const TrackRecord& other);
};

// Splits of a path as the track list uses them. Only a '.' in the last path component counts.

// Up to and including the last '/'; "" without one.
std::string DirectoryPartOf(const std::string& path);
// After the last '/' and before the last '.'; the whole rest when there is no '.' or when the
// text from the last '.' on is 5 characters or longer (so "Song.aiff" stays whole).
std::string FileNamePartOf(const std::string& path);
// After the last '.'; "" without one.
std::string ExtensionOf(const std::string& path);
// Up to the last '.' (exclusive); the whole path without one.
std::string WithoutExtension(const std::string& path);
// Removes a '.' followed by at most 3 characters at the end, then appends "." and `ext`.
std::string WithExtension(const std::string& path, const std::string& ext);
