// The WAV writer of the extraction step: 16-bit PCM samples, exactly as the disc delivers them,
// into a WAV file through the sound-file binding. One object per extracted track.
#pragma once

#include <cstdint>
#include <string>

#include "SndFile.h"

class CAudioFile {
public:
    CAudioFile() = default;
    ~CAudioFile() { Close(); }
    CAudioFile(const CAudioFile&) = delete;
    CAudioFile& operator=(const CAudioFile&) = delete;

    // Creates a WAV/PCM file. Each value is kept in 16 bits. 0 when open, 1 when not.
    // Note the order: bits per sample before channels.
    int OpenForWrite(const std::string& path, uint32_t sampleRate, uint32_t bitsPerSample,
                     uint32_t channels);
    // Writes byteCount / 2 little-endian samples (an odd last byte is dropped); returns twice
    // the number of samples written.
    int Write(const uint8_t* buffer, int byteCount);
    // Completes the file. Always 0; only a successful close forgets the handle.
    int Close();
    // True when a Close could not complete the file (disk full while the header was finished):
    // such a file must not be taken as the track.
    bool CloseFailed() const { return closeFailed_; }

    bool IsOpen() const { return handle_ != nullptr; }

private:
    // The order of these members follows the writer's record.
    uint16_t sampleRate_ = 44100;
    uint16_t channels_ = 2;
    uint16_t bitsPerSample_ = 16;
    SndFileHandle handle_ = nullptr;
    SndFileInfo info_{};
    bool closeFailed_ = false;
};
