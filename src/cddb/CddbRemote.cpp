// The remote CDDB client: one exchange (open, banner, hello, query, read) over CDDBP, a line
// protocol on one TCP connection, or HTTP, one GET per command, optionally through a proxy.
// Runs on the worker thread of the remote query; the chooser and message boxes it shows go
// through the notifier from that thread.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "Cddb.h"
#include "CddbCategories.h"
#include "DebugLog.h"
#include "DiscInfo.h"
#include "InexactMatchList.h"
#include "LookupStatus.h"
#include "SettingStore.h"
#include "SystemError.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

constexpr const char* kClientName = "tamsel";
constexpr const char* kClientVersion = "1.0";
// Texts here are UTF-8, so the exchange asks for protocol level 6.
constexpr const char* kProtocolLevel = "6";
constexpr const char* kAuthorizationHeader = "Proxy-Authorization:";

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The value of the first three characters, 0 when they are not three digits.
int ReplyCode(const std::string& line) {
    if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return 0;
    return std::stoi(line.substr(0, 3));
}

// A query value for a URL: blanks become '+', bytes outside the unreserved set become %XX.
std::string FormEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// The status code of an HTTP status line ("HTTP/1.0 407 ..."), 0 when it has none.
long HttpCode(const std::string& statusLine) {
    const size_t blank = statusLine.find(' ');
    return blank == std::string::npos ? 0 : ReplyCode(statusLine.substr(blank + 1));
}

std::string Formatted(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The idle time-out of one wait, in milliseconds.
int TimeOutMs() {
    return std::max(Settings().timeOut, 1) * 1000;
}

// A whole lookup may take this many idle time-outs, so that a server or proxy that trickles
// line after line within the idle time-out still ends.
constexpr int kLookupTimeOuts = 4;

// The first cause of a failed exchange, for the person: `text` (a catalogue text of this file)
// with %1 the server "host:port". A later failure of the same exchange keeps the first cause.
void ReportFailure(LookupStatus& status, const char* text, const std::string& server,
                   const NetCause& cause) {
    status.SetFirstFailure(FillArgs(Tr("CddbRemote", text), {server}), cause);
}

// A failure of the exchange with `server`, typed as the HTTP client types its own.
NetCause CauseAt(const std::string& server, HttpStatus status, long code = 0) {
    return {status, HttpConnectStep::kNone, code, server};
}

NetCause ConnectCause(ConnectFailure failure, bool proxy, const std::string& server) {
    switch (failure) {
        case ConnectFailure::kTimedOut:
            return CauseAt(server, HttpStatus::kTimedOut);
        case ConnectFailure::kCancelled:
            return CauseAt(server, HttpStatus::kCancelled);
        case ConnectFailure::kNameNotFound:
            return {HttpStatus::kConnectFailed,
                    proxy ? HttpConnectStep::kResolveProxy : HttpConnectStep::kResolveHost, 0,
                    server};
        case ConnectFailure::kNone:
        case ConnectFailure::kRefused:
        case ConnectFailure::kUnreachable:
        case ConnectFailure::kOther:
            break;
    }
    return {HttpStatus::kConnectFailed, HttpConnectStep::kConnect, 0, server};
}

const char* ConnectFailureText(ConnectFailure failure, bool proxy) {
    if (proxy) {
        return failure == ConnectFailure::kNameNotFound
                   ? QT_TRANSLATE_NOOP("CddbRemote",
                                       "找不到代理服务器 %1。请检查 CDDB 设置页上的代理地址。")
                   : QT_TRANSLATE_NOOP("CddbRemote",
                                       "无法连接到代理服务器 %1。请检查 CDDB 设置页上的代理地址和"
                                       "端口，以及网络连接。");
    }
    switch (failure) {
        case ConnectFailure::kNameNotFound:
            return QT_TRANSLATE_NOOP("CddbRemote",
                                     "找不到服务器 %1。请检查服务器名称是否正确，以及网络连接"
                                     "（域名解析）是否正常。");
        case ConnectFailure::kRefused:
            return QT_TRANSLATE_NOOP("CddbRemote",
                                     "服务器 %1 拒绝了连接。请检查服务器地址和端口，或选择另一个"
                                     "服务器。");
        case ConnectFailure::kUnreachable:
            return QT_TRANSLATE_NOOP("CddbRemote", "无法到达服务器 %1。请检查网络连接。");
        case ConnectFailure::kTimedOut:
            return QT_TRANSLATE_NOOP(
                "CddbRemote", "服务器 %1 没有回应。请检查网络连接和服务器地址，或稍后再试。");
        case ConnectFailure::kCancelled:
            return QT_TRANSLATE_NOOP("CddbRemote", "查询已取消。");
        case ConnectFailure::kNone:
        case ConnectFailure::kOther:
            break;
    }
    return QT_TRANSLATE_NOOP("CddbRemote", "无法连接到服务器 %1。请检查网络连接和服务器设置。");
}

}  // namespace

std::string CCddb::Base64Encode(std::string_view bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string CCddb::ServerName() const {
    return server_.Address + ":" + std::to_string(IsHttp() ? 80 : server_.Port);
}

bool CCddb::IsHttp() const {
    return server_.Protocol == 1;
}

bool CCddb::ThroughProxy() const {
    return IsHttp() && Settings().useProxy == 1;
}

int CCddb::QueryRemote() {
    LookupStatus status;
    return QueryRemote(status);
}

int CCddb::QueryRemote(LookupStatus& status) {
    status_ = &status;
    const int result = Exchange();
    socket_.SetCancelFlag(nullptr);
    status_ = nullptr;
    return result;
}

int CCddb::Exchange() {
    status_->SetText("");
    status_->SetCaption(Tr("CddbRemote", "开始远程查询"));
    status_->SetFailure("");
    socket_.SetCancelFlag(status_->CancelToken());
    deadlineMs_ = NowMs() + static_cast<int64_t>(kLookupTimeOuts) * TimeOutMs();
    readDiscId_ = discIdText_;
    if (!OpenConnection() || !ReadBanner() || !SendHello() || !SendQuery())
        return 0;

    status_->SetCaption(Tr("CddbRemote", "读取项目"));
    if (SendCommand("cddb read " + readCategory_ + " " + readDiscId_) != 0)
        return 0;
    std::string entry;
    if (ReadEntryText(entry) != 0)
        return 0;

    ApplyReadCategory();
    // A genre in the entry's EXTD overrides the category's.
    ParseEntry(entry);
    if (Settings().storeRemoteLocally)
        WriteLocal();
    CloseConnection();
    return 1;
}

// Lines up to and including the first that begins with "." (each followed by "\n").
int CCddb::ReadEntryText(std::string& text) {
    std::string line;
    do {
        if (GetString(line) != 0)
            return -1;
        if (text.size() + line.size() + 1 > kMaxRemoteEntry) {
            status_->AppendText(
                Formatted(Tr("CddbRemote", "项目超过 %d 字节，已停止读取\r\n").c_str(),
                          static_cast<int>(kMaxRemoteEntry)));
            return -1;
        }
        text += line + "\n";
    } while (!StartsWith(line, "."));
    return 0;
}

void CCddb::ApplyReadCategory() {
    disc_.cddbCategory = kCddbCategoryRock;
    const int category = FindCddbCategory(readCategory_);
    if (category >= 0) {
        disc_.cddbCategory = category;
        disc_.genreIndex = static_cast<uint8_t>(CddbCategories(category).genre);
    }
}

int CCddb::OpenConnection() {
    status_->SetCaption(Tr("CddbRemote", "打开连接"));
    status_->SetText(Tr("CddbRemote", "正在连接...\r\n"));
    std::string host = server_.Address;
    int port = server_.Port;
    if (IsHttp()) {
        port = 80;
        if (ThroughProxy()) {
            host = Settings().proxyAddress;
            port = Settings().proxyPort;
        }
    }
    received_.clear();
    receivedPos_ = 0;
    QTRACE_BARE(Debug().remote.load(), "打开连接 =%s 端口=%d", host.c_str(), port);
    const int remaining = RemainingMs();
    const ConnectResult result =
        remaining > 0 ? socket_.Connect(host, port, std::min(TimeOutMs(), remaining))
                      : ConnectResult{ConnectFailure::kTimedOut, ETIMEDOUT, "deadline passed"};
    if (result.failure != ConnectFailure::kNone) {
        const std::string reason =
            result.error != 0 ? SystemErrorText(result.error) : Tr("CddbRemote", "找不到这个名称");
        status_->AppendText(FillArgs(Tr("CddbRemote", "无法连接到服务器 %1:%2：%3\r\n"),
                                     {host, std::to_string(port), reason}));
        status_->AppendText(result.detail + "\r\n");
        const std::string server = host + ":" + std::to_string(port);
        ReportFailure(*status_, ConnectFailureText(result.failure, ThroughProxy()), server,
                      ConnectCause(result.failure, ThroughProxy(), server));
        return 0;
    }
    return 1;
}

int CCddb::CloseConnection() {
    if (socket_.IsOpen())
        QTRACE_BARE(Debug().remote.load(), "关闭连接");
    socket_.Close();
    received_.clear();
    receivedPos_ = 0;
    return 1;
}

int CCddb::GetString(std::string& line) {
    line.clear();
    const int budget = TimeOutMs();
    int waited = 0;
    for (;;) {
        while (receivedPos_ < received_.size()) {
            const char c = received_[receivedPos_++];
            if (c == '\n') {
                lastLine_ = line;
                QTRACE_BARE(Debug().remote.load(), "GetString ::%s::", line.c_str());
                return 0;
            }
            if (c == '\r')
                continue;
            if (line.size() >= kMaxReplyLine) {
                status_->AppendText(
                    Formatted(Tr("CddbRemote", "服务器回答的一行超过 %d 字节\r\n").c_str(),
                              static_cast<int>(kMaxReplyLine)));
                return -1;
            }
            line += c;
        }
        received_.clear();
        receivedPos_ = 0;
        const int remaining = RemainingMs();
        if (remaining <= 0) {
            status_->AppendText(Formatted(Tr("CddbRemote", "查询总共用时超过 %d 秒\r\n").c_str(),
                                          kLookupTimeOuts * budget / 1000));
            break;
        }
        if (waited >= budget)
            break;
        // Idle waiting for this line counts against the time-out, and every wait against the
        // lookup's deadline.
        char buffer[4096];
        const int64_t before = NowMs();
        const ssize_t n =
            socket_.Receive(buffer, sizeof buffer, std::min(budget - waited, remaining));
        waited += static_cast<int>(std::min<int64_t>(NowMs() - before, budget));
        if (n == CddbSocket::kTimedOut)
            continue;  // the checks above end the wait
        if (n == CddbSocket::kCancelled) {
            status_->AppendText(Tr("CddbRemote", "已取消\r\n"));
            ReportFailure(*status_, QT_TRANSLATE_NOOP("CddbRemote", "查询已取消。"), ServerName(),
                          CauseAt(ServerName(), HttpStatus::kCancelled));
            return -1;
        }
        if (n == CddbSocket::kClosed) {
            status_->AppendText(Tr("CddbRemote", "服务器关闭了连接\r\n"));
            ReportFailure(
                *status_,
                QT_TRANSLATE_NOOP("CddbRemote",
                                  "服务器 %1 中断了连接。请稍后再试，或选择另一个服务器。"),
                ServerName(), CauseAt(ServerName(), HttpStatus::kFailed));
            return -1;
        }
        if (n == CddbSocket::kError) {
            const int error = errno;
            status_->AppendText(
                FillArgs(Tr("CddbRemote", "连接出错：%1\r\n"),
                         {SystemErrorText(error) + " (errno " + std::to_string(error) + ")"}));
            ReportFailure(*status_,
                          QT_TRANSLATE_NOOP("CddbRemote",
                                            "与服务器 %1 的连接出错。请检查网络连接，或稍后再试。"),
                          ServerName(), CauseAt(ServerName(), HttpStatus::kFailed));
            return -1;
        }
        received_.assign(buffer, static_cast<size_t>(n));
    }
    ReportFailure(*status_,
                  QT_TRANSLATE_NOOP("CddbRemote",
                                    "服务器 %1 没有及时回答。请检查网络连接，或稍后再试、选择另一个"
                                    "服务器。"),
                  ServerName(), CauseAt(ServerName(), HttpStatus::kTimedOut));
    ShowMessage(Tr("CddbRemote", "远程服务器超时"), MessageIcon::Warning);
    return -1;
}

int CCddb::RemainingMs() const {
    if (deadlineMs_ < 0)
        return TimeOutMs();  // no lookup runs: each wait is bounded by the idle time-out alone
    return static_cast<int>(std::clamp<int64_t>(deadlineMs_ - NowMs(), 0, INT32_MAX));
}

int CCddb::SendLine(const std::string& text) {
    if (StartsWith(text, kAuthorizationHeader))
        QTRACE_BARE(Debug().remote.load(), "Sending: %s Basic ********", kAuthorizationHeader);
    else
        QTRACE_BARE(Debug().remote.load(), "Sending: %s", text.c_str());
    return socket_.SendAll(text + "\r\n") == 0 ? 0 : -1;
}

int CCddb::ReadBanner() {
    if (IsHttp())
        return 1;
    std::string line;
    if (GetString(line) != 0)
        return 0;
    return HandleResponse(line);
}

int CCddb::SendHello() {
    status_->SetCaption(Tr("CddbRemote", "发送问候"));
    const std::string& email = Settings().emailAddress;
    const size_t at = email.find('@');
    if (at == std::string::npos || at == 0) {
        ShowMessage(Tr("CddbRemote", "无效的邮箱地址"), MessageIcon::Warning);
        return 0;
    }
    const std::string user = email.substr(0, at);
    const std::string host = email.substr(at + 1);
    if (IsHttp()) {
        // The path, "?cmd=", the command, then the greeting; values are percent-encoded.
        urlBeforeCommand_ = server_.Path + "?cmd=";
        urlAfterCommand_ = std::string("&hello=") + FormEncode(user) + "+" + FormEncode(host) +
                           "+" + kClientName + "+" + kClientVersion + "&proto=" + kProtocolLevel;
        return 1;
    }
    if (SendCommand("cddb hello " + user + " " + host + " " + kClientName + " " + kClientVersion) !=
        0)
        return 0;
    // A server that refuses level 6 still serves at its own level (texts are converted as they
    // are parsed), so only a broken connection ends the exchange here.
    std::string line;
    if (SendLine(std::string("proto ") + kProtocolLevel) != 0 || GetString(line) != 0)
        return 0;
    HandleResponse(line);
    status_->SetFailure("");  // a refused level is no failure of the exchange
    return 1;
}

int CCddb::SendQuery() {
    status_->SetCaption(Tr("CddbRemote", "发送查询"));
    const int count = std::clamp(disc_.trackCount, 0, kMaxTocEntries - 1);
    char head[32];
    std::snprintf(head, sizeof head, "%08x %d", static_cast<unsigned>(disc_.discId), count);
    std::string command = std::string("cddb query ") + head;
    for (int i = 0; i < count; ++i)
        command += " " + std::to_string(disc_.entries[static_cast<size_t>(i)].startSector + 150);
    command += " " + std::to_string(disc_.totalSeconds);
    if (SendCommand(command) != 0)
        return 0;
    if (inexactMatch_)
        return 1;  // the chooser has set the read category and disc id

    if (ReplyCode(lastLine_) == 210) {
        // From protocol level 4 on, several exact matches come as a list like the inexact ones.
        InexactMatchList list;
        if (ReadMatchList(list) < 0)
            return 0;
        if (list.Count() == 1) {
            readCategory_ = list.GetCategory(0);
            readDiscId_ = list.GetDiscId(0);
            return 1;
        }
        return ChooseMatch(list);
    }
    readCategory_ = lastLine_.size() > 4 ? lastLine_.substr(4) : "";
    const size_t blank = readCategory_.find(' ');
    if (blank != std::string::npos && blank >= 1)
        readCategory_.resize(blank);
    return 1;
}

int CCddb::SendCommand(const std::string& command) {
    if (!IsHttp()) {
        std::string line;
        if (SendLine(command) != 0 || GetString(line) != 0)
            return -1;
        return HandleResponse(line) ? 0 : -1;
    }

    CloseConnection();
    if (!OpenConnection())
        return -1;
    const std::string& address = server_.Address;
    const std::string url = urlBeforeCommand_ + FormEncode(command) + urlAfterCommand_;
    if (SendLine("GET http://" + address + url + " HTTP/1.0") != 0)
        return -1;
    // Servers behind virtual hosts need the name.
    if (SendLine("Host: " + address) != 0)
        return -1;
    if (SendProxyAuthorization() != 0)
        return -1;
    if (SendLine("") != 0)
        return -1;

    std::string line;
    if (GetString(line) != 0)
        return -1;
    if (!StartsWith(line, "HTTP/") ||
        line.compare(std::min<size_t>(9, line.size()), 3, "200") != 0) {
        status_->AppendText(line + "\r\n");
        const bool proxyAuthentication =
            ThroughProxy() && line.compare(std::min<size_t>(9, line.size()), 3, "407") == 0;
        ReportFailure(*status_,
                      proxyAuthentication
                          ? QT_TRANSLATE_NOOP("CddbRemote",
                                              "代理服务器 %1 要求登录。请检查 CDDB 设置页上的代理"
                                              "用户名和密码。")
                          : QT_TRANSLATE_NOOP("CddbRemote",
                                              "服务器 %1 回答了一个错误。请检查服务器地址和 CGI "
                                              "路径，或选择另一个服务器。"),
                      ServerName(), CauseAt(ServerName(), HttpStatus::kHttpError, HttpCode(line)));
        return -1;
    }
    do {
        if (GetString(line) != 0)
            return -1;
    } while (!line.empty());
    if (GetString(line) != 0)
        return -1;
    return HandleResponse(line) ? 0 : -1;
}

int CCddb::SendProxyAuthorization() {
    const SettingStore& settings = Settings();
    // The credentials are the proxy's: they never go to a server reached directly.
    if (!ThroughProxy() || settings.useAuthentication != 1 || settings.proxyUserName.empty() ||
        settings.proxyPassword.empty())
        return 0;
    const std::string credentials =
        Base64Encode(settings.proxyUserName + ":" + settings.proxyPassword);
    return SendLine(std::string(kAuthorizationHeader) + " Basic " + credentials);
}

// Lines of a match list up to and including the "." line, each handed to `list`. Returns the
// number of lines read, or -1 when reading failed.
int CCddb::ReadMatchList(InexactMatchList& list) {
    std::string line;
    int lines = 0;
    do {
        if (GetString(line) != 0)
            return -1;
        list.AddLine(line);
        ++lines;
    } while (!StartsWith(line, "."));
    return lines;
}

// Lets the person pick one match: 1 with the read category and disc id set, 0 when cancelled.
int CCddb::ChooseMatch(const InexactMatchList& list) {
    if (list.Count() == 0)
        return 0;  // only malformed lines: nothing the person could pick
    // The person's time to choose is not the server's: it does not count against the deadline.
    const int64_t asked = NowMs();
    const int row =
        Notifier().ChooseRow(InexactMatchList::Caption(), InexactMatchList::Columns(), list.Rows());
    if (deadlineMs_ >= 0)
        deadlineMs_ += NowMs() - asked;
    if (row < 0 || static_cast<size_t>(row) >= list.Count())
        return 0;
    readCategory_ = list.GetCategory(static_cast<size_t>(row));
    readDiscId_ = list.GetDiscId(static_cast<size_t>(row));
    return 1;
}

int CCddb::HandleResponse(const std::string& line) {
    struct Case {
        int code;
        const char* text;
        int result;
    };
    static const Case kCases[] = {
        {200, QT_TRANSLATE_NOOP("CddbRemote", "服务器允许读写\r\n"), 1},
        {201, QT_TRANSLATE_NOOP("CddbRemote", "服务器只允许读取\r\n"), 1},
        {202, QT_TRANSLATE_NOOP("CddbRemote", "没有找到匹配\r\n"), 0},
        {210, QT_TRANSLATE_NOOP("CddbRemote", "服务器已回答\r\n"), 1},
        {401, QT_TRANSLATE_NOOP("CddbRemote", "找不到指定的 CDDB 项目\r\n"), 0},
        {402, QT_TRANSLATE_NOOP("CddbRemote", "已经与服务器握手\r\n"), 0},
        {403, QT_TRANSLATE_NOOP("CddbRemote", "数据库中的项目已损坏\r\n"), 0},
        {409, QT_TRANSLATE_NOOP("CddbRemote", "服务器要求先握手\r\n"), 0},
        {431, QT_TRANSLATE_NOOP("CddbRemote", "与服务器握手失败，连接已关闭\r\n"), 0},
        {432, QT_TRANSLATE_NOOP("CddbRemote", "服务器拒绝连接：没有权限\r\n"), 0},
        {433, QT_TRANSLATE_NOOP("CddbRemote", "服务器拒绝连接\r\n"), 0},
        {434, QT_TRANSLATE_NOOP("CddbRemote", "服务器拒绝连接：负载过高\r\n"), 0},
    };
    const int code = ReplyCode(line);
    if (code == 211) {
        status_->AppendText(Tr("CddbRemote", "找到模糊的匹配项，以下列表\r\n"));
        inexactMatch_ = 1;
        InexactMatchList list;
        const int lines = ReadMatchList(list);
        if (lines < 0)
            return 0;
        // Only the "." line: nothing to choose; the read that follows fails at the server.
        return lines > 1 ? ChooseMatch(list) : 1;
    }
    for (const Case& c : kCases) {
        if (c.code == code) {
            status_->AppendText(Tr("CddbRemote", c.text));
            if (c.result == 0)
                ReportFailure(
                    *status_,
                    code == 202 || code == 401
                        ? QT_TRANSLATE_NOOP("CddbRemote", "服务器 %1 的数据库中没有这张光盘。")
                        : QT_TRANSLATE_NOOP("CddbRemote",
                                            "服务器 %1 拒绝了查询。请稍后再试，或选择"
                                            "另一个服务器。"),
                    ServerName(),
                    CauseAt(ServerName(), code == 202 || code == 401 ? HttpStatus::kNotFound
                                                                     : HttpStatus::kFailed));
            return c.result;
        }
    }
    status_->AppendText(Tr("CddbRemote", "连接服务器出错\r\n"));
    status_->AppendText(line + "\r\n");
    ReportFailure(*status_,
                  QT_TRANSLATE_NOOP("CddbRemote",
                                    "服务器 %1 的回答无法理解。请检查服务器地址、端口和协议，或"
                                    "选择另一个服务器。"),
                  ServerName(), CauseAt(ServerName(), HttpStatus::kBadAnswer));
    return 0;
}
