#include "SystemError.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Translate.h"

namespace {

const char* KnownReason(int error) {
    switch (error) {
        case ENOSPC:
            return QT_TRANSLATE_NOOP("SystemError", "磁盘空间不足");
        case EDQUOT:
            return QT_TRANSLATE_NOOP("SystemError", "超出磁盘配额");
        case EACCES:
        case EPERM:
            return QT_TRANSLATE_NOOP("SystemError", "权限不够");
        case ENOENT:
            return QT_TRANSLATE_NOOP("SystemError", "文件或文件夹不存在");
        case EROFS:
            return QT_TRANSLATE_NOOP("SystemError", "文件夹或文件系统是只读的");
        case EIO:
            return QT_TRANSLATE_NOOP("SystemError", "输入/输出错误");
        case EEXIST:
            return QT_TRANSLATE_NOOP("SystemError", "文件已存在");
        case ENOTDIR:
            return QT_TRANSLATE_NOOP("SystemError", "路径中的某一部分不是文件夹");
        case EISDIR:
            return QT_TRANSLATE_NOOP("SystemError", "这是一个文件夹");
        case ENAMETOOLONG:
            return QT_TRANSLATE_NOOP("SystemError", "文件名太长");
        case EMFILE:
        case ENFILE:
            return QT_TRANSLATE_NOOP("SystemError", "打开的文件太多");
        case EFBIG:
            return QT_TRANSLATE_NOOP("SystemError", "文件太大");
        case ELOOP:
            return QT_TRANSLATE_NOOP("SystemError", "路径中有符号链接");
        case ECONNREFUSED:
            return QT_TRANSLATE_NOOP("SystemError", "连接被拒绝");
        case ETIMEDOUT:
            return QT_TRANSLATE_NOOP("SystemError", "连接超时");
        case EHOSTUNREACH:
            return QT_TRANSLATE_NOOP("SystemError", "无法到达主机");
        case ENETUNREACH:
            return QT_TRANSLATE_NOOP("SystemError", "网络不可用");
        case ECONNRESET:
            return QT_TRANSLATE_NOOP("SystemError", "连接被对方重置");
        default:
            return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(int error) {
    if (const char* text = KnownReason(error))
        return Tr("SystemError", text);
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not live in `buffer`.
    return strerror_r(error, buffer, sizeof buffer);
}

int FolderWriteError(const std::string& folder, int error) {
    if (error != EACCES && error != EPERM)
        return error;
    const std::string where = folder.empty() ? "." : folder;
    return ::access(where.c_str(), F_OK) == 0 && ::access(where.c_str(), W_OK) != 0 ? EROFS : error;
}
