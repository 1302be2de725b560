#include "MusicBrainzRelease.h"

std::string MbRelease::Year() const {
    if (date.size() < 4)
        return "";
    return date.substr(0, 4);
}

bool MbRelease::HasTrackArtists() const {
    for (const MbTrack& track : tracks) {
        if (!track.artist.empty() && track.artist != artist)
            return true;
    }
    return false;
}
