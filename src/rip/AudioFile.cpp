#include "AudioFile.h"

#include <cstring>
#include <vector>

int CAudioFile::OpenForWrite(const std::string& path, uint32_t sampleRate, uint32_t bitsPerSample,
                             uint32_t channels) {
    Close();
    std::memset(&info_, 0, sizeof info_);
    sampleRate_ = static_cast<uint16_t>(sampleRate);
    channels_ = static_cast<uint16_t>(channels);
    bitsPerSample_ = static_cast<uint16_t>(bitsPerSample);
    info_.sampleRate = sampleRate_;
    info_.frames = 0;
    info_.channels = channels_;
    info_.bitsPerSample = bitsPerSample_;
    info_.format = kSndWav | kSndPcm;
    closeFailed_ = false;
    handle_ = SndFileOpenWrite(path, info_);
    return handle_ ? 0 : 1;
}

int CAudioFile::Write(const uint8_t* buffer, int byteCount) {
    if (!handle_ || byteCount < 2)
        return 0;
    const uint32_t count = static_cast<uint32_t>(byteCount) / 2;
    uint32_t written;
    if (reinterpret_cast<uintptr_t>(buffer) % alignof(int16_t) == 0) {
        written = SndFileWrite(handle_, reinterpret_cast<const int16_t*>(buffer), count);
    } else {
        std::vector<int16_t> aligned(count);
        std::memcpy(aligned.data(), buffer, count * sizeof(int16_t));
        written = SndFileWrite(handle_, aligned.data(), count);
    }
    return static_cast<int>(written * 2);
}

int CAudioFile::Close() {
    if (handle_) {
        // A failed close keeps the handle; the binding releases it on the next close.
        if (SndFileClose(handle_) == 0)
            handle_ = nullptr;
        else
            closeFailed_ = true;
    }
    return 0;
}
