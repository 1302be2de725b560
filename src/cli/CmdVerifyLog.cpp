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
#include "Translate.h"

namespace {

// Far more than any rip log of 99 tracks.
constexpr size_t kMaxLogBytes = 16 * 1024 * 1024;

}  // namespace

int CmdVerifyLog(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(Tr("CmdVerifyLog", "用法：quillow-cli verify-log FILE\n").c_str(), stderr);
        return 2;
    }
    const std::string path = argv[1];
    std::string text;
    int error = 0;
    FileKind kind = FileKind::kRegular;
    switch (ReadFileBytes(path, kMaxLogBytes, &text, &error, &kind)) {
        case FileRead::kOk:
            break;
        case FileRead::kNotRegular:
            std::fprintf(stderr, Tr("CmdVerifyLog", "quillow-cli：%s\n").c_str(),
                         NotRegularFileText(path, kind).c_str());
            return 2;
        case FileRead::kFailed:
            std::fprintf(stderr, Tr("CmdVerifyLog", "quillow-cli：无法读取“%s”：%s\n").c_str(),
                         path.c_str(), SystemErrorText(error).c_str());
            return 2;
        case FileRead::kTooLarge:
            std::fprintf(
                stderr,
                Tr("CmdVerifyLog", "quillow-cli：“%s”比任何抓轨日志都大（%zu 字节）\n").c_str(),
                path.c_str(), kMaxLogBytes);
            return 2;
    }
    switch (CheckRipLog(text)) {
        case LogCheck::kUnchanged:
            std::printf(Tr("CmdVerifyLog", "%s：未改动（校验和相符）\n").c_str(), path.c_str());
            return 0;
        case LogCheck::kChanged:
            std::printf(Tr("CmdVerifyLog", "%s：已改动（校验和与上面的文字不符）\n").c_str(),
                        path.c_str());
            return 1;
        case LogCheck::kNoChecksum:
            break;
    }
    std::printf(
        Tr("CmdVerifyLog", "%s：末尾没有校验和行（被删除，或其后加入了文字）：不可信\n").c_str(),
        path.c_str());
    return 1;
}
