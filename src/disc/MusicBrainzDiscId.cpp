/*
 * Builds the TOC that MusicBrainz identifies a disc by, and derives the id and the query text from
 * it. Both MusicBrainzTocOf overloads end in the one taking a track list, which drops a trailing
 * data track and adds the lead-in to each address. The id and the text then work from that result
 * alone, and both give "" when it holds no offsets.
 */
#include "MusicBrainzDiscId.h"

#include <discid/discid.h>

#include <memory>

#include "DiscInfo.h"

namespace {

constexpr uint32_t kLeadIn = 150;

struct DiscIdDeleter {
    void operator()(DiscId* disc) const { discid_free(disc); }
};

}  // namespace

MusicBrainzToc MusicBrainzTocOf(const std::vector<CdRipTocEntry>& tracks, uint32_t leadout) {
    MusicBrainzToc toc;
    size_t count = tracks.size();
    uint32_t end = leadout;
    // The track before must be audio, so a disc of data tracks only, or with a single track, keeps
    // them all.
    const bool dataTrackLast = count > 1 && (tracks.back().flags & TocFlags::kDataTrack) != 0 &&
                               (tracks[count - 2].flags & TocFlags::kDataTrack) == 0;
    if (dataTrackLast) {
        // With a data track at sector 200000 and the usual gap, the audio ends at 188600 and the
        // lead-out becomes 188750.
        end = AudioSessionEnd(tracks[count - 2].startSector, tracks.back().startSector);
        --count;
    }
    if (count == 0)
        return toc;
    toc.firstTrack = tracks.front().trackNumber;
    toc.lastTrack = tracks[count - 1].trackNumber;
    toc.leadout = end + kLeadIn;
    for (size_t i = 0; i < count; ++i)
        toc.offsets.push_back(tracks[i].startSector + kLeadIn);
    return toc;
}

MusicBrainzToc MusicBrainzTocOf(const DiscInfo& disc) {
    std::vector<CdRipTocEntry> tracks;
    for (int i = 0; i < disc.trackCount; ++i) {
        const TrackEntry& e = disc.entries[static_cast<size_t>(i)];
        tracks.push_back({e.startSector, e.flags, e.trackNumber});
    }
    return MusicBrainzTocOf(tracks, disc.entries[static_cast<size_t>(disc.trackCount)].startSector);
}

std::string MusicBrainzDiscId(const MusicBrainzToc& toc) {
    const int count = toc.lastTrack - toc.firstTrack + 1;
    // These checks also keep the indices below within 1 .. 99, clear of the lead-out's slot 0 and
    // inside the array.
    if (toc.offsets.empty() || count != static_cast<int>(toc.offsets.size()) ||
        toc.firstTrack < 1 || toc.lastTrack > 99)
        return "";
    // discid_put takes the lead-out at index 0 and track n's offset at index n.
    int offsets[100] = {};
    offsets[0] = static_cast<int>(toc.leadout);
    for (int i = 0; i < count; ++i)
        offsets[toc.firstTrack + i] = static_cast<int>(toc.offsets[static_cast<size_t>(i)]);
    std::unique_ptr<DiscId, DiscIdDeleter> disc(discid_new());
    if (!disc || discid_put(disc.get(), toc.firstTrack, toc.lastTrack, offsets) == 0)
        return "";
    return discid_get_id(disc.get());
}

std::string MusicBrainzTocText(const MusicBrainzToc& toc) {
    if (toc.offsets.empty())
        return "";
    std::string text = std::to_string(toc.firstTrack) + "+" + std::to_string(toc.lastTrack) + "+" +
                       std::to_string(toc.leadout);
    for (uint32_t offset : toc.offsets)
        text += "+" + std::to_string(offset);
    return text;
}
