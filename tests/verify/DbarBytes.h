// Builds dBAR files and drive-offset records for tests, byte by byte as the database writes
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AccurateRipIds.h"

namespace verifytest {

struct Entry {
    int confidence;
    uint32_t crc;
};

inline void PutLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// One pressing's chunk: header, then an entry (confidence, CRC, frame-450 CRC) per track.
inline std::string Chunk(const AccurateRipIds& ids, const std::vector<Entry>& entries) {
    std::string out(1, static_cast<char>(entries.size()));
    PutLe32(out, ids.id1);
    PutLe32(out, ids.id2);
    PutLe32(out, ids.cddb);
    for (const Entry& e : entries) {
        out += static_cast<char>(e.confidence);
        PutLe32(out, e.crc);
        PutLe32(out, 0x12345678);
    }
    return out;
}

// A three-track disc's ids.
inline AccurateRipIds ThreeTrackIds() {
    AccurateRipIds ids;
    ids.audioTracks = 3;
    ids.id1 = 0x00025a3c;
    ids.id2 = 0x0007c1f0;
    ids.cddb = 0x1e03ea03;
    return ids;
}

// One 69-byte record of the drive offset list: the offset, "VENDOR - MODEL" padded with NULs,
// the number of submissions.
inline std::string DriveOffsetRecord(int16_t offset, const std::string& name,
                                     int submissions = 50) {
    std::string out;
    out += static_cast<char>(offset & 0xff);
    out += static_cast<char>((offset >> 8) & 0xff);
    std::string field = name;
    field.resize(33, '\0');
    out += field;
    out += static_cast<char>(submissions);
    out.resize(69, '\0');
    return out;
}

}  // namespace verifytest
