// The data of a disc image in a Monkey's Audio, TTA, MP4 (ALAC) or ASF (WMA Lossless) file,
// decoded by FFmpeg. The demuxer is the one the file's header names: FFmpeg never guesses
// what a file is. Reads seek to the frame before the sector asked for and discard up to its
// first sample.
#pragma once

#include <memory>
#include <string>

#include "DecodedDataFile.h"
#include "RegularFile.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

class FfmpegDataFile : public DecodedDataFile {
public:
    // Opens the regular file `fd` (named `path`) of `format`; nullptr and *problem when it is
    // lossy, not CD audio or cannot be decoded.
    static std::unique_ptr<FfmpegDataFile> Open(const std::string& path, OwnedFd fd,
                                                DataFileFormat format, DiscProblem* problem);
    ~FfmpegDataFile() override;
    FfmpegDataFile(const FfmpegDataFile&) = delete;
    FfmpegDataFile& operator=(const FfmpegDataFile&) = delete;

private:
    explicit FfmpegDataFile(OwnedFd fd);

    bool Seek(uint64_t frame, FrameBlock* block) override;
    bool Decode(FrameBlock* block) override;
    // Feeds the decoder the next packet of our stream; false at the end or on an error.
    bool FeedPacket();
    // The decoded frame's samples into `block`; false when their position is unknown.
    bool TakeFrame(FrameBlock* block);

    static int ReadPacket(void* self, uint8_t* buffer, int size);
    static int64_t SeekFile(void* self, int64_t offset, int whence);

    OwnedFd fd_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;  // the demuxer is at its end; the decoder gives what it holds
    int64_t next_ = -1;      // the frame the next decoded block starts at; -1 after a seek
};
