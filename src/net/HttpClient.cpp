#include "HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "SettingStore.h"
#include "Translate.h"

namespace {

using Clock = std::chrono::steady_clock;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

// One part of a parsed URL ("" when absent).
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return "";
    std::string value(text);
    curl_free(text);
    return value;
}

UrlHandle ParseUrl(const std::string& url) {
    UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return handle;
}

// What the transfer callbacks share with Get().
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    return transfer->cancel != nullptr && transfer->cancel->load() ? 1 : 0;
}

HttpResult Failure(HttpStatus status, std::string message) {
    HttpResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

long IdleSeconds(const HttpOptions& options) {
    return std::max(options.idleTimeoutSeconds, 1);
}

long DeadlineMs(const HttpOptions& options) {
    return std::max(options.deadlineSeconds, 1) * 1000L;
}

bool ViaProxy(const HttpProxy& proxy) {
    return proxy.use && !proxy.host.empty();
}

void SetTransferOptions(CURL* h, const std::string& url, const HttpOptions& options,
                        Transfer* transfer, char* errorText) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for the resolver
    curl_easy_setopt(h, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, transfer);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, IdleSeconds(options));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, IdleSeconds(options));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, DeadlineMs(options));
}

// An empty proxy string also keeps curl from taking one from the environment: the CDDB page is
// the one place where the proxy is chosen.
void SetProxy(CURL* h, const HttpProxy& proxy) {
    const std::string proxyUrl =
        ViaProxy(proxy) ? "http://" + proxy.host + ":" + std::to_string(proxy.port) : "";
    curl_easy_setopt(h, CURLOPT_PROXY, proxyUrl.c_str());  // curl copies the string
    if (ViaProxy(proxy) && proxy.useAuthentication && !proxy.userName.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.userName.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
    }
}

// How a transfer ended.
struct Outcome {
    CURLcode code = CURLE_OK;
    long httpCode = 0;
    std::chrono::milliseconds elapsed{0};
    std::string reason;  // curl's text
    bool tooLarge = false;
    bool bodyArrived = false;  // a byte of the answer's body came before the end
};

// The result of a transfer that curl ended with an error.
HttpResult TransferFailure(const Outcome& outcome, const HttpOptions& options,
                           const std::string& shown) {
    switch (outcome.code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return Failure(HttpStatus::kCancelled, Tr("HttpClient", "已取消: ") + shown);
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            if (outcome.tooLarge || outcome.code == CURLE_FILESIZE_EXCEEDED)
                return Failure(HttpStatus::kTooLarge, Tr("HttpClient", "回答超过 ") +
                                                          std::to_string(options.maxBytes) +
                                                          Tr("HttpClient", " 字节: ") + shown);
            break;
        case CURLE_OPERATION_TIMEDOUT:
            // Both limits end in the same curl error; the time taken tells them apart.
            if (outcome.elapsed.count() + 100 >= DeadlineMs(options))
                return Failure(HttpStatus::kDeadline, std::to_string(DeadlineMs(options) / 1000) +
                                                          Tr("HttpClient", " 秒内没有完成: ") +
                                                          shown);
            // The idle limit is an average: an answer that trickles in slower than a byte a
            // second ends there too, and is named as too slow, not as silent.
            if (outcome.bodyArrived)
                return Failure(
                    HttpStatus::kTimedOut,
                    FillArgs(Tr("HttpClient", "连接太慢：%1 秒内平均每秒不到 1 字节: %2"),
                             {std::to_string(IdleSeconds(options)), shown}));
            return Failure(HttpStatus::kTimedOut, std::to_string(IdleSeconds(options)) +
                                                      Tr("HttpClient", " 秒内没有收到数据: ") +
                                                      shown);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: {
            HttpResult result =
                Failure(HttpStatus::kConnectFailed,
                        (ViaProxy(options.proxy) ? Tr("HttpClient", "无法连接代理服务器 (")
                                                 : Tr("HttpClient", "无法连接服务器 (")) +
                            outcome.reason + "): " + shown);
            result.connectStep =
                outcome.code == CURLE_COULDNT_RESOLVE_HOST    ? HttpConnectStep::kResolveHost
                : outcome.code == CURLE_COULDNT_RESOLVE_PROXY ? HttpConnectStep::kResolveProxy
                                                              : HttpConnectStep::kConnect;
            return result;
        }
        case CURLE_URL_MALFORMAT:
            return Failure(HttpStatus::kBadUrl,
                           Tr("HttpClient", "地址无效 (") + outcome.reason + "): " + shown);
        default:
            break;
    }
    return Failure(HttpStatus::kFailed,
                   Tr("HttpClient", "传输失败 (") + outcome.reason + "): " + shown);
}

// The result of a complete answer with HTTP status `httpCode`.
HttpResult StatusResult(long httpCode, const std::string& shown) {
    if (httpCode == 404)
        return Failure(HttpStatus::kNotFound,
                       Tr("HttpClient", "服务器上没有这个文件 (HTTP 404): ") + shown);
    if (httpCode == 407)
        return Failure(HttpStatus::kHttpError,
                       Tr("HttpClient", "代理服务器拒绝了用户名或密码 (HTTP 407): ") + shown);
    if (httpCode < 200 || httpCode >= 300)
        return Failure(HttpStatus::kHttpError, Tr("HttpClient", "服务器回答 HTTP ") +
                                                   std::to_string(httpCode) + ": " + shown);
    HttpResult ok;
    ok.status = HttpStatus::kOk;
    return ok;
}

// The Retry-After header of the answer: delay-seconds or an HTTP date; -1 without one.
int RetryAfterSeconds(CURL* easy) {
    curl_header* header = nullptr;
    if (curl_easy_header(easy, "Retry-After", 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
        header == nullptr || header->value == nullptr)
        return -1;
    const std::string value = header->value;
    if (!value.empty() &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return value.size() > 6 ? 999999 : std::stoi(value);
    const time_t when = curl_getdate(value.c_str(), nullptr);
    if (when < 0)
        return -1;
    return static_cast<int>(std::max<time_t>(when - std::time(nullptr), 0));
}

// The time of the last request to each host, shared by every client of the process.
struct HostTurns {
    std::mutex mutex;
    std::map<std::string, Clock::time_point> last;
};

HostTurns& Turns() {
    static HostTurns turns;
    return turns;
}

// The interval counts from the end of an exchange too: a request that arrived late at the server
// (a slow connect) never brings the next one closer to it.
void EndTurn(const std::string& host) {
    HostTurns& turns = Turns();
    std::lock_guard<std::mutex> lock(turns.mutex);
    Clock::time_point& last = turns.last[host];
    last = std::max(last, Clock::now());
}

}  // namespace

std::string UserAgent(const std::string& contact) {
    std::string agent = std::string("Quillow/") + QUILLOW_VERSION;
    if (!contact.empty())
        agent += " ( " + contact + " )";
    return agent;
}

HttpOptions HttpOptionsFromSettings(const SettingValues& settings, const std::string& contact) {
    HttpOptions options;
    options.userAgent = UserAgent(contact);
    options.idleTimeoutSeconds = std::clamp(settings.timeOut, 1, 300);
    options.deadlineSeconds = 4 * options.idleTimeoutSeconds;
    options.proxy.use = settings.useProxy == 1;
    options.proxy.host = settings.proxyAddress;
    options.proxy.port = settings.proxyPort;
    options.proxy.useAuthentication = settings.useAuthentication == 1;
    if (options.proxy.useAuthentication) {
        options.proxy.userName = settings.proxyUserName;
        options.proxy.password = settings.proxyPassword;
    }
    return options;
}

std::string UrlForDisplay(const std::string& url) {
    UrlHandle handle = ParseUrl(url);
    if (!handle) {
        // Unparsable: still never show what could be a "user:password@" part.
        const size_t at = url.find('@');
        const size_t scheme = url.find("://");
        if (at != std::string::npos && scheme != std::string::npos && at > scheme)
            return url.substr(0, scheme + 3) + url.substr(at + 1);
        return url;
    }
    curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    return UrlPart(handle.get(), CURLUPART_URL);
}

NetCause CauseOf(const HttpResult& result) {
    return {result.status, result.connectStep, result.httpCode, result.host};
}

std::string HttpCauseText(const HttpResult& result) {
    return NetCauseText(CauseOf(result));
}

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
    InitCurlOnce();
}

bool HttpClient::WaitForTurn(const std::string& host, const std::atomic<bool>* cancel) {
    if (options_.minInterval.count() <= 0)
        return true;
    Clock::time_point turn;
    {
        // Reserve the slot at once, so that two threads never take the same turn.
        HostTurns& turns = Turns();
        std::lock_guard<std::mutex> lock(turns.mutex);
        const Clock::time_point now = Clock::now();
        auto last = turns.last.find(host);
        turn = last == turns.last.end() ? now : std::max(now, last->second + options_.minInterval);
        turns.last[host] = turn;
    }
    while (Clock::now() < turn) {
        if (cancel != nullptr && cancel->load())
            return false;
        const auto step =
            std::min<Clock::duration>(turn - Clock::now(), std::chrono::milliseconds(50));
        std::this_thread::sleep_for(step);
    }
    return true;
}

HttpResult HttpClient::Get(const std::string& url, const std::atomic<bool>* cancel) {
    const std::string shown = UrlForDisplay(url);
    UrlHandle parsed = ParseUrl(url);
    const std::string scheme = parsed ? UrlPart(parsed.get(), CURLUPART_SCHEME) : "";
    if (scheme != "http" && scheme != "https")
        return Failure(HttpStatus::kBadUrl, Tr("HttpClient", "不是 http 或 https 地址: ") + shown);
    const std::string host = UrlPart(parsed.get(), CURLUPART_HOST);
    if (!WaitForTurn(host, cancel))
        return Failure(HttpStatus::kCancelled, Tr("HttpClient", "已取消: ") + shown);

    EasyHandle easy(curl_easy_init());
    if (!easy)
        return Failure(HttpStatus::kFailed, Tr("HttpClient", "无法开始网络请求: ") + shown);
    Transfer transfer;
    transfer.maxBytes = options_.maxBytes;
    transfer.cancel = cancel;
    char errorText[CURL_ERROR_SIZE] = {};
    SetTransferOptions(easy.get(), url, options_, &transfer, errorText);
    SetProxy(easy.get(), options_.proxy);

    const Clock::time_point start = Clock::now();
    const CURLcode code = curl_easy_perform(easy.get());
    if (options_.minInterval.count() > 0)
        EndTurn(host);
    Outcome outcome;
    outcome.code = code;
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    outcome.reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    outcome.tooLarge = transfer.tooLarge;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &outcome.httpCode);
    outcome.bodyArrived = !transfer.body.empty();

    HttpResult result = code == CURLE_OK ? StatusResult(outcome.httpCode, shown)
                                         : TransferFailure(outcome, options_, shown);
    result.httpCode = outcome.httpCode;
    result.host = ViaProxy(options_.proxy) ? options_.proxy.host : host;
    if (code == CURLE_OK)
        result.retryAfterSeconds = RetryAfterSeconds(easy.get());
    if (result.status == HttpStatus::kOk)
        result.body = std::move(transfer.body);
    return result;
}
