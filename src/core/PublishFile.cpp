#include "PublishFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace {

// Room left in a file name for the leading dot, the random part and ".part".
constexpr size_t kMaxStemBytes = 200;
constexpr int kAttempts = 100;

// The final name cut to kMaxStemBytes without splitting a UTF-8 character.
std::string Stem(const std::string& name) {
    if (name.size() <= kMaxStemBytes)
        return name;
    size_t end = kMaxStemBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

std::string RandomPart() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string part(8, 'x');
    for (char& c : part)
        c = kLetters[pick(engine)];
    return part;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A rename that fails when `to` exists. Falls back to link + unlink on file systems without
// RENAME_NOREPLACE.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(from.c_str());
    return 0;
}

// Makes the rename itself durable; a folder that cannot be flushed changes nothing.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

PendingFile::PendingFile(PendingFile&& other) noexcept : fd_(other.fd_), path_(other.path_) {
    other.fd_ = -1;
    other.path_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        Discard();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

bool PendingFile::Create(const std::string& finalPath, mode_t mode) {
    Discard();
    const std::string folder = FolderOf(finalPath);
    const size_t slash = finalPath.rfind('/');
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string path = folder + "." + Stem(name) + "." + RandomPart() + ".part";
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            path_ = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

PublishResult PendingFile::Publish(const std::string& finalPath, PublishMode mode) {
    if (fd_ < 0) {
        errno = EBADF;
        return PublishResult::kFailed;
    }
    if (::fsync(fd_) != 0)
        return PublishResult::kFailed;
    const int renamed = mode == PublishMode::kReplace
                            ? std::rename(path_.c_str(), finalPath.c_str())
                            : RenameNoReplace(path_, finalPath);
    if (renamed != 0)
        return errno == EEXIST ? PublishResult::kExists : PublishResult::kFailed;
    Close();
    path_.clear();
    SyncFolder(finalPath);
    return PublishResult::kPublished;
}

void PendingFile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void PendingFile::Discard() {
    Close();
    if (!path_.empty()) {
        const int saved = errno;  // callers report the failure that led here, not this one
        ::unlink(path_.c_str());
        errno = saved;
        path_.clear();
    }
}

bool PublishContent(const std::string& path, const std::string& content, PublishMode mode) {
    PendingFile file;
    if (!file.Create(path))
        return false;
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(file.Descriptor(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const PublishResult result = file.Publish(path, mode);
    if (result == PublishResult::kExists)
        errno = EEXIST;
    return result == PublishResult::kPublished;
}
