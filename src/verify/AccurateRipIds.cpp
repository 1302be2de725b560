#include "AccurateRipIds.h"

#include <cstdio>

#include "Paths.h"

namespace {

constexpr uint32_t kLeadInSectors = 150;

uint32_t DigitSum(uint32_t value) {
    uint32_t sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

}  // namespace

AccurateRipIds ComputeAccurateRipIds(const VerifyToc& toc) {
    AccurateRipIds ids;
    for (const VerifyTrack& track : toc.tracks) {
        if (track.data)
            continue;
        ++ids.audioTracks;
        ids.id1 += track.start;
        ids.id2 += (track.start > 0 ? track.start : 1) * static_cast<uint32_t>(ids.audioTracks);
    }
    ids.id1 += toc.leadout;
    ids.id2 += (toc.leadout > 0 ? toc.leadout : 1) * static_cast<uint32_t>(ids.audioTracks + 1);
    ids.cddb = CddbDiscId(toc);
    return ids;
}

uint32_t CddbDiscId(const VerifyToc& toc) {
    if (toc.tracks.empty())
        return 0;
    uint32_t checksum = 0;
    for (const VerifyTrack& track : toc.tracks)
        checksum += DigitSum((track.start + kLeadInSectors) / 75);
    const uint32_t seconds =
        (toc.leadout + kLeadInSectors) / 75 - (toc.tracks.front().start + kLeadInSectors) / 75;
    return ((checksum % 0xff) << 24) | (seconds << 8) | static_cast<uint32_t>(toc.tracks.size());
}

std::string AccurateRipIdText(const AccurateRipIds& ids) {
    char text[40];
    std::snprintf(text, sizeof text, "%03d-%08x-%08x-%08x", ids.audioTracks, ids.id1, ids.id2,
                  ids.cddb);
    return text;
}

std::string DbarFileName(const AccurateRipIds& ids) {
    return "dBAR-" + AccurateRipIdText(ids) + ".bin";
}

std::string DbarUrl(const std::string& server, const AccurateRipIds& ids) {
    char folders[8];
    std::snprintf(folders, sizeof folders, "%x/%x/%x/", ids.id1 & 0xf, (ids.id1 >> 4) & 0xf,
                  (ids.id1 >> 8) & 0xf);
    return WithTrailingSeparator(server) + folders + DbarFileName(ids);
}
