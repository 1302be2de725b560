#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "SystemError.h"
#include "Translate.h"

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int OwnedFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void OwnedFd::Reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::kRegular;
    if (S_ISDIR(mode))
        return FileKind::kFolder;
    if (S_ISFIFO(mode))
        return FileKind::kFifo;
    if (S_ISCHR(mode))
        return FileKind::kCharDevice;
    if (S_ISBLK(mode))
        return FileKind::kBlockDevice;
    if (S_ISSOCK(mode))
        return FileKind::kSocket;
    return FileKind::kOther;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path) {
    OpenedFile opened;
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        // A socket cannot be opened at all; say what it is rather than "no such device".
        struct stat st {};
        if (errno == ENXIO && ::stat(path.c_str(), &st) == 0)
            opened.kind = KindOf(st.st_mode);
        else
            opened.error = errno;
        return opened;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        opened.error = errno;
        return opened;
    }
    opened.kind = KindOf(st.st_mode);
    if (opened.kind != FileKind::kRegular)
        return opened;
    // Reads of a regular file block as usual.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        opened.error = errno;
        return opened;
    }
    opened.fd = std::move(fd);
    return opened;
}

std::string FileKindText(FileKind kind) {
    switch (kind) {
        case FileKind::kRegular:
            return Tr("RegularFile", "普通文件");
        case FileKind::kFolder:
            return Tr("RegularFile", "文件夹");
        case FileKind::kFifo:
            return Tr("RegularFile", "命名管道（FIFO）");
        case FileKind::kCharDevice:
            return Tr("RegularFile", "字符设备");
        case FileKind::kBlockDevice:
            return Tr("RegularFile", "块设备");
        case FileKind::kSocket:
            return Tr("RegularFile", "套接字");
        case FileKind::kOther:
            break;
    }
    return Tr("RegularFile", "特殊文件");
}

std::string NotRegularFileText(const std::string& path, FileKind kind) {
    return FillArgs(Tr("RegularFile", "'%1' 是%2，不是普通文件，因此不会读取它"),
                    {path, FileKindText(kind)});
}

std::string OpenFailureText(const std::string& path, const OpenedFile& opened) {
    if (opened.NotRegular())
        return NotRegularFileText(path, opened.kind);
    return FillArgs(Tr("RegularFile", "无法打开 '%1'：%2"), {path, SystemErrorText(opened.error)});
}
