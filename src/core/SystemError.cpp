#include "SystemError.h"

#include <cerrno>
#include <cstring>

namespace {

const char* ChineseReason(int error) {
    switch (error) {
        case ENOSPC:
            return "磁盘空间不足";
        case EDQUOT:
            return "超出磁盘配额";
        case EACCES:
        case EPERM:
            return "权限不够";
        case ENOENT:
            return "文件或文件夹不存在";
        case EROFS:
            return "只读文件系统";
        case EIO:
            return "输入/输出错误";
        case EEXIST:
            return "文件已存在";
        case ENOTDIR:
            return "路径中的某一部分不是文件夹";
        case EISDIR:
            return "这是一个文件夹";
        case ENAMETOOLONG:
            return "文件名太长";
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case EFBIG:
            return "文件太大";
        case ELOOP:
            return "路径中有符号链接";
        default:
            return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(int error) {
    if (const char* text = ChineseReason(error))
        return text;
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not live in `buffer`.
    return strerror_r(error, buffer, sizeof buffer);
}
