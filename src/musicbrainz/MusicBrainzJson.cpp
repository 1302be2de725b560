#include "MusicBrainzJson.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A string member, "" when absent, null or of another type.
std::string Text(const json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

int Number(const json& object, const char* key, int fallback) {
    auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

const json& Member(const json& object, const char* key) {
    static const json kNull;
    auto found = object.find(key);
    return found != object.end() ? *found : kNull;
}

struct Credit {
    std::string name;
    std::string firstArtistId;
};

// An artist credit as printed: each name followed by its join phrase.
Credit CreditOf(const json& credits) {
    Credit credit;
    if (!credits.is_array())
        return credit;
    for (const json& part : credits) {
        if (!part.is_object())
            continue;
        credit.name += Text(part, "name") + Text(part, "joinphrase");
        if (credit.firstArtistId.empty())
            credit.firstArtistId = Text(Member(part, "artist"), "id");
    }
    return credit;
}

bool ListsDisc(const json& medium, const std::string& discId) {
    const json& discs = Member(medium, "discs");
    if (discId.empty() || !discs.is_array())
        return false;
    for (const json& disc : discs) {
        if (disc.is_object() && Text(disc, "id") == discId)
            return true;
    }
    return false;
}

size_t TrackCount(const json& medium) {
    const json& tracks = Member(medium, "tracks");
    return tracks.is_array() ? tracks.size() : 0;
}

const json* MediumOfDisc(const json& media, const MbDiscKey& key) {
    if (!media.is_array())
        return nullptr;
    for (const json& medium : media) {
        if (medium.is_object() && ListsDisc(medium, key.discId))
            return &medium;
    }
    for (const json& medium : media) {
        if (medium.is_object() && static_cast<int>(TrackCount(medium)) == key.audioTracks)
            return &medium;
    }
    return nullptr;
}

MbTrack TrackOf(const json& track) {
    MbTrack out;
    const json& recording = Member(track, "recording");
    out.position = Number(track, "position", 0);
    out.title = Text(track, "title");
    if (out.title.empty())
        out.title = Text(recording, "title");
    Credit credit = CreditOf(Member(track, "artist-credit"));
    if (credit.name.empty())
        credit = CreditOf(Member(recording, "artist-credit"));
    out.artist = credit.name;
    out.artistId = credit.firstArtistId;
    out.recordingId = Text(recording, "id");
    out.trackId = Text(track, "id");
    out.lengthMs = Number(track, "length", Number(recording, "length", 0));
    return out;
}

void FillLabel(const json& labelInfo, MbRelease& release) {
    if (!labelInfo.is_array())
        return;
    for (const json& info : labelInfo) {
        if (!info.is_object())
            continue;
        release.label = Text(Member(info, "label"), "name");
        release.catalogNumber = Text(info, "catalog-number");
        return;  // the first label is the one a tagger writes
    }
}

std::optional<MbRelease> ReleaseOf(const json& release, const MbDiscKey& key) {
    const json& media = Member(release, "media");
    const json* medium = MediumOfDisc(media, key);
    if (medium == nullptr)
        return std::nullopt;
    MbRelease out;
    out.id = Text(release, "id");
    out.releaseGroupId = Text(Member(release, "release-group"), "id");
    out.title = Text(release, "title");
    const Credit credit = CreditOf(Member(release, "artist-credit"));
    out.artist = credit.name;
    out.artistId = credit.firstArtistId;
    out.date = Text(release, "date");
    out.country = Text(release, "country");
    out.status = Text(release, "status");
    out.barcode = Text(release, "barcode");
    FillLabel(Member(release, "label-info"), out);
    out.format = Text(*medium, "format");
    out.mediumTitle = Text(*medium, "title");
    out.discNumber = Number(*medium, "position", 1);
    out.discTotal = std::max(static_cast<int>(media.size()), out.discNumber);
    for (const json& track : Member(*medium, "tracks")) {
        if (track.is_object())
            out.tracks.push_back(TrackOf(track));
    }
    return out;
}

}  // namespace

std::optional<std::vector<MbRelease>> ParseDiscReleases(const std::string& text,
                                                        const MbDiscKey& key) {
    const json answer = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object() || !Member(answer, "releases").is_array())
        return std::nullopt;
    std::vector<MbRelease> releases;
    for (const json& release : answer["releases"]) {
        if (!release.is_object())
            continue;
        if (std::optional<MbRelease> parsed = ReleaseOf(release, key))
            releases.push_back(std::move(*parsed));
    }
    return releases;
}
