#include "TestDisc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace testdisc {
namespace {

uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

uint8_t Bcd(unsigned value) {
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

void DataSector(uint32_t lba, uint8_t* sector) {
    std::memset(sector, 0, kSectorBytes);
    std::memset(sector + 1, 0xFF, 10);  // sync: 00 FF*10 00
    const uint32_t address = lba + 150;
    sector[12] = Bcd(address / 4500);
    sector[13] = Bcd(address / 75 % 60);
    sector[14] = Bcd(address % 75);
    sector[15] = 1;  // mode 1
    for (int i = 0; i < 2048; i += 8) {
        const uint64_t word = Mix((uint64_t{lba} << 20) ^ static_cast<uint64_t>(i) ^ (1ULL << 63));
        std::memcpy(sector + 16 + i, &word, 8);
    }
}

void AudioSector(int track, uint32_t frameInTrack, uint8_t* sector) {
    for (int f = 0; f < kFramesPerSector; ++f) {
        for (int channel = 0; channel < 2; ++channel) {
            const auto sample = static_cast<uint16_t>(TestSample(track, frameInTrack + f, channel));
            *sector++ = static_cast<uint8_t>(sample & 0xFF);
            *sector++ = static_cast<uint8_t>(sample >> 8);
        }
    }
}

std::string Msf(uint32_t sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60,
                  sectors % 75);
    return text;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CueSheet(const std::string& binName, const Layout& layout) {
    std::string cue = "FILE \"" + binName + "\" BINARY\n";
    for (int t = 1; t <= layout.TrackCount(); ++t) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d %s\n", t,
                      layout.IsDataTrack(t) ? "MODE1/2352" : "AUDIO");
        cue += line;
        if (std::find(layout.preEmphasis.begin(), layout.preEmphasis.end(), t) !=
            layout.preEmphasis.end())
            cue += "    FLAGS PRE\n";
        if (t == 1 && layout.firstPregap > 0)
            cue += "    INDEX 00 00:00:00\n";
        for (const auto& [track, sectors] : layout.pregaps) {
            if (track == t && t > 1)
                cue += "    INDEX 00 " + Msf(layout.TrackStart(t) - sectors) + "\n";
        }
        cue += "    INDEX 01 " + Msf(layout.TrackStart(t)) + "\n";
    }
    return cue;
}

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr)
        *error = text;
}

}  // namespace

uint32_t Layout::TrackStart(int trackNumber) const {
    uint32_t start = firstPregap;
    for (int t = 1; t < trackNumber && t <= TrackCount(); ++t)
        start += trackSectors[t - 1];
    return start;
}

bool Layout::IsDataTrack(int trackNumber) const {
    if (trackNumber < 1 || trackNumber > TrackCount())
        return false;
    return (data == DataTrack::kFirst && trackNumber == 1) ||
           (data == DataTrack::kLast && trackNumber == TrackCount());
}

int Layout::TrackAt(uint32_t lba) const {
    if (lba < firstPregap)
        return 0;
    uint32_t end = firstPregap;
    for (int t = 1; t <= TrackCount(); ++t) {
        end += trackSectors[t - 1];
        if (lba < end)
            return t;
    }
    return 0;
}

int TrackAmplitude(int trackNumber) {
    return 6000 + 3000 * ((trackNumber - 1) % 9);
}

int16_t TestSample(int trackNumber, uint32_t frame, int channel) {
    const uint64_t key = (static_cast<uint64_t>(trackNumber) << 40) ^
                         (static_cast<uint64_t>(frame) << 1) ^ static_cast<uint64_t>(channel);
    const int amplitude = TrackAmplitude(trackNumber);
    const auto span = static_cast<uint64_t>(2 * amplitude + 1);
    return static_cast<int16_t>(static_cast<int>(Mix(key) % span) - amplitude);
}

void TestSector(const Layout& layout, uint32_t lba, uint8_t* sector) {
    const int track = layout.TrackAt(lba);
    if (lba < layout.firstPregap && layout.hiddenTrack) {
        AudioSector(0, lba * kFramesPerSector, sector);
    } else if (track == 0) {
        std::memset(sector, 0, kSectorBytes);
    } else if (layout.IsDataTrack(track)) {
        DataSector(lba, sector);
    } else {
        AudioSector(track, (lba - layout.TrackStart(track)) * kFramesPerSector, sector);
    }
}

std::vector<uint8_t> ExpectedBytes(const Layout& layout, uint32_t first, uint32_t last) {
    std::vector<uint8_t> bytes;
    if (last < first)
        return bytes;
    bytes.resize(static_cast<size_t>(last - first + 1) * kSectorBytes);
    for (uint32_t lba = first; lba <= last; ++lba)
        TestSector(layout, lba, bytes.data() + static_cast<size_t>(lba - first) * kSectorBytes);
    return bytes;
}

std::vector<int16_t> ExpectedPcm(const Layout& layout, uint32_t first, uint32_t last) {
    const std::vector<uint8_t> bytes = ExpectedBytes(layout, first, last);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

bool WriteImage(const std::string& base, const Layout& layout, const SectorSource& source,
                std::string* error) {
    if (layout.TrackCount() < 1 || layout.TrackCount() > 99) {
        SetError(error, "a disc holds 1 to 99 tracks");
        return false;
    }
    for (uint32_t length : layout.trackSectors) {
        // Tests use tracks far shorter than a pressed disc allows; only empty ones are refused.
        if (length == 0) {
            SetError(error, "every track needs at least one sector");
            return false;
        }
    }
    const std::string binPath = base + ".bin";
    {
        std::ofstream bin(binPath, std::ios::binary | std::ios::trunc);
        if (!bin) {
            SetError(error, "cannot create " + binPath);
            return false;
        }
        constexpr uint32_t kBatch = 75;
        std::vector<uint8_t> buffer(static_cast<size_t>(kBatch) * kSectorBytes);
        const uint32_t leadOut = layout.LeadOut();
        for (uint32_t lba = 0; lba < leadOut; lba += kBatch) {
            const uint32_t count = std::min(kBatch, leadOut - lba);
            for (uint32_t i = 0; i < count; ++i)
                source(lba + i, buffer.data() + static_cast<size_t>(i) * kSectorBytes);
            bin.write(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<std::streamsize>(count) * kSectorBytes);
        }
        bin.flush();
        if (!bin) {
            SetError(error, "cannot write " + binPath);
            return false;
        }
    }
    std::ofstream cue(CuePath(base), std::ios::trunc);
    cue << CueSheet(BaseName(binPath), layout);
    cue.flush();
    if (!cue) {
        SetError(error, "cannot write " + CuePath(base));
        return false;
    }
    return true;
}

bool WriteTestDisc(const std::string& base, const Layout& layout, std::string* error) {
    return WriteImage(
        base, layout, [&layout](uint32_t lba, uint8_t* sector) { TestSector(layout, lba, sector); },
        error);
}

}  // namespace testdisc
