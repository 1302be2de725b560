#include "CdPlayer.h"

#include <strings.h>
#include <atomic>

#include "Translate.h"
#include "UserNotifier.h"

using namespace cdaudio;

namespace {

// Device ids count up over the process's life, as the multimedia system hands them out.
uint32_t NextDeviceId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

}  // namespace

CCdPlayer::CCdPlayer(Config config) : config_(std::move(config)) {}

CCdPlayer::~CCdPlayer() {
    if (device_)
        device_->Close();
}

uint32_t CCdPlayer::Check(uint32_t error) {
    if (error == 0)
        return 0;
    lastError_ = error;
    if (showErrors) {
        const std::string text = ErrorText(error);
        Notifier().ShowMessage(text.empty() ? Tr("CdPlayer", "未知错误") : text,
                               Tr("CdPlayer", "MCI 错误"), MessageIcon::Warning);
    }
    return error;
}

uint32_t CCdPlayer::Open(const std::string& deviceType, bool shareable) {
    if (strcasecmp(deviceType.c_str(), kDeviceTypeName) != 0)
        return Check(kErrInvalidDeviceName);
    return OpenDevice(shareable);
}

uint32_t CCdPlayer::OpenById(uint32_t deviceType, bool shareable) {
    if (deviceType != kDeviceTypeCdAudio)
        return Check(kErrInvalidDeviceName);
    return OpenDevice(shareable);
}

uint32_t CCdPlayer::OpenDevice(bool /*shareable*/) {
    if (device_)
        return 0;
    CdAudioDevice::DriveLocator locator = config_.locator;
    if (!locator)
        locator = [] { return CdAudioDevice::DefaultDrivePath(); };
    auto device = std::make_unique<CdAudioDevice>(
        locator, config_.makeSink ? config_.makeSink() : CreateDefaultAudioSink());
    if (uint32_t error = device->Open())
        return Check(error);
    device->SetNotifyCallback(target_);
    device_ = std::move(device);
    deviceId_ = NextDeviceId();
    return 0;
}

uint32_t CCdPlayer::Close() {
    if (!device_)
        return Check(kErrInvalidDeviceId);
    const uint32_t error = device_->Close();
    device_.reset();
    deviceId_ = 0;
    return Check(error);
}

void CCdPlayer::SetNotifyTarget(CdAudioDevice::NotifyCallback target) {
    target_ = std::move(target);
    if (device_)
        device_->SetNotifyCallback(target_);
}

uint32_t CCdPlayer::Status(uint32_t item) {
    uint32_t value = 0;
    if (!device_) {
        Check(kErrInvalidDeviceId);
        return 0;
    }
    return Check(device_->Status(item, &value)) == 0 ? value : 0;
}

uint32_t CCdPlayer::SetTimeFormat(uint32_t format) {
    return Check(device_ ? device_->SetTimeFormat(format) : kErrInvalidDeviceId);
}

uint32_t CCdPlayer::Play(std::optional<uint32_t> from, std::optional<uint32_t> to, bool notify) {
    return Check(device_ ? device_->Play(from, to, notify) : kErrInvalidDeviceId);
}

uint32_t CCdPlayer::Stop() {
    return Check(device_ ? device_->Stop() : kErrInvalidDeviceId);
}

uint32_t CCdPlayer::Pause() {
    return Check(device_ ? device_->Pause() : kErrInvalidDeviceId);
}

// A seek ends at once; `notify` has nothing to wait for and only keeps the command's shape.
uint32_t CCdPlayer::Seek(uint32_t to, bool /*notify*/) {
    return Check(device_ ? device_->Seek(to) : kErrInvalidDeviceId);
}

void CCdPlayer::GetTrackLength(int track, int* minutes, int* seconds, int* frames) {
    *minutes = *seconds = -1;
    if (frames)
        *frames = -1;
    uint32_t value = 0;
    if (track < 0 || track > 0xFF) {
        Check(kErrOutOfRange);
        return;
    }
    if (Check(device_ ? device_->Status(kStatusLength, &value, static_cast<uint32_t>(track))
                      : kErrInvalidDeviceId) != 0)
        return;
    *minutes = static_cast<int>(MsfMinutes(value));
    *seconds = static_cast<int>(MsfSeconds(value));
    if (frames)
        *frames = static_cast<int>(MsfFrames(value));
}

int CCdPlayer::GetPositionMinutes() {
    uint32_t value = 0;
    if (Check(device_ ? device_->Status(kStatusPosition, &value) : kErrInvalidDeviceId) != 0)
        return -1;
    return static_cast<int>(TmsfMinutes(value));
}

int CCdPlayer::GetPositionSeconds() {
    uint32_t value = 0;
    if (Check(device_ ? device_->Status(kStatusPosition, &value) : kErrInvalidDeviceId) != 0)
        return -1;
    return static_cast<int>(TmsfSeconds(value));
}
