// The records of a track list: one per row of the view (UI thread), or the rip job's copies of
// the checked tracks (read and completed by the rip worker while the main window is disabled).
// `current` names the record being written. Every accessor takes a record index; an index out of
// range reads as an empty record and is ignored by the setters.
#pragma once

#include <string>
#include <vector>

#include "TrackRecord.h"

class DiscInfo;

// What the list takes from the settings when it is filled.
struct RecordSettings {
    std::string artist;
    std::string album;
    int year = 0;
    std::string genreName;        // the genre text (the entry's, else the ID3v1 name)
    std::string nameFormat;       // the naming template (setting fileFormat)
    std::string outputDirectory;  // ending with '/'
    std::string fileExt;          // without the dot
    bool yearGiven = false;       // a source or the person gave the year
    bool genreGiven = false;      // a source or the person gave the genre
};

class TrackRecordList {
public:
    // Appends an empty record; returns its index.
    int Append();
    void Clear();
    int Count() const { return static_cast<int>(records_.size()); }

    // The whole record, for filling it in or copying it into a job's list. The mutable form
    // needs a valid index.
    TrackRecord& Record(int i);
    const TrackRecord& Record(int i) const;

    const std::string& GetOutputPath(int i) const { return Record(i).outputPath; }
    const std::string& GetTitle(int i) const { return Record(i).title; }
    const std::string& GetArtist(int i) const { return Record(i).artist; }
    const std::string& GetAlbum(int i) const { return Record(i).album; }
    const std::string& GetYear(int i) const { return Record(i).year; }
    const std::string& GetGenre(int i) const { return Record(i).genre; }
    uint32_t GetDiscId(int i) const { return Record(i).discId; }
    uint32_t GetVolumeId(int i) const { return Record(i).volumeId; }
    int GetStartSector(int i) const { return Record(i).startSector; }
    int GetEndSector(int i) const { return Record(i).endSector; }
    int GetTrackNumber(int i) const { return Record(i).trackNumber; }
    int GetTrackCount(int i) const { return Record(i).trackCount; }
    const std::string& GetTargetDir(int i) const { return Record(i).targetDir; }
    const std::string& GetWorkPath(int i) const { return Record(i).workPath; }
    const std::string& GetNameFormat(int i) const { return Record(i).nameFormat; }
    const std::string& GetBaseDir(int i) const { return Record(i).baseDir; }
    int GetLengthSeconds(int i) const { return Record(i).lengthSeconds; }

    void SetBaseDir(int i, const std::string& dir);
    void SetWorkPath(int i, const std::string& path);

    void SetCurrent(int i) { current_ = i; }
    int Current() const { return current_; }

    // outputPath up to and including its last '/'.
    std::string OutputDirectoryOf(int i) const;
    // The file name of outputPath without its extension (a 4-letter extension stays on).
    std::string FileName(int i) const;
    std::string Extension(int i) const;
    std::string PathWithoutExtension(int i) const;
    // Replaces an extension of at most 3 characters by `ext`, else appends it.
    void SetExtension(int i, const std::string& ext);
    std::string WorkPathWithoutExtension(int i) const;
    std::string WorkPathExtension(int i) const;

    // Runs the naming template of record i (see BuildName.h).
    void BuildName(int i, std::string& name, std::string& dir) const;

    // Composing outputPath, targetDir and baseDir on each occasion the track list has.
    // The list is filled: base directory and extension from the settings.
    void ComposeForFill(int i, const std::string& outputDirectory, const std::string& fileExt);
    // A new directory for the record (a '/' is appended when missing).
    void ComposeForDirectory(int i, const std::string& directory);
    // A new naming template: directory and name are expanded again under baseDir.
    void ComposeForNameFormat(int i, const std::string& nameFormat);
    // A new title: only the file name changes; the directory stays.
    void ComposeForTitle(int i, const std::string& title);
    // A new output format: only the extension changes.
    void ComposeForFormat(int i, const std::string& fileExt);

private:
    std::string ComposeName(int i, const std::string& ext) const;

    std::vector<TrackRecord> records_;
    int current_ = 0;
};

// The release's tags of TOC entry `entry` (MusicBrainz's; empty from other sources).
ReleaseTags ReleaseTagsOf(const DiscInfo& disc, int entry);

// Rebuilds `records` with one record per track of `disc` (the hidden track, number 0, first when
// the disc has one), as the track list does when it is filled: sectors, length and number from the
// TOC, the disc's ids, tags and template from `settings`, paths composed under
// settings.outputDirectory. A track's title is rowTitles[row] when given (the view's edited row
// text), else the disc's title of its entry; at most 255 bytes are taken. A track with an artist of
// its own (a compilation's) keeps it.
void BuildRecords(DiscInfo& disc, const RecordSettings& settings, TrackRecordList& records,
                  const std::vector<std::string>* rowTitles = nullptr);
