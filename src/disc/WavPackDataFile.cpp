#include "WavPackDataFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wavpack/wavpack.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The fields of a WavPack block header that say where its samples lie.
constexpr int32_t kHeaderBytes = 32;
constexpr size_t kIndexHighByte = 10;
constexpr size_t kIndexLow = 16;
constexpr size_t kSamples = 20;
constexpr size_t kFlags = 24;
constexpr uint32_t kInitialBlock = 0x800;  // the first block of a frame (all blocks in stereo)

uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

}  // namespace

WavPackDataFile::~WavPackDataFile() {
    if (context_ != nullptr)
        WavpackCloseFile(context_);
}

std::unique_ptr<WavPackDataFile> WavPackDataFile::Open(const std::string& path, OwnedFd fd,
                                                       DataFileFormat format,
                                                       DiscProblem* problem) {
    const std::string name = DataFileFormatName(DataFileFormat::kWavPack);
    const auto refuse = [&](DiscProblemKind kind, const std::string& what) {
        *problem = Problem(kind, path);
        problem->other = what;
        return nullptr;
    };
    std::unique_ptr<WavPackDataFile> file(new WavPackDataFile);
    file->wv_.fd = std::move(fd);
    file->wv_.owner = file.get();
    // A hybrid file is lossless only with the correction file its encoder wrote beside it.
    const bool hybrid = format == DataFileFormat::kWavPackHybrid;
    if (hybrid) {
        OpenedFile correction = OpenRegularFile(path + "c");
        if (!correction)
            return refuse(DiscProblemKind::kDataFileLossy, DataFileFormatName(format));
        file->wvc_.fd = std::move(correction.fd);
    }

    // Reads only: no writing, truncating or closing callbacks (the descriptors close themselves).
    static WavpackStreamReader64 reader = {ReadBytes,
                                           nullptr,
                                           GetPosition,
                                           SetPositionAbsolute,
                                           SetPositionRelative,
                                           PushBackByte,
                                           GetLength,
                                           CanSeek,
                                           nullptr,
                                           nullptr};
    char error[80] = {};
    file->context_ = WavpackOpenFileInputEx64(&reader, &file->wv_, hybrid ? &file->wvc_ : nullptr,
                                              error, hybrid ? OPEN_WVC : 0, 0);
    if (file->context_ == nullptr)
        return refuse(DiscProblemKind::kDataFileUndecodable, name);
    const int mode = WavpackGetMode(file->context_);
    if ((mode & MODE_LOSSLESS) == 0)
        return refuse(DiscProblemKind::kDataFileLossy, DataFileFormatName(format));
    file->correction_ = (mode & MODE_WVC) != 0;
    const DataFileAudio audio{static_cast<int>(WavpackGetSampleRate(file->context_)),
                              WavpackGetBitsPerSample(file->context_),
                              WavpackGetNumChannels(file->context_)};
    if (!IsCdAudio(audio) || (mode & MODE_FLOAT) != 0) {
        *problem = NotCdAudioProblem(path, name, audio);
        return nullptr;
    }
    // A file written through a pipe may leave its length out (-1); a disc needs it.
    const int64_t frames = WavpackGetNumSamples64(file->context_);
    if (frames <= 0 || file->firstBlockIndex_ < 0)
        return refuse(DiscProblemKind::kDataFileUndecodable, name);
    file->SetFrames(static_cast<uint64_t>(frames));
    // Opening may have looked at the last blocks for the length: decoding starts at the first.
    file->current_ = file->first_;
    *problem = {};
    return file;
}

bool WavPackDataFile::Seek(uint64_t frame, FrameBlock*) {
    return WavpackSeekSample64(context_, static_cast<int64_t>(frame)) != 0;
}

bool WavPackDataFile::Decode(FrameBlock* block) {
    const int64_t at = WavpackGetSampleIndex64(context_);
    const int errors = WavpackGetNumErrors(context_);
    uint32_t done = 0;
    if (!current_.Holds(at)) {
        // `at` begins a block: unpacking its first frame reads the block's header.
        if (!Unpack(0, 1) || !current_.Holds(at))
            return false;
        done = 1;
    }
    // The rest of the block in one call: libwavpack checks a block's checksum as it unpacks its
    // last frame, and silences only what that call gives.
    const auto rest = static_cast<uint32_t>(current_.start + current_.frames - at - done);
    if (rest > 0 && !Unpack(done, rest))
        return false;
    if (WavpackGetNumErrors(context_) != errors ||
        (correction_ && WavpackLossyBlocks(context_) != 0))
        return false;
    block->start = static_cast<uint64_t>(at);
    block->samples.resize(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i)
        block->samples[i] = static_cast<int16_t>(samples_[i]);
    return true;
}

bool WavPackDataFile::Unpack(uint64_t offset, uint32_t frames) {
    samples_.resize((offset + frames) * 2);
    return WavpackUnpackSamples(context_, samples_.data() + offset * 2, frames) == frames;
}

void WavPackDataFile::NoteHeader(const uint8_t* bytes, int32_t size) {
    if (size != kHeaderBytes || std::memcmp(bytes, "wvpk", 4) != 0)
        return;
    const uint32_t frames = LittleEndian32(bytes + kSamples);
    if (frames == 0 || (LittleEndian32(bytes + kFlags) & kInitialBlock) == 0)
        return;  // a block of metadata only, or a later channel pair of the same frames
    const int64_t index = static_cast<int64_t>(uint64_t{bytes[kIndexHighByte]} << 32 |
                                               LittleEndian32(bytes + kIndexLow));
    // libwavpack counts the samples of a file cut from a longer stream from its first block.
    if (firstBlockIndex_ < 0) {
        firstBlockIndex_ = index;
        first_ = {0, frames};
    }
    current_ = {index - firstBlockIndex_, frames};
}

int32_t WavPackDataFile::ReadBytes(void* id, void* data, int32_t count) {
    auto* stream = static_cast<Stream*>(id);
    auto* bytes = static_cast<uint8_t*>(data);
    int32_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(stream->fd.Get(), bytes + got, static_cast<size_t>(count - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<int32_t>(n);
    }
    if (stream->owner != nullptr)
        stream->owner->NoteHeader(bytes, got);
    return got;
}

int64_t WavPackDataFile::GetPosition(void* id) {
    return ::lseek(static_cast<Stream*>(id)->fd.Get(), 0, SEEK_CUR);
}

int WavPackDataFile::SetPositionAbsolute(void* id, int64_t position) {
    return ::lseek(static_cast<Stream*>(id)->fd.Get(), static_cast<off_t>(position), SEEK_SET) < 0
               ? -1
               : 0;
}

int WavPackDataFile::SetPositionRelative(void* id, int64_t delta, int mode) {
    return ::lseek(static_cast<Stream*>(id)->fd.Get(), static_cast<off_t>(delta), mode) < 0 ? -1
                                                                                            : 0;
}

int WavPackDataFile::PushBackByte(void* id, int c) {
    // The byte pushed back is always the one just read: stepping back gives it again.
    return ::lseek(static_cast<Stream*>(id)->fd.Get(), -1, SEEK_CUR) < 0 ? EOF : c;
}

int64_t WavPackDataFile::GetLength(void* id) {
    struct stat st {};
    return ::fstat(static_cast<Stream*>(id)->fd.Get(), &st) == 0 ? static_cast<int64_t>(st.st_size)
                                                                 : -1;
}

int WavPackDataFile::CanSeek(void*) {
    return 1;
}
