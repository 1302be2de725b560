#include "ISndStreamWav.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "DebugLog.h"

namespace {

constexpr int kBitsPerSample = 16;

}  // namespace

ISndStreamWAV::ISndStreamWAV() {
    RefreshSetupSwitch(Debug().iSndStreamWav, "DebugISndStreamWav");
    extension_ = "wav";
}

ISndStreamWAV::~ISndStreamWAV() {
    CloseStream();
    // A close that failed keeps the handle; the binding releases it on the second one.
    if (handle_)
        SndFileClose(handle_);
}

bool ISndStreamWAV::OpenStream(const std::string& path) {
    QTRACE(Debug().iSndStreamWav, "ISndStreamWAV::OpenStream( %s )", path.c_str());
    CloseStream();
    readSize_ = kReadSize;
    fileName_ = path;
    SndFileInfo info;
    std::memset(&info, 0, sizeof info);
    handle_ = SndFileOpenRead(path, info);
    if (!handle_) {
        QTRACE(Debug().iSndStreamWav, "ISndStreamWAV::OpenStream( %s ) failed ", path.c_str());
        return false;
    }
    sampleRate_ = static_cast<int>(info.sampleRate);
    channels_ = static_cast<int>(info.channels);
    bitRate_ = sampleRate_ * kBitsPerSample * channels_;
    const int64_t end = SndFileSeek(handle_, 0, 2);
    lengthFrames_ = end > 0 ? end : 0;
    totalBytes_ = lengthFrames_ * kBitsPerSample / 8 * channels_;
    SndFileSeek(handle_, 0, 0);
    bytesRequested_ = 0;
    percent_ = 0;
    return true;
}

bool ISndStreamWAV::CloseStream() {
    if (!handle_)
        return true;
    if (SndFileClose(handle_) != 0)
        return false;
    handle_ = nullptr;
    return true;
}

bool ISndStreamWAV::Seek(int64_t frame) {
    if (!handle_)
        return false;
    const int64_t at = SndFileSeek(handle_, frame, 0);
    if (at < 0)
        return false;
    bytesRequested_ = at * kBitsPerSample / 8 * channels_;
    return true;
}

int ISndStreamWAV::Read(uint8_t* buffer, int bytes) {
    if (!handle_ || bytes < 2)
        return 0;
    bytesRequested_ += bytes;
    percent_ = totalBytes_ > 0 ? static_cast<int>(bytesRequested_ * 100 / totalBytes_) : 0;
    QTRACE(Debug().iSndStreamWav,
           "ISndStreamWAV::Read dwNumBytes %d  CurrentFilePos %lld TotalFileSize %lld ", bytes,
           static_cast<long long>(bytesRequested_), static_cast<long long>(totalBytes_));
    const uint32_t wanted = static_cast<uint32_t>(bytes) / 2;
    uint32_t got;
    if (reinterpret_cast<uintptr_t>(buffer) % alignof(int16_t) == 0) {
        got = SndFileRead(handle_, reinterpret_cast<int16_t*>(buffer), wanted);
    } else {
        std::vector<int16_t> aligned(wanted);
        got = SndFileRead(handle_, aligned.data(), wanted);
        std::memcpy(buffer, aligned.data(), got * sizeof(int16_t));
    }
    const int result = static_cast<int>(got * 2);
    QTRACE(Debug().iSndStreamWav, "ISndStreamWAV::Read returns %d ", result);
    return result;
}

std::unique_ptr<ISndStream> CreateInputStream(const std::string& path) {
    if (path.size() >= 3 && ::strcasecmp(path.c_str() + path.size() - 3, "wav") == 0)
        return std::make_unique<ISndStreamWAV>();
    return nullptr;
}
