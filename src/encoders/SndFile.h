// The sound-file binding: open, read, write, seek and close of sound files through libsndfile,
// with the seven-field format record and the format codes the rip and the sound-file encoder use.
//
// Samples are signed 16-bit, channels interleaved; counts are samples over all channels, not
// bytes or frames. A handle is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

// The format record; callers clear all 28 bytes before they fill it.
struct SndFileInfo {
    uint32_t sampleRate;     // Hz
    uint32_t frames;         // per channel; filled by SndFileOpenRead (ignored when writing)
    uint32_t channels;       // 1 or 2
    uint32_t bitsPerSample;  // always 16
    uint32_t format;         // container in the upper 16 bits, encoding in the lower 16
    uint32_t sections;
    uint32_t seekable;
};
static_assert(sizeof(SndFileInfo) == 28);

// Containers (upper 16 bits of SndFileInfo::format).
inline constexpr uint32_t kSndContainerMask = 0xFFFF0000;
inline constexpr uint32_t kSndWav = 0x00010000;
inline constexpr uint32_t kSndAiff = 0x00020000;
inline constexpr uint32_t kSndAu = 0x00030000;    // Sun/NeXT, big-endian
inline constexpr uint32_t kSndAuLe = 0x00040000;  // DEC, little-endian
inline constexpr uint32_t kSndRaw = 0x00050000;   // headerless

// Encodings (lower 16 bits).
inline constexpr uint32_t kSndEncodingMask = 0x0000FFFF;
inline constexpr uint32_t kSndPcm = 1;  // 16-bit linear PCM
inline constexpr uint32_t kSndUlaw = 3;
inline constexpr uint32_t kSndAlaw = 4;
inline constexpr uint32_t kSndImaAdpcm = 5;
inline constexpr uint32_t kSndMsAdpcm = 6;
inline constexpr uint32_t kSndPcmBe = 7;  // 16-bit PCM, big-endian (raw files)
inline constexpr uint32_t kSndPcmLe = 8;  // 16-bit PCM, little-endian (raw files)

using SndFileHandle = struct SndFileStream*;

// Creates `path` in the record's format (sample rate, channels, 16 bits, format code).
// Null when the format is not one of the codes above, the combination cannot be written, or
// the file cannot be created.
SndFileHandle SndFileOpenWrite(const std::string& path, const SndFileInfo& info);

// Opens `path` and fills the record (sample rate, frames, channels, 16 bits, format code).
// A raw file has no header: its sample rate, channels and format are taken from the record.
SndFileHandle SndFileOpenRead(const std::string& path, SndFileInfo& info);

// Writes `count` samples; returns the number written.
uint32_t SndFileWrite(SndFileHandle file, const int16_t* samples, uint32_t count);

// Reads up to `count` samples; returns the number read, 0 at the end.
uint32_t SndFileRead(SndFileHandle file, int16_t* samples, uint32_t count);

// origin 0 start, 1 current, 2 end; offset and result in frames; -1 on failure.
int64_t SndFileSeek(SndFileHandle file, int64_t offset, int origin);

// 0 when the file was completed and closed. On any other result the file is closed as far as it
// could be and the handle stays valid for exactly one more SndFileClose, which only releases it
// and answers 0, so callers that keep a failed handle and close it again never close a file
// twice.
int SndFileClose(SndFileHandle file);
