// The data of a disc image in a WavPack file, decoded by libwavpack over the file already opened
// (and its .wvc correction file beside it for a hybrid file). Reads seek through libwavpack's
// own search of the blocks, and every block is decoded in one piece so that its checksum is
// known before any of its samples is given out: a damaged block is a bad read, never samples
// that differ from the source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DecodedDataFile.h"
#include "RegularFile.h"

typedef struct WavpackContext WavpackContext;

class WavPackDataFile : public DecodedDataFile {
public:
    // Opens the regular file `fd` (named `path`) of `format` (kWavPack or kWavPackHybrid);
    // nullptr and *problem when it is lossy (a hybrid file without its correction file), not CD
    // audio or cannot be decoded.
    static std::unique_ptr<WavPackDataFile> Open(const std::string& path, OwnedFd fd,
                                                 DataFileFormat format, DiscProblem* problem);
    ~WavPackDataFile() override;
    WavPackDataFile(const WavPackDataFile&) = delete;
    WavPackDataFile& operator=(const WavPackDataFile&) = delete;

private:
    // Where a block lies in the stream, as its header says (libwavpack does not tell).
    struct BlockSpan {
        int64_t start = -1;
        int64_t frames = 0;
        bool Holds(int64_t frame) const { return frame >= start && frame < start + frames; }
    };
    // One file libwavpack reads through our callbacks: the .wv file, or its .wvc.
    struct Stream {
        OwnedFd fd;
        WavPackDataFile* owner = nullptr;  // set for the .wv file: its block headers are noted
    };

    WavPackDataFile() = default;

    bool Seek(uint64_t frame, FrameBlock* block) override;
    bool Decode(FrameBlock* block) override;
    // Unpacks `frames` stereo frames to samples_ from `offset` (in frames); false on a short
    // unpack.
    bool Unpack(uint64_t offset, uint32_t frames);
    // Notes the block header libwavpack has just read, when `bytes` is one.
    void NoteHeader(const uint8_t* bytes, int32_t size);

    static int32_t ReadBytes(void* id, void* data, int32_t count);
    static int64_t GetPosition(void* id);
    static int SetPositionAbsolute(void* id, int64_t position);
    static int SetPositionRelative(void* id, int64_t delta, int mode);
    static int PushBackByte(void* id, int c);
    static int64_t GetLength(void* id);
    static int CanSeek(void* id);

    Stream wv_;
    Stream wvc_;
    WavpackContext* context_ = nullptr;
    bool correction_ = false;       // decoded with its correction file: no block may be lossy
    BlockSpan current_;             // the block whose header libwavpack read last
    BlockSpan first_;               // the first block with audio
    int64_t firstBlockIndex_ = -1;  // the first block's index: the others count from it
    std::vector<int32_t> samples_;  // one block as libwavpack gives it, interleaved
};
