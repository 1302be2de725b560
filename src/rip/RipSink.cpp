#include "RipSink.h"

#include <algorithm>
#include <cerrno>

#include "CopyTrace.h"
#include "Encoder.h"

namespace {

constexpr uint32_t kRipBits = 16;

}  // namespace

bool WavSink::Open(const std::string& path) {
    errno = 0;
    if (wav_.OpenForWrite(path, kRipSampleRate, kRipBits, kRipChannels) == 0)
        return true;
    error_ = errno;
    return false;
}

bool WavSink::Put(const int16_t* samples, size_t count) {
    const int bytes = static_cast<int>(count * sizeof(int16_t));
    errno = 0;
    if (wav_.Write(reinterpret_cast<const uint8_t*>(samples), bytes) == bytes)
        return true;
    error_ = errno;
    return false;
}

bool WavSink::Finish(bool) {
    errno = 0;
    wav_.Close();
    if (!wav_.CloseFailed())
        return true;
    error_ = errno;
    return false;
}

EncoderSink::EncoderSink(CEncoder& encoder, const std::atomic<int>* abort, int slots)
    : block_(encoder.m_InBufferSamples),
      async_(&encoder, abort, static_cast<int>(encoder.m_InBufferSamples), slots) {
    pending_.reserve(block_);
}

bool EncoderSink::Queue(const int16_t* samples, size_t count) {
    if (async_.Write(samples, static_cast<int>(count)) == 0)
        return true;
    error_ = async_.LastErrno();
    return false;
}

bool EncoderSink::Put(const int16_t* samples, size_t count) {
    if (block_ == 0)
        return false;  // an encoder that asks for no samples per block could never be fed
    while (count > 0) {
        if (pending_.empty() && count >= block_) {
            if (!Queue(samples, block_))
                return false;
            samples += block_;
            count -= block_;
            continue;
        }
        const size_t take = std::min(block_ - pending_.size(), count);
        pending_.insert(pending_.end(), samples, samples + take);
        samples += take;
        count -= take;
        if (pending_.size() == block_) {
            if (!Queue(pending_.data(), block_))
                return false;
            pending_.clear();
        }
    }
    return true;
}

int EncoderSink::DetachedSlots(const CEncoder& encoder) {
    constexpr size_t kRingBytes = size_t{512} << 10;
    const size_t blockBytes = std::max<size_t>(encoder.m_InBufferSamples, 1) * sizeof(int16_t);
    return static_cast<int>(std::clamp<size_t>(kRingBytes / blockBytes, 16, CAsyncEncoder::kSlots));
}

void EncoderSink::SetDetached(int overflowFd) {
    detached_ = true;
    async_.SetOverflow(overflowFd);
}

bool EncoderSink::Finish(bool complete) {
    if (!complete)
        return true;  // the ring's destructor stops the encoder thread
    if (!pending_.empty() && !Queue(pending_.data(), pending_.size()))
        return false;
    pending_.clear();
    if (detached_) {
        async_.RequestFinish();
        return true;
    }
    return WaitEncoded();
}

bool EncoderSink::WaitEncoded() {
    COPY_TRACE("正在等待完成编码");
    async_.WaitForFinished();
    COPY_TRACE("编码已完成");
    // A block the thread failed on after the last Write still fails the track.
    if (async_.LastResult() == 0)
        return true;
    error_ = async_.LastErrno();
    return false;
}
