#include "TrackRecordList.h"

#include "BuildName.h"
#include "DiscInfo.h"
#include "Paths.h"
#include "TextEncoding.h"

namespace {

const TrackRecord& EmptyRecord() {
    static const TrackRecord empty;
    return empty;
}

// The view's title column holds at most 255 bytes.
constexpr size_t kMaxRowTitleBytes = 255;

}  // namespace

int TrackRecordList::Append() {
    records_.emplace_back();
    return Count() - 1;
}

void TrackRecordList::Clear() {
    records_.clear();
    current_ = 0;
}

TrackRecord& TrackRecordList::Record(int i) {
    return records_.at(static_cast<size_t>(i));
}

const TrackRecord& TrackRecordList::Record(int i) const {
    if (i < 0 || i >= Count())
        return EmptyRecord();
    return records_[static_cast<size_t>(i)];
}

void TrackRecordList::SetBaseDir(int i, const std::string& dir) {
    if (i >= 0 && i < Count())
        records_[static_cast<size_t>(i)].baseDir = dir;
}

void TrackRecordList::SetWorkPath(int i, const std::string& path) {
    if (i >= 0 && i < Count())
        records_[static_cast<size_t>(i)].workPath = path;
}

std::string TrackRecordList::OutputDirectoryOf(int i) const {
    return DirectoryPartOf(GetOutputPath(i));
}

std::string TrackRecordList::FileName(int i) const {
    return FileNamePartOf(GetOutputPath(i));
}

std::string TrackRecordList::Extension(int i) const {
    return ExtensionOf(GetOutputPath(i));
}

std::string TrackRecordList::PathWithoutExtension(int i) const {
    return WithoutExtension(GetOutputPath(i));
}

void TrackRecordList::SetExtension(int i, const std::string& ext) {
    if (i >= 0 && i < Count())
        Record(i).outputPath = WithExtension(Record(i).outputPath, ext);
}

std::string TrackRecordList::WorkPathWithoutExtension(int i) const {
    return WithoutExtension(GetWorkPath(i));
}

std::string TrackRecordList::WorkPathExtension(int i) const {
    return ExtensionOf(GetWorkPath(i));
}

void TrackRecordList::BuildName(int i, std::string& name, std::string& dir) const {
    ::BuildName(Record(i), name, dir);
}

std::string TrackRecordList::ComposeName(int i, const std::string& ext) const {
    std::string name, dir;
    BuildName(i, name, dir);
    return FitFileName(name, ext) + "." + ext;
}

void TrackRecordList::ComposeForFill(int i, const std::string& outputDirectory,
                                     const std::string& fileExt) {
    if (i < 0 || i >= Count())
        return;
    std::string name, dir;
    BuildName(i, name, dir);
    TrackRecord& record = Record(i);
    record.baseDir = outputDirectory;
    record.targetDir = outputDirectory + dir;
    record.outputPath = record.targetDir + FitFileName(name, fileExt) + "." + fileExt;
}

void TrackRecordList::ComposeForDirectory(int i, const std::string& directory) {
    if (i < 0 || i >= Count())
        return;
    std::string name, dir;
    BuildName(i, name, dir);
    const std::string ext = Extension(i);
    TrackRecord& record = Record(i);
    record.baseDir = WithTrailingSeparator(directory);
    record.targetDir = record.baseDir + dir;
    record.outputPath = record.targetDir + FitFileName(name, ext) + "." + ext;
}

void TrackRecordList::ComposeForNameFormat(int i, const std::string& nameFormat) {
    if (i < 0 || i >= Count())
        return;
    Record(i).nameFormat = nameFormat;
    std::string name, dir;
    BuildName(i, name, dir);
    const std::string ext = Extension(i);
    TrackRecord& record = Record(i);
    record.targetDir = record.baseDir + dir;
    record.outputPath = record.targetDir + FitFileName(name, ext) + "." + ext;
}

void TrackRecordList::ComposeForTitle(int i, const std::string& title) {
    if (i < 0 || i >= Count())
        return;
    Record(i).title = title;
    Record(i).outputPath = Record(i).targetDir + ComposeName(i, Extension(i));
}

void TrackRecordList::ComposeForFormat(int i, const std::string& fileExt) {
    if (i < 0 || i >= Count())
        return;
    Record(i).outputPath = Record(i).targetDir + ComposeName(i, fileExt);
}

ReleaseTags ReleaseTagsOf(const DiscInfo& disc, int entry) {
    const TrackEntry& e = disc.entries[static_cast<size_t>(entry)];
    ReleaseTags tags;
    tags.albumArtist = disc.albumArtist;
    tags.discNumber = disc.discNumber;
    tags.discTotal = disc.discTotal;
    tags.label = disc.label;
    tags.catalogNumber = disc.catalogNumber;
    tags.barcode = disc.barcode;
    tags.releaseId = disc.musicBrainzReleaseId;
    tags.releaseGroupId = disc.musicBrainzReleaseGroupId;
    tags.albumArtistId = disc.musicBrainzAlbumArtistId;
    tags.artistId = e.musicBrainzArtistId;
    tags.recordingId = e.musicBrainzRecordingId;
    tags.trackId = e.musicBrainzTrackId;
    tags.discId = disc.musicBrainzDiscId;
    tags.cover = disc.cover;
    return tags;
}

void BuildRecords(DiscInfo& disc, const RecordSettings& settings, TrackRecordList& records,
                  const std::vector<std::string>* rowTitles) {
    records.Clear();
    const int n = disc.trackCount;
    const uint32_t discId = disc.ComputeDiscId();
    // The hidden track heads the list as row 0; entry i is then row i + 1.
    for (int i = -disc.HiddenTrackRows(); i < n && i < kMaxTocEntries; ++i) {
        const bool hidden = i < 0;
        const int t = hidden ? 0 : disc.entries[i].trackNumber;
        const int row = records.Append();
        TrackRecord& record = records.Record(row);
        record.lengthSeconds = disc.LengthSeconds(t);
        record.startSector = disc.StartSector(t);
        record.endSector = disc.LastSector(t);
        const bool haveRow = rowTitles && row < static_cast<int>(rowTitles->size());
        const std::string& title = hidden ? disc.hiddenTrackTitle : disc.entries[i].title;
        record.title = CutUtf8(haveRow ? (*rowTitles)[row] : title, kMaxRowTitleBytes);
        record.artist =
            hidden || disc.entries[i].artist.empty() ? settings.artist : disc.entries[i].artist;
        record.album = settings.album;
        if (!hidden)
            record.release = ReleaseTagsOf(disc, i);
        record.year = std::to_string(settings.year);
        record.genre = settings.genreName;
        record.yearGiven = settings.yearGiven;
        record.genreGiven = settings.genreGiven;
        record.trackNumber = t;
        record.trackCount = n;
        record.discId = discId;
        record.volumeId = disc.volumeId;
        record.nameFormat = settings.nameFormat;
        records.ComposeForFill(row, settings.outputDirectory, settings.fileExt);
    }
}
