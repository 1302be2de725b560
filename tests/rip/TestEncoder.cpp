#include "TestEncoder.h"

#include <algorithm>
#include <chrono>
#include <thread>

void EncoderGate::Open(int number) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.insert(number);
    }
    opened_.notify_all();
}

void EncoderGate::Pass(int number) {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [&] { return open_.count(number) > 0; });
}

TestEncoder::TestEncoder(TestEncoderFaults faults, std::shared_ptr<TestEncoderLog> log)
    : faults_(std::move(faults)), log_(std::move(log)) {
    m_ChunkSupport = faults_.chunkSupport ? 1 : 0;
    m_Extension = faults_.extension;
    m_EncoderId = 9;
}

TestEncoder::~TestEncoder() {
    if (file_)
        std::fclose(file_);
}

int TestEncoder::InitEncoder(TrackRecordList& tracks) {
    CEncoder::InitEncoder(tracks);
    return faults_.failInit ? 1 : 0;
}

int TestEncoder::OpenStream(const std::string& name, uint32_t, uint16_t channels) {
    const std::string path = StreamPath(name);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return 2;
    // As the real encoders do: the file exists before the library refuses the stream.
    if (faults_.failOpen != 0) {
        std::fputs("header", file_);
        return faults_.failOpen;
    }
    m_Channels = channels;
    m_InBufferSamples = faults_.blockSamples;
    std::lock_guard<std::mutex> lock(log_->mutex);
    log_->mostOpen = std::max(log_->mostOpen, ++log_->open);
    log_->opened.push_back(path);
    return 0;
}

int TestEncoder::EncodeChunk(int16_t* samples, uint32_t count) {
    if (faults_.blockDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults_.blockDelayMs));
    const int index = blocks_++;
    if (index == 0 && faults_.gate)
        faults_.gate->Pass(faults_.gateNumber);
    if (faults_.failFromBlock >= 0 && index >= faults_.failFromBlock)
        return 1;
    {
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->blockSizes.push_back(count);
    }
    if (!file_ || std::fwrite(samples, sizeof(int16_t), count, file_) != count)
        return 1;
    return 0;
}

int TestEncoder::CloseStream() {
    if (!file_)
        return 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (faults_.failOpen == 0) {
        std::lock_guard<std::mutex> lock(log_->mutex);
        --log_->open;
    }
    return closed && !faults_.failClose ? 0 : 1;
}
