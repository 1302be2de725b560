#include "FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileRead ReadFileBytes(const std::string& path, size_t maxBytes, std::string* out, int* error) {
    out->clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        *error = errno;
        return FileRead::kFailed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            return FileRead::kFailed;
        }
        if (n == 0)
            return FileRead::kOk;
        if (out->size() + static_cast<size_t>(n) > maxBytes)
            return FileRead::kTooLarge;
        out->append(buffer, static_cast<size_t>(n));
    }
}
