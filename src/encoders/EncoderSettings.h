// The values of an encoder's stored keys (setup.ini, section "EncoderSetting_%02d" of its id).
// The creator loads them on its own thread (LoadEncoderSettings) and hands them to each encoder
// it makes (CreateEncoder), so an encoder at work never reads setup.ini.
#pragma once

#include <cstdint>
#include <string>

struct EncoderSettings {
    int32_t mode = 0;              // "Mode", per encoder
    int32_t bitRate = 128;         // "BitRate", kbit/s
    int32_t maxBitRate = 224;      // "MaxBitRate", kbit/s
    int32_t minBitRate = 96;       // "MinBitRate", kbit/s
    int32_t version = 0;           // "Version"; MP3: 0 MPEG-1, 1 MPEG-2
    int32_t onTheFlyEncoding = 0;  // "OnTheFlyEncoding"
    int32_t privateBit = 0;        // "Private"
    int32_t crc = 0;               // "CRC"; packed for MP3
    int32_t copyRight = 0;         // "CopyRight"
    int32_t original = 0;          // "Original"
    int32_t user1 = 0;             // "User1"
    int32_t user2 = 0;             // "User2"
    int32_t sampleRate = 44100;    // "SampleRate", Hz
    std::string extension;         // "Extention", without the dot
    bool operator==(const EncoderSettings&) const = default;
};
