#include "EmbeddedCueSheet.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "DataFileFormat.h"
#include "FlacStream.h"
#include "RegularFile.h"

namespace {

constexpr unsigned kLeadOutTrack = 170;  // the lead-out's number in a CD's CUESHEET block

// The value of the first comment `field` ("CUESHEET", "ALBUM", ...: any case); nullopt when the
// comments hold none with a value.
std::optional<std::string> CommentValue(const FLAC__StreamMetadata_VorbisComment& comments,
                                        const std::string& field) {
    const std::string prefix = field + "=";
    for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
        const auto& entry = comments.comments[i];
        const auto* text = reinterpret_cast<const char*>(entry.entry);
        if (entry.length > prefix.size() && ::strncasecmp(text, prefix.c_str(), prefix.size()) == 0)
            return std::string(text + prefix.size(), entry.length - prefix.size());
    }
    return std::nullopt;
}

DiscText AlbumTags(const FLAC__StreamMetadata_VorbisComment& comments) {
    DiscText tags;
    tags.title = CommentValue(comments, "ALBUM").value_or("");
    tags.performer = CommentValue(comments, "ALBUMARTIST")
                         .value_or(CommentValue(comments, "ARTIST").value_or(""));
    tags.date = CommentValue(comments, "DATE").value_or("");
    tags.genre = CommentValue(comments, "GENRE").value_or("");
    return tags;
}

std::string Msf(FLAC__uint64 samples) {
    const FLAC__uint64 frames = samples / 588;
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(frames / 4500),
                  static_cast<unsigned long long>(frames / 75 % 60),
                  static_cast<unsigned long long>(frames % 75));
    return text;
}

// The cue sheet text of a CD's CUESHEET block over the FLAC file named `fileName`.
std::string CueSheetText(const FLAC__StreamMetadata_CueSheet& block, const std::string& fileName) {
    std::string text;
    if (block.media_catalog_number[0] != '\0')
        text += "CATALOG " + std::string(block.media_catalog_number) + "\n";
    text += "FILE \"" + fileName + "\" WAVE\n";
    for (FLAC__uint32 t = 0; t < block.num_tracks; ++t) {
        const FLAC__StreamMetadata_CueSheet_Track& track = block.tracks[t];
        if (track.number == kLeadOutTrack)
            continue;
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02u %s\n", static_cast<unsigned>(track.number),
                      track.type == 0 ? "AUDIO" : "MODE1/2352");
        text += line;
        if (track.pre_emphasis)
            text += "    FLAGS PRE\n";
        if (track.isrc[0] != '\0')
            text += "    ISRC " + std::string(track.isrc) + "\n";
        for (FLAC__byte i = 0; i < track.num_indices; ++i) {
            const FLAC__StreamMetadata_CueSheet_Index& index = track.indices[i];
            std::snprintf(line, sizeof line, "    INDEX %02u ",
                          static_cast<unsigned>(index.number));
            text += line + Msf(track.offset + index.offset) + "\n";
        }
    }
    return text;
}

}  // namespace

bool IsFlacImagePath(const std::string& path) {
    return ::strcasecmp(std::filesystem::path(path).extension().c_str(), ".flac") == 0;
}

bool ReadEmbeddedCueSheet(const std::string& flacPath, std::string* cueText, DiscText* tags) {
    OpenedFile opened = OpenRegularFile(flacPath);
    if (!opened)
        return false;
    const DataFileFormat format = SniffDataFile(opened.fd.Get());
    if (format != DataFileFormat::kFlac && format != DataFileFormat::kOggFlac)
        return false;
    std::optional<std::string> comment;
    std::optional<std::string> block;
    const std::string fileName = std::filesystem::path(flacPath).filename().string();
    const auto onMetadata = [&](const FLAC__StreamMetadata& metadata) {
        if (metadata.type == FLAC__METADATA_TYPE_VORBIS_COMMENT && !comment) {
            comment = CommentValue(metadata.data.vorbis_comment, "CUESHEET");
            if (tags != nullptr)
                *tags = AlbumTags(metadata.data.vorbis_comment);
        }
        // Offsets of a cue sheet that is not a CD's need not fall on sector boundaries.
        if (metadata.type == FLAC__METADATA_TYPE_CUESHEET && metadata.data.cue_sheet.is_cd)
            block = CueSheetText(metadata.data.cue_sheet, fileName);
    };
    std::unique_ptr<FlacStream> stream = FlacStream::Open(
        std::move(opened.fd), format == DataFileFormat::kOggFlac,
        {FLAC__METADATA_TYPE_VORBIS_COMMENT, FLAC__METADATA_TYPE_CUESHEET}, onMetadata, nullptr);
    if (stream == nullptr || !stream->ReadMetadata())
        return false;
    if (comment) {
        *cueText = *comment;
        return true;
    }
    if (block) {
        *cueText = *block;
        return true;
    }
    return false;
}
