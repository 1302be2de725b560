#include "TrackTagger.h"

#include <strings.h>

#include "ID3Tag.h"
#include "SettingStore.h"
#include "TrackRecord.h"

TagSettings TagSettingsFrom(const SettingStore& settings) {
    TagSettings values;
    values.id3Version = settings.id3Version;
    values.comment = settings.id3Comment;
    return values;
}

TrackTags TagsOfRecord(const TrackRecord& record) {
    TrackTags tags;
    tags.title = record.title;
    tags.artist = record.artist;
    tags.album = record.album;
    tags.year = record.year;
    tags.genre = record.genre;
    tags.trackNumber = record.trackNumber;
    tags.trackCount = record.trackCount;
    tags.discId = record.discId;
    return tags;
}

TagResult WriteTrackTags(const std::string& path, const std::string& format, const TrackTags& tags,
                         const TagSettings& settings, std::string* error) {
    if (settings.id3Version <= 0 || strcasecmp(format.c_str(), "mp3") != 0)
        return TagResult::kNoTags;
    ID3Tag tag(path);
    tag.SetTitle(tags.title);
    tag.SetArtist(tags.artist);
    tag.SetAlbum(tags.album);
    tag.SetYear(tags.year);
    tag.SetComment(settings.comment);
    tag.SetGenre(tags.genre);
    if (!tag.SaveTag()) {
        if (error)
            *error = "the ID3v1 tag could not be written";
        return TagResult::kFailed;
    }
    return TagResult::kWritten;
}
