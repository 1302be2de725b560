// The rip log: one UTF-8 text per job that records how the rip was made and what each track
// came to, ending in a line with the SHA-256 of everything above it, so that an edit shows.
// The job fills RipLogData as it goes and publishes the text next to the files (by rename, as
// every output); `quillow-cli verify-log` checks a log with CheckRipLog().
//
// The checksum shows an edit; it is not a signature: whoever edits the log on purpose can also
// compute a new checksum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AccurateRipIds.h"
#include "AccurateRipMatch.h"
#include "TrackChecksums.h"
#include "VerifyToc.h"

struct RipLogTrack {
    int number = 0;
    std::string fileName;  // the published name, "" when nothing was written
    TrackChecksums checksums;
    std::optional<uint32_t> testCrc;       // the CRC of the test pass of "test and copy"
    std::optional<ArVerdict> accurateRip;  // absent when the lookup was switched off
    std::vector<std::pair<long, long>> damagedSectors;  // inclusive ranges, as the job reports
    std::string status;         // the job's word for the track: ok, damaged, failed, ...
    std::string isrc;           // "" when the disc gives none
    bool preEmphasis = false;   // recorded with pre-emphasis
    bool deemphasised = false;  // its file holds the audio de-emphasised (else as read)
};

struct RipLogData {
    std::string programVersion;
    std::string date;       // as the job formats it, for example "2026-12-15 16:30:49"
    std::string drive;      // "vendor model revision"; empty for an image
    std::string imagePath;  // the image, when the disc was one
    int readOffset = 0;     // samples
    std::string paranoiaMode;
    bool testAndCopy = false;
    std::string encoder;          // name
    std::string encoderSettings;  // as the encoder describes them
    std::string namingTemplate;
    VerifyToc toc;
    std::string musicBrainzDiscId;  // "" when the TOC gives none
    std::string mcn;                // the disc's catalog number; "" when it gives none
    std::optional<AccurateRipIds> accurateRipIds;  // absent when the lookup was switched off
    std::string accurateRipUrl;
    std::vector<RipLogTrack> tracks;  // the tracks of this job, in rip order
};

// The whole log, its checksum line last.
std::string FormatRipLog(const RipLogData& data);

// The summary line: how many tracks were ripped, accurate, not accurate, unverified, damaged.
std::string RipLogSummary(const RipLogData& data);

// `text` followed by its checksum line.
std::string WithChecksumLine(const std::string& text);

enum class LogCheck {
    kUnchanged,   // the last line holds the SHA-256 of everything above it
    kChanged,     // it holds another one: something above was edited
    kNoChecksum,  // the last line is no checksum line (removed, or text added after it)
};

LogCheck CheckRipLog(const std::string& text);

// Lower-case hex SHA-256 of `bytes`.
std::string Sha256Hex(const std::string& bytes);
