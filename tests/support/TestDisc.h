// Disc images for tests: a BIN/CUE pair with chosen track lengths, an optional MODE1/2352 data
// track (first or last) and deterministic audio, plus the exact bytes the image holds at any
// sector, so a rip can be compared with its source bit for bit.
//
// The audio of a test disc is pseudo-random noise computed from (track number, sample frame
// within the track, channel): every sample differs with its track, its position and its channel,
// so a misplaced, dropped, duplicated or channel-swapped sample shows up in a comparison. Each
// track has its own amplitude, which gives peak figures something to be checked against.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testdisc {

constexpr int kSectorBytes = 2352;
constexpr int kFramesPerSector = 588;  // stereo sample frames of 16-bit samples per sector

enum class DataTrack { kNone, kFirst, kLast };

// The track list of an image. `trackSectors` lists every track in disc order, the data track
// included; with `data` kFirst or kLast the first or last of them is a data track.
struct Layout {
    std::vector<uint32_t> trackSectors;
    DataTrack data = DataTrack::kNone;
    // Sectors before track 1 (its INDEX 00 at 0, INDEX 01 after them): silence, or with
    // `hiddenTrack` the audio of a hidden track numbered 0.
    uint32_t firstPregap = 0;
    bool hiddenTrack = false;
    // Tracks whose CUE entry says FLAGS PRE (recorded with pre-emphasis).
    std::vector<int> preEmphasis{};
    // INDEX 00 of a track after the first: this many sectors before its INDEX 01, within the
    // previous track's audio.
    std::vector<std::pair<int, uint32_t>> pregaps{};

    int TrackCount() const { return static_cast<int>(trackSectors.size()); }
    // First sector (LBA) of track 1 .. TrackCount(); TrackCount() + 1 gives the lead-out.
    uint32_t TrackStart(int trackNumber) const;
    uint32_t LeadOut() const { return TrackStart(TrackCount() + 1); }
    bool IsDataTrack(int trackNumber) const;
    // The track holding `lba`; 0 when the sector lies before track 1 or at or past the lead-out.
    int TrackAt(uint32_t lba) const;
};

// The largest sample magnitude the audio of `trackNumber` may reach.
int TrackAmplitude(int trackNumber);

// One sample of a test disc's audio: `frame` counts stereo frames from the track's start,
// channel 0 is left, 1 right. Track 0 is the hidden track before track 1.
int16_t TestSample(int trackNumber, uint32_t frame, int channel);

// The 2352 bytes a test image holds at `lba`: little-endian PCM for audio sectors, a mode-1
// sector (sync, header, deterministic user data) for data sectors, zeros for a silent pregap
// before track 1.
void TestSector(const Layout& layout, uint32_t lba, uint8_t* sector);

// The bytes of sectors first .. last (inclusive) as TestSector gives them; sectors at or past
// the lead-out read as zeros.
std::vector<uint8_t> ExpectedBytes(const Layout& layout, uint32_t first, uint32_t last);
// The same range as interleaved samples in host order.
std::vector<int16_t> ExpectedPcm(const Layout& layout, uint32_t first, uint32_t last);

// Fills one sector of an image; called once per sector in disc order.
using SectorSource = std::function<void(uint32_t lba, uint8_t* sector)>;

// Writes `base`.bin and `base`.cue (the directory must exist). The cue sheet names the bin file
// without a directory, so the pair can be moved together. Returns false and sets *error when a
// file cannot be written.
bool WriteImage(const std::string& base, const Layout& layout, const SectorSource& source,
                std::string* error = nullptr);

// WriteImage with the test audio and data of TestSector.
bool WriteTestDisc(const std::string& base, const Layout& layout, std::string* error = nullptr);

// `base` + ".cue".
inline std::string CuePath(const std::string& base) {
    return base + ".cue";
}

}  // namespace testdisc
