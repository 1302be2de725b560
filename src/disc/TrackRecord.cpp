#include "TrackRecord.h"

namespace {

// Position of the last '.' of the path's last component; npos when that component has none.
size_t LastDot(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return dot;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}

size_t NameStart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

TrackRecord::TrackRecord(const TrackRecord& other) {
    CopyAllButWorkPath(other);
}

TrackRecord& TrackRecord::operator=(const TrackRecord& other) {
    if (this != &other)
        CopyAllButWorkPath(other);
    return *this;
}

void TrackRecord::CopyAllButWorkPath(const TrackRecord& other) {
    outputPath = other.outputPath;
    title = other.title;
    artist = other.artist;
    album = other.album;
    year = other.year;
    genre = other.genre;
    discId = other.discId;
    volumeId = other.volumeId;
    startSector = other.startSector;
    endSector = other.endSector;
    trackNumber = other.trackNumber;
    trackCount = other.trackCount;
    targetDir = other.targetDir;
    nameFormat = other.nameFormat;
    baseDir = other.baseDir;
    lengthSeconds = other.lengthSeconds;
    yearGiven = other.yearGiven;
    genreGiven = other.genreGiven;
    release = other.release;
}

std::string DirectoryPartOf(const std::string& path) {
    return path.substr(0, NameStart(path));
}

std::string FileNamePartOf(const std::string& path) {
    size_t start = NameStart(path);
    size_t dot = LastDot(path);
    if (dot == std::string::npos || path.size() - dot >= 5)
        return path.substr(start);
    return path.substr(start, dot - start);
}

std::string ExtensionOf(const std::string& path) {
    size_t dot = LastDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string WithoutExtension(const std::string& path) {
    size_t dot = LastDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string WithExtension(const std::string& path, const std::string& ext) {
    std::string result = path;
    size_t dot = LastDot(result);
    if (dot != std::string::npos && result.size() - dot - 1 <= 3)
        result.erase(dot);
    return result + "." + ext;
}
