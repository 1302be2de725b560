// The one HTTP client of the services that speak HTTP (AccurateRip now; MusicBrainz and the
// Cover Art Archive later), over libcurl: a GET of one URL into memory, with a size cap, an idle
// time-out and an overall deadline, the CDDB page's proxy, a User-Agent, a minimum interval
// between requests to one host, and cancellation.
//
// Thread use: one HttpClient may be shared by several threads; Get() blocks the calling thread
// (never the UI thread) until the answer is in, the time is up or `cancel` is set.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "NetCause.h"

// The proxy settings of the CDDB page, as a snapshot (never the live store).
struct HttpProxy {
    bool use = false;
    std::string host;
    int port = 80;
    bool useAuthentication = false;
    std::string userName;
    std::string password;
};

struct HttpOptions {
    std::string userAgent;              // see UserAgent()
    int idleTimeoutSeconds = 20;        // no byte for this long ends the exchange
    int deadlineSeconds = 80;           // the whole exchange, connecting included
    size_t maxBytes = 4 * 1024 * 1024;  // a longer answer is refused
    // Between two requests to one host (from the start of one and from the end of the one before),
    // counted over every client of the process with an interval: a service's limit holds however
    // many lookups run.
    std::chrono::milliseconds minInterval{0};
    HttpProxy proxy;
};

struct HttpResult {
    HttpStatus status = HttpStatus::kFailed;
    long httpCode = 0;
    std::string body;
    std::string message;         // names the cause and the URL (without credentials); "" when ok
    int retryAfterSeconds = -1;  // the answer's Retry-After (seconds or a date); -1 without one
    HttpConnectStep connectStep = HttpConnectStep::kNone;
    std::string host;  // the server's host, or the proxy's when the exchange goes through one
};

// The typed cause of the exchange's outcome (status, connect step, code, host).
NetCause CauseOf(const HttpResult& result);

// The cause of a failed exchange in a few words of the user's language, without the URL:
// "无法解析 www.accuraterip.com", "服务器回答 HTTP 503". "" when it did not fail.
std::string HttpCauseText(const HttpResult& result);

// "Quillow/<version> ( contact )", or "Quillow/<version>" when `contact` is empty.
std::string UserAgent(const std::string& contact);

struct SettingValues;
// The options a remote lookup takes from a snapshot of the settings: the CDDB page's proxy (its
// credentials only with "use authentication"), CDBBTimeOut (clamped to 1 .. 300 s) as the idle
// time-out and four times it as the deadline.
HttpOptions HttpOptionsFromSettings(const SettingValues& settings, const std::string& contact);

// The URL as it may appear in a message or a trace: user name and password removed.
std::string UrlForDisplay(const std::string& url);

class HttpClient {
public:
    explicit HttpClient(HttpOptions options);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GET `url` (http or https; redirects followed, at most 5). `cancel` may be null.
    HttpResult Get(const std::string& url, const std::atomic<bool>* cancel = nullptr);

    const HttpOptions& Options() const { return options_; }

private:
    // Waits until minInterval has passed since the last request to `host`; false when cancelled.
    bool WaitForTurn(const std::string& host, const std::atomic<bool>* cancel);

    HttpOptions options_;
};
