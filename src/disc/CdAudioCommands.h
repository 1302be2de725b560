// The numbers of the CD-audio command set the player speaks: device type, time formats, status
// items, modes, completion codes and error codes, with the packing of positions.
//
// Positions in the TMSF format are one 32-bit value: track in bits 0-7, minutes in 8-15,
// seconds in 16-23, frames (1/75 s, one sector each) in 24-31, counted from the track's start.
// MSF values hold minutes in bits 0-7, seconds in 8-15 and frames in 16-23; as a position they
// count from the disc's absolute time zero, 150 frames before sector 0, as a length they are
// plain durations.
#pragma once

#include <cstdint>

namespace cdaudio {

constexpr uint32_t kDeviceTypeCdAudio = 516;
constexpr const char* kDeviceTypeName = "cdaudio";

// Time formats.
constexpr uint32_t kFormatMsf = 2;
constexpr uint32_t kFormatTmsf = 10;

// Status items.
constexpr uint32_t kStatusLength = 1;
constexpr uint32_t kStatusPosition = 2;
constexpr uint32_t kStatusNumberOfTracks = 3;
constexpr uint32_t kStatusMode = 4;
constexpr uint32_t kStatusMediaPresent = 5;
constexpr uint32_t kStatusTimeFormat = 6;
constexpr uint32_t kStatusReady = 7;
constexpr uint32_t kStatusCurrentTrack = 8;

// Modes (answers of kStatusMode).
constexpr uint32_t kModeNotReady = 524;
constexpr uint32_t kModeStop = 525;
constexpr uint32_t kModePlay = 526;
constexpr uint32_t kModeSeek = 528;
constexpr uint32_t kModePause = 529;
constexpr uint32_t kModeOpen = 530;

// Completion codes of a play that asked to be told.
constexpr uint32_t kNotifySuccessful = 1;
constexpr uint32_t kNotifySuperseded = 2;
constexpr uint32_t kNotifyAborted = 4;
constexpr uint32_t kNotifyFailure = 8;

// Error codes; 0 is success.
constexpr uint32_t kErrInvalidDeviceId = 257;
constexpr uint32_t kErrHardware = 262;
constexpr uint32_t kErrInvalidDeviceName = 263;
constexpr uint32_t kErrCannotLoadDriver = 266;
constexpr uint32_t kErrDeviceNotReady = 276;
constexpr uint32_t kErrOutOfRange = 282;
constexpr uint32_t kErrBadConstant = 290;
constexpr uint32_t kErrBadTimeFormat = 293;

constexpr uint32_t kFramesPerSecond = 75;
constexpr uint32_t kMsfOffset = 150;  // absolute time of sector 0

constexpr uint32_t Tmsf(uint32_t track, uint32_t minutes, uint32_t seconds, uint32_t frames) {
    return (track & 0xFF) | (minutes & 0xFF) << 8 | (seconds & 0xFF) << 16 | (frames & 0xFF) << 24;
}
constexpr uint32_t TmsfTrack(uint32_t tmsf) {
    return tmsf & 0xFF;
}
constexpr uint32_t TmsfMinutes(uint32_t tmsf) {
    return tmsf >> 8 & 0xFF;
}
constexpr uint32_t TmsfSeconds(uint32_t tmsf) {
    return tmsf >> 16 & 0xFF;
}
constexpr uint32_t TmsfFrames(uint32_t tmsf) {
    return tmsf >> 24 & 0xFF;
}

constexpr uint32_t Msf(uint32_t minutes, uint32_t seconds, uint32_t frames) {
    return (minutes & 0xFF) | (seconds & 0xFF) << 8 | (frames & 0xFF) << 16;
}
constexpr uint32_t MsfMinutes(uint32_t msf) {
    return msf & 0xFF;
}
constexpr uint32_t MsfSeconds(uint32_t msf) {
    return msf >> 8 & 0xFF;
}
constexpr uint32_t MsfFrames(uint32_t msf) {
    return msf >> 16 & 0xFF;
}

// A number of sectors as an MSF duration, and back.
constexpr uint32_t SectorsToMsf(uint32_t sectors) {
    return Msf(sectors / (60 * kFramesPerSecond), sectors / kFramesPerSecond % 60,
               sectors % kFramesPerSecond);
}
constexpr uint32_t MsfToSectors(uint32_t msf) {
    return (MsfMinutes(msf) * 60 + MsfSeconds(msf)) * kFramesPerSecond + MsfFrames(msf);
}

// A short description of an error code; "" for codes it does not know.
std::string ErrorText(uint32_t error);

}  // namespace cdaudio
