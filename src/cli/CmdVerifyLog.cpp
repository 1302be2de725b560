// quillow-cli verify-log: whether a rip log is still the text the rip wrote, by its last line's
// SHA-256 of everything above it. Exit 0 unchanged, 1 changed or without a checksum line, 2 for
// a usage error or a file that cannot be read.
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "FileBytes.h"
#include "RipLog.h"
#include "SystemError.h"

namespace {

// Far more than any rip log of 99 tracks.
constexpr size_t kMaxLogBytes = 16 * 1024 * 1024;

}  // namespace

int CmdVerifyLog(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: quillow-cli verify-log FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    std::string text;
    int error = 0;
    switch (ReadFileBytes(path, kMaxLogBytes, &text, &error)) {
        case FileRead::kOk:
            break;
        case FileRead::kFailed:
            std::fprintf(stderr, "quillow-cli: cannot read '%s': %s\n", path.c_str(),
                         SystemErrorText(error).c_str());
            return 2;
        case FileRead::kTooLarge:
            std::fprintf(stderr, "quillow-cli: '%s' is larger than any rip log (%zu bytes)\n",
                         path.c_str(), kMaxLogBytes);
            return 2;
    }
    switch (CheckRipLog(text)) {
        case LogCheck::kUnchanged:
            std::printf("%s: unchanged (the checksum matches)\n", path.c_str());
            return 0;
        case LogCheck::kChanged:
            std::printf("%s: CHANGED (the checksum does not match the text above it)\n",
                        path.c_str());
            return 1;
        case LogCheck::kNoChecksum:
            break;
    }
    std::printf(
        "%s: no checksum line at the end (removed, or text added after it): cannot be trusted\n",
        path.c_str());
    return 1;
}
