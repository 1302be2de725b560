// Input streams over sound files, read block by block by the encoding step of a two-pass rip.
// ISndStreamWAV reads a WAV file through the sound-file binding. Used by the rip worker only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SndFile.h"

class ISndStream {
public:
    virtual ~ISndStream() = default;
    // True when the file is open for reading.
    virtual bool OpenStream(const std::string& path) = 0;
    // True when closed.
    virtual bool CloseStream() = 0;
    // Moves to `frame` (from the start); true on success.
    virtual bool Seek(int64_t frame) = 0;
    // Reads up to `bytes` bytes of 16-bit samples; returns the bytes read, 0 at the end.
    virtual int Read(uint8_t* buffer, int bytes) = 0;
    // The stream's length in bytes of samples.
    virtual int64_t GetLength() const = 0;
    // Bytes asked for so far.
    virtual int64_t GetPosition() const = 0;

    int GetReadSize() const { return readSize_; }
    int GetChannels() const { return channels_; }
    int GetSampleRate() const { return sampleRate_; }
    // Share of the stream asked for so far; may pass 100 on the last read of a short file.
    int GetPercent() const { return percent_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetExtension() const { return extension_; }
    int GetBitRate() const { return bitRate_; }

protected:
    // The order of these members follows the stream's record.
    int readSize_ = 4096;  // preferred bytes per Read
    int channels_ = 0;
    int sampleRate_ = 0;
    int percent_ = 0;
    std::string fileName_;
    std::string extension_;
    int bitRate_ = 0;  // bits per second
};

class ISndStreamWAV : public ISndStream {
public:
    static constexpr int kReadSize = 12000;

    ISndStreamWAV();
    ~ISndStreamWAV() override;

    bool OpenStream(const std::string& path) override;
    bool CloseStream() override;
    bool Seek(int64_t frame) override;
    int Read(uint8_t* buffer, int bytes) override;
    int64_t GetLength() const override { return totalBytes_; }
    int64_t GetPosition() const override { return bytesRequested_; }

private:
    SndFileHandle handle_ = nullptr;
    int64_t lengthFrames_ = 0;
    int64_t bytesRequested_ = 0;
    int64_t totalBytes_ = 0;
};

// The stream for `path` chosen by its last three characters, compared without case: "wav"
// gives an ISndStreamWAV; any other ending gives null.
std::unique_ptr<ISndStream> CreateInputStream(const std::string& path);
