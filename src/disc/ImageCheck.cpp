#include "ImageCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "CdioHandle.h"
#include "CueSheet.h"

namespace {

namespace fs = std::filesystem;

DiscProblem Problem(DiscProblemKind kind, const std::string& file, int error = 0) {
    DiscProblem problem;
    problem.kind = kind;
    problem.file = file;
    problem.error = error;
    return problem;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// True when `path` starts like a RIFF WAVE file.
bool IsWaveFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    char head[12] = {};
    return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head &&
           std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// errno of opening `path` for reading (EISDIR for a folder); 0 when it can be read.
int ReadError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    ::close(fd);
    return error;
}

DiscProblem CheckCueSheet(const std::string& cuePath, std::FILE* cue) {
    const std::vector<std::string> files = CueDataFiles(cue);
    if (files.empty())
        return Problem(DiscProblemKind::kCueUnparsable, cuePath);
    const fs::path folder = fs::path(cuePath).parent_path();
    if (files.size() > 1)
        return Problem(DiscProblemKind::kSeveralDataFiles, (folder / files[1]).string());
    const std::string named = (folder / files[0]).lexically_normal().string();
    if (IsWaveFile(named))
        return Problem(DiscProblemKind::kWaveDataFile, named);
    // libcdio reads the data of "NAME.cue" from "NAME.bin", whatever the FILE line says.
    const std::string data = fs::path(cuePath).replace_extension(".bin").string();
    const int error = ReadError(data);
    if (error == ENOENT && named != data && ReadError(named) == 0) {
        DiscProblem problem = Problem(DiscProblemKind::kDataFileNameDiffers, data);
        problem.other = named;
        return problem;
    }
    if (error == ENOENT)
        return Problem(DiscProblemKind::kDataFileMissing, data, error);
    if (error != 0)
        return Problem(DiscProblemKind::kDataFileUnreadable, data, error);
    if (IsWaveFile(data))
        return Problem(DiscProblemKind::kWaveDataFile, data);
    return {};
}

}  // namespace

DiscProblem CheckImage(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        return Problem(error == ENOENT || error == ENOTDIR ? DiscProblemKind::kImageMissing
                                                           : DiscProblemKind::kImageUnreadable,
                       path, error);
    }
    const driver_id_t driver = CdioDriverFor(path);
    if (driver == DRIVER_DEVICE || S_ISDIR(st.st_mode))
        return Problem(DiscProblemKind::kNotAnImage, path);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Problem(DiscProblemKind::kImageUnreadable, path, errno);
    return driver == DRIVER_BINCUE ? CheckCueSheet(path, file.get()) : DiscProblem{};
}

DiscProblem WhyImageFailed(const std::string& path) {
    DiscProblem problem = CheckImage(path);
    return problem ? problem : Problem(DiscProblemKind::kImageNotOpened, path);
}
