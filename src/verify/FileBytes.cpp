#include "FileBytes.h"

#include <unistd.h>

#include <cerrno>

FileRead ReadFileBytes(const std::string& path, size_t maxBytes, std::string* out, int* error,
                       FileKind* kind) {
    out->clear();
    const OpenedFile fd = OpenRegularFile(path);
    if (fd.NotRegular()) {
        if (kind != nullptr)
            *kind = fd.kind;
        return FileRead::kNotRegular;
    }
    if (!fd) {
        *error = fd.error;
        return FileRead::kFailed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.fd.Get(), buffer, sizeof buffer);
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
