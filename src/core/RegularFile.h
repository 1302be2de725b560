// Opening a file that must be a regular file: a disc image, its data, a rip log, a settings file.
// A FIFO would block the open or the reads for ever, /dev/zero never ends and a folder cannot be
// read, so the open never waits (O_NONBLOCK) and fstat decides before anything is read.
#pragma once

#include <string>

// A file descriptor that closes itself.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int Get() const { return fd_; }
    int Release();
    void Reset(int fd = -1);
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class FileKind { kRegular, kFolder, kFifo, kCharDevice, kBlockDevice, kSocket, kOther };

struct OpenedFile {
    OwnedFd fd;     // open for reading (blocking reads) when the file is regular
    int error = 0;  // errno when the open failed (ENOENT, ELOOP for a symlink loop, ...)
    FileKind kind = FileKind::kOther;  // what the file is when it opened

    explicit operator bool() const { return static_cast<bool>(fd); }
    // Opened, but not a regular file.
    bool NotRegular() const { return error == 0 && kind != FileKind::kRegular; }
};

// Opens `path` for reading when it is a regular file (symlinks followed). Otherwise no
// descriptor, and `error` or `kind` says why.
OpenedFile OpenRegularFile(const std::string& path);

// "a FIFO (named pipe)", "a folder", ... in the language of the run.
std::string FileKindText(FileKind kind);

// The message for `path` that is `kind` where a regular file is needed.
std::string NotRegularFileText(const std::string& path, FileKind kind);

// Why `opened` (of `path`) gives no file: the system's reason or what the file is.
std::string OpenFailureText(const std::string& path, const OpenedFile& opened);
