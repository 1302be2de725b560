#include "ImageDataFiles.h"

#include <cerrno>

#include "DataFileFormat.h"
#include "FfmpegDataFile.h"
#include "FlacDataFile.h"
#include "RawDataFile.h"
#include "SndFileDataFile.h"
#include "WavPackDataFile.h"

namespace {

// The decoder of `format` over the regular file `fd`.
std::unique_ptr<ImageDataFile> OpenDecoded(const std::string& path, OwnedFd fd,
                                           DataFileFormat format, DiscProblem* problem) {
    using F = DataFileFormat;
    switch (format) {
        case F::kWave:
        case F::kAiff:
        case F::kWave64:
        case F::kCaf:
            return SndFileDataFile::Open(path, std::move(fd), format, problem);
        case F::kFlac:
        case F::kOggFlac:
            return FlacDataFile::Open(path, std::move(fd), format, problem);
        case F::kWavPack:
        case F::kWavPackHybrid:
            return WavPackDataFile::Open(path, std::move(fd), format, problem);
        case F::kMonkeysAudio:
        case F::kTta:
        case F::kMp4:
        case F::kAsf:
            return FfmpegDataFile::Open(path, std::move(fd), format, problem);
        default:
            break;
    }
    *problem = Problem(IsLossyFormat(format) ? DiscProblemKind::kDataFileLossy
                                             : DiscProblemKind::kDataFileUndecodable,
                       path);
    problem->other = DataFileFormatName(format);
    return nullptr;
}

}  // namespace

std::unique_ptr<ImageDataFile> OpenImageDataFile(const std::string& path, DiscProblem* problem) {
    // The check comes first: a FIFO or a device reaches no decoding library.
    OpenedFile opened = OpenRegularFile(path);
    if (!opened) {
        *problem = OpenProblem(path, opened, OpenedFileRole::kDataFile);
        return nullptr;
    }
    const DataFileFormat format = SniffDataFile(opened.fd.Get());
    if (format != DataFileFormat::kRaw)
        return OpenDecoded(path, std::move(opened.fd), format, problem);
    std::unique_ptr<ImageDataFile> data = RawDataFile::Open(std::move(opened.fd));
    if (data == nullptr) {
        *problem = Problem(DiscProblemKind::kDataFileUnreadable, path, errno);
        return nullptr;
    }
    *problem = {};
    return data;
}
