#include "VerifyLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "LocalTime.h"
#include "PublishFile.h"
#include "RipLog.h"
#include "SystemError.h"
#include "Translate.h"

namespace {

std::string Hex8(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string Line(const std::string& label, const std::string& value) {
    return label + ": " + value + "\n";
}

std::string Now() {
    return LocalTimeText("%Y-%m-%d %H:%M:%S");
}

void AppendTrack(std::string& out, const CheckedTrack& t) {
    out += Tr("VerifyLog", "\n音轨 ") + std::to_string(t.number) + "\n";
    out += Line(Tr("VerifyLog", "  复制 CRC"), Hex8(t.sums.crc32));
    if (t.loggedCrc)
        out += Line(Tr("VerifyLog", "  抓轨日志中的 CRC"),
                    Hex8(*t.loggedCrc) + " " +
                        (t.CrcDiffersFromLog() ? Tr("VerifyLog", "（不同）")
                                               : Tr("VerifyLog", "（相同）")));
    out += Line("  AccurateRip v1", Hex8(t.sums.accurateRipV1));
    out += Line("  AccurateRip v2", Hex8(t.sums.accurateRipV2));
    // A failed lookup's cause is said once, above the tracks.
    out += Line("  AccurateRip", CheckedTrackText(t.accurateRip));
}

}  // namespace

std::string FormatVerifyLog(const ExistingRipCheck& check, const std::string& date) {
    const ExistingRip& rip = check.Rip();
    std::string out = "Quillow " QUILLOW_VERSION + Tr("VerifyLog", " 校验日志\n");
    out += Line(Tr("VerifyLog", "日期"), date);
    out += Line(Tr("VerifyLog", "抓轨所在"), rip.Folder());
    if (!rip.TocNote().empty())
        out += Line(Tr("VerifyLog", "目录"), rip.TocNote());
    if (!rip.RipLogPath().empty())
        out += Line(Tr("VerifyLog", "抓轨日志"), rip.RipLogPath());
    out += Line(Tr("VerifyLog", "AccurateRip 光盘标识"), AccurateRipIdText(check.Ids()));
    out += Line(Tr("VerifyLog", "AccurateRip 地址"), check.Url());
    if (!check.LookupFailure().empty())
        out += Line("AccurateRip", check.LookupFailure());
    for (const CheckedTrack& t : check.Tracks())
        AppendTrack(out, t);
    out += "\n" + CheckSummaryText(check.Summary()) + "\n\n";
    return WithChecksumLine(out);
}

VerifyLogResult WriteVerifyLog(const ExistingRipCheck& check, const std::string& path) {
    VerifyLogResult result;
    const std::string text = FormatVerifyLog(check, Now());
    if (!path.empty()) {
        if (PublishContent(path, text, PublishMode::kNoReplace)) {
            result.status = VerifyLogWrite::kWritten;
            result.path = path;
        } else {
            result.message =
                errno == EEXIST ? FillArgs(Tr("VerifyLog", "%1 已存在：校验日志不会覆盖它"), {path})
                                : FillArgs(Tr("VerifyLog", "无法写入校验日志 %1：%2"),
                                           {path, SystemErrorText(errno)});
        }
        return result;
    }
    const std::string& folder = check.Rip().Folder();
    if (::access(folder.c_str(), W_OK) != 0) {
        result.status = VerifyLogWrite::kNotWritable;
        result.message = FillArgs(Tr("VerifyLog", "文件夹 %1 不可写，没有写入校验日志"), {folder});
        return result;
    }
    const std::string stem = folder + "/" + check.Rip().Name() + ".verify";
    for (int n = 1; n < 100; ++n) {
        const std::string candidate =
            stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".log";
        if (PublishContent(candidate, text, PublishMode::kNoReplace)) {
            result.status = VerifyLogWrite::kWritten;
            result.path = candidate;
            return result;
        }
        if (errno != EEXIST)
            break;
    }
    result.message = FillArgs(Tr("VerifyLog", "无法写入校验日志 %1：%2"),
                              {stem + ".log", SystemErrorText(errno)});
    return result;
}
