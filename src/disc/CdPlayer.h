// The CD player of the track list: one CD-audio device (CdAudioDevice), opened once when the
// view is first shown, and the few status questions the view asks while a track plays.
//
// Every command goes through one routine that records a failure's error code in LastError()
// and, when ShowErrors is set, shows it in a warning box captioned "MCI 错误". The view leaves
// ShowErrors off. Commands before a successful Open fail with kErrInvalidDeviceId.
//
// The notify target receives the completion codes of plays started with notify (see
// CdAudioDevice for the thread it runs on).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CdAudioDevice.h"

class CCdPlayer {
public:
    // How the device is built when it is opened: the drive it plays and the sound output.
    // Without a locator the first CD drive of the machine is played; without a sink factory
    // CreateDefaultAudioSink chooses.
    struct Config {
        CdAudioDevice::DriveLocator locator;
        std::function<std::unique_ptr<AudioSink>()> makeSink;
    };

    explicit CCdPlayer(Config config = {});
    virtual ~CCdPlayer();
    CCdPlayer(const CCdPlayer&) = delete;
    CCdPlayer& operator=(const CCdPlayer&) = delete;

    // Opens the device by its type name ("cdaudio", any letter case) or type id
    // (kDeviceTypeCdAudio). The device is not shared whatever `shareable` says: this program
    // is its only user. Answer: 0 or the error code.
    virtual uint32_t Open(const std::string& deviceType, bool shareable);
    virtual uint32_t OpenById(uint32_t deviceType, bool shareable);
    virtual uint32_t Close();
    // The value of a status item; 0 after a failure.
    virtual uint32_t Status(uint32_t item);
    virtual uint32_t GetMode() { return Status(cdaudio::kStatusMode); }

    uint32_t SetTimeFormat(uint32_t format);
    uint32_t Play(std::optional<uint32_t> from, std::optional<uint32_t> to, bool notify);
    uint32_t Stop();
    uint32_t Pause();
    uint32_t Seek(uint32_t to, bool notify = false);
    // The length of `track` as minutes and seconds (and frames when asked); all -1 after a
    // failure.
    void GetTrackLength(int track, int* minutes, int* seconds, int* frames = nullptr);
    // Minutes and seconds of the position in TMSF form; -1 after a failure.
    int GetPositionMinutes();
    int GetPositionSeconds();
    int GetCurrentTrack() { return static_cast<int>(Status(cdaudio::kStatusCurrentTrack)); }
    bool IsReady() { return Status(cdaudio::kStatusReady) != 0; }

    // 0 before opening and after closing.
    uint32_t DeviceId() const { return deviceId_; }
    uint32_t LastError() const { return lastError_; }
    bool showErrors = false;

    // Receives the completion codes (the view's end-of-track handling).
    void SetNotifyTarget(CdAudioDevice::NotifyCallback target);
    // The device while open, else nullptr.
    CdAudioDevice* Device() { return device_.get(); }

private:
    uint32_t Check(uint32_t error);
    uint32_t OpenDevice(bool shareable);

    Config config_;
    std::unique_ptr<CdAudioDevice> device_;
    CdAudioDevice::NotifyCallback target_;
    uint32_t deviceId_ = 0;
    uint32_t lastError_ = 0;
};
