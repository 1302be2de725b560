// The C interface of the Ogg Vorbis encoder library (libquillow_vorbis.so): the entry points,
// the configuration record, the tag record and the version record.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

using VB_ERR = uint32_t;
using VB_STREAM = struct VbStream*;

inline constexpr VB_ERR VB_ERR_SUCCESSFUL = 0;
// Every refusal of a stream, its format or its data answers this code.
inline constexpr VB_ERR VB_ERR_INVALID_STREAM = 1;

inline constexpr std::size_t VB_CONFIG_SIZE = 256;

// Stream configuration, 256 bytes, cleared by the caller before it fills the fields it uses.
//
// Bit rates are in bit/s, 0 meaning "the library chooses". With every bit rate 0 the quality
// mode decides: 0 the default (as mode B), 100 mode A (~128 kbit/s), 200 mode B (~160),
// 300 mode C (~192), 400 mode D (~256), 500 mode E (~350), rates for 44100 Hz stereo.
// With bit rates the stream is managed: the nominal rate is the average, the maximum a hard
// ceiling; the minimum is a floor only when it lies below both the nominal rate (when one is
// given) and the maximum (when one is given); otherwise there is none.
struct VB_CONFIG {
    uint32_t reserved0;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t channels;    // 1 or 2
    uint32_t sampleRate;  // Hz
    uint32_t minBitRate;  // bit/s
    uint32_t bitRate;     // nominal, bit/s
    uint32_t maxBitRate;  // bit/s
    int32_t qualityMode;  // 0 to 500 in steps of 100
    uint8_t reserved[VB_CONFIG_SIZE - 9 * sizeof(uint32_t)];
};
static_assert(sizeof(VB_CONFIG) == VB_CONFIG_SIZE);
static_assert(offsetof(VB_CONFIG, channels) == 12);
static_assert(offsetof(VB_CONFIG, qualityMode) == 32);

// A track's description. The record keeps its layout for callers that fill it, but the library
// does not read it: the stream's comment header holds only the encoder's vendor string, and the
// program writes the Vorbis comments into the finished file. Callers pass an all-zero record
// (size 0, "no description") or null.
struct VB_TAG {
    uint32_t size;        // sizeof(VB_TAG)
    uint32_t fixed1;      // 1
    uint32_t fixed2;      // 1
    uint32_t fixed3;      // 44
    uint32_t fixed4;      // 1
    const char* artist;   // ARTIST
    const char* album;    // ALBUM
    const char* title;    // TITLE
    const char* comment;  // COMMENT
    int32_t trackNumber;  // TRACKNUMBER when above 0
    int32_t trackCount;   // TRACKTOTAL when above 0
    int32_t reserved;     // 0
    const char* extra;    // one more comment, written as it stands when it has the form KEY=value
    const char* date;     // DATE
};

struct VB_VERSION {
    uint8_t major;  // version of the libvorbis behind the library
    uint8_t minor;
    uint8_t patch;
    uint8_t reserved;
    char text[124];  // the libvorbis version text
};

// Counts of samples count every sample of every channel (16-bit, interleaved). vbEncOpen
// answers how many samples to pass per vbEncWrite and the output buffer size that one
// vbEncWrite or vbEncClose needs at most. vbEncClose ends and frees the stream, also when it
// fails.
VB_ERR vbEncOpen(const VB_CONFIG* config, const VB_TAG* tag, uint32_t* samplesPerChunk,
                 uint32_t* outputBufferBytes, VB_STREAM* stream);
VB_ERR vbEncWrite(VB_STREAM stream, uint32_t sampleCount, const int16_t* samples, uint8_t* output,
                  uint32_t* outputBytes);
VB_ERR vbEncClose(VB_STREAM stream, uint8_t* output, uint32_t* outputBytes);
VB_ERR vbVersion(VB_VERSION* version);

using VBENCOPEN = decltype(&vbEncOpen);
using VBENCWRITE = decltype(&vbEncWrite);
using VBENCCLOSE = decltype(&vbEncClose);
using VBVERSION = decltype(&vbVersion);

}  // extern "C"
