#include "NetCause.h"

#include "Translate.h"

bool NetCause::Unreachable() const {
    return status == HttpStatus::kConnectFailed || status == HttpStatus::kTimedOut ||
           status == HttpStatus::kDeadline || (status == HttpStatus::kHttpError && httpCode == 407);
}

// The texts keep the catalogue context of the HTTP client, whose texts they were first.
std::string NetCauseText(const NetCause& cause) {
    switch (cause.status) {
        case HttpStatus::kOk:
            return {};
        case HttpStatus::kNotFound:
            return Tr("HttpClient", "服务器上没有这个文件");
        case HttpStatus::kHttpError:
            return cause.httpCode == 407 ? Tr("HttpClient", "代理服务器拒绝了用户名或密码")
                                         : FillArgs(Tr("HttpClient", "服务器回答 HTTP %1"),
                                                    {std::to_string(cause.httpCode)});
        case HttpStatus::kTimedOut:
        case HttpStatus::kDeadline:
            return FillArgs(Tr("HttpClient", "%1 没有及时回答"), {cause.host});
        case HttpStatus::kConnectFailed:
            switch (cause.connectStep) {
                case HttpConnectStep::kResolveHost:
                    return FillArgs(Tr("HttpClient", "无法解析 %1"), {cause.host});
                case HttpConnectStep::kResolveProxy:
                    return FillArgs(Tr("HttpClient", "无法解析代理服务器 %1"), {cause.host});
                case HttpConnectStep::kConnect:
                case HttpConnectStep::kNone:
                    break;
            }
            return FillArgs(Tr("HttpClient", "%1 拒绝连接或无法到达"), {cause.host});
        case HttpStatus::kTooLarge:
            return Tr("HttpClient", "回答过长");
        case HttpStatus::kCancelled:
            return Tr("HttpClient", "已取消");
        case HttpStatus::kBadUrl:
            return Tr("HttpClient", "地址无效");
        case HttpStatus::kBadAnswer:
            return FillArgs(Tr("HttpClient", "%1 的回答无法读取"), {cause.host});
        case HttpStatus::kFailed:
            break;
    }
    return FillArgs(Tr("HttpClient", "与 %1 的传输中断"), {cause.host});
}

const char* NetCauseName(const NetCause& cause) {
    switch (cause.status) {
        case HttpStatus::kOk:
            return "";
        case HttpStatus::kNotFound:
            return "not-found";
        case HttpStatus::kHttpError:
            return "http-error";
        case HttpStatus::kTimedOut:
        case HttpStatus::kDeadline:
            return "timed-out";
        case HttpStatus::kConnectFailed:
            return cause.connectStep == HttpConnectStep::kResolveHost    ? "resolve-host"
                   : cause.connectStep == HttpConnectStep::kResolveProxy ? "resolve-proxy"
                                                                         : "connect";
        case HttpStatus::kTooLarge:
            return "too-large";
        case HttpStatus::kCancelled:
            return "cancelled";
        case HttpStatus::kBadUrl:
            return "bad-url";
        case HttpStatus::kBadAnswer:
            return "bad-answer";
        case HttpStatus::kFailed:
            break;
    }
    return "failed";
}

std::string NetFailureText(const std::string& service, const NetCause& cause) {
    if (!cause.Failed())
        return {};
    if (cause.status == HttpStatus::kCancelled)
        return Tr("NetCause", "查询已取消");
    const char* text =
        cause.Unreachable()
            ? QT_TRANSLATE_NOOP("NetCause", "无法连接 %1（%2）：请检查网络或代理设置")
        : cause.status == HttpStatus::kBadAnswer || cause.status == HttpStatus::kBadUrl
            ? QT_TRANSLATE_NOOP("NetCause", "%1 查询失败（%2）：请检查服务器地址设置，或稍后再试")
            : QT_TRANSLATE_NOOP("NetCause", "%1 查询失败（%2）：请稍后再试");
    return FillArgs(Tr("NetCause", text), {service, NetCauseText(cause)});
}
