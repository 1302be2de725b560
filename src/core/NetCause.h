// Why an exchange with a server failed, typed: the outcome of the HTTP client and the step of a
// connection that could not be made, with the server named. The HTTP client fills it in; the
// CDDB sockets map their own failures to it, so a failed lookup says its cause in one way
// whichever service it asked.
#pragma once

#include <string>

enum class HttpStatus {
    kOk,             // 2xx, body complete
    kNotFound,       // 404
    kHttpError,      // any other status; the code says which
    kTimedOut,       // idle time-out: nothing arrived for the idle time-out
    kDeadline,       // the overall deadline passed while data still trickled in
    kConnectFailed,  // host not found, refused, unreachable (the proxy too)
    kTooLarge,       // more than the size cap
    kCancelled,      // the cancel flag was set
    kBadUrl,         // not an http or https URL
    kFailed,         // anything else: TLS, protocol, a connection cut mid-answer
    kBadAnswer,      // the answer arrived but is not what the service sends (set by its reader)
};

// With kConnectFailed: the step that failed.
enum class HttpConnectStep {
    kNone,
    kResolveHost,   // the server's name is unknown (no network, no DNS, a typo)
    kResolveProxy,  // the proxy's name is unknown
    kConnect,       // refused or unreachable (the proxy's when one is set)
};

struct NetCause {
    HttpStatus status = HttpStatus::kOk;
    HttpConnectStep connectStep = HttpConnectStep::kNone;
    long httpCode = 0;
    std::string host;  // the server's host (the proxy's when the exchange goes through one)

    bool Failed() const { return status != HttpStatus::kOk; }
    // No connection could be made or kept alive: the network, the proxy or the server's address
    // is the thing to check.
    bool Unreachable() const;
};

// The cause in a few words of the user's language, without the URL: "无法解析 www.accuraterip.com",
// "服务器回答 HTTP 503". "" when it did not fail.
std::string NetCauseText(const NetCause& cause);

// The cause for machines (JSON): "resolve-host", "resolve-proxy", "connect", "timed-out",
// "http-error", "not-found", "bad-answer", "too-large", "cancelled", "bad-url", "failed";
// "" when it did not fail.
const char* NetCauseName(const NetCause& cause);

// A failed lookup of `service` ("MusicBrainz", "CDDB 服务器 …") in one line for a person: the
// cause and what to check, e.g. "无法连接 MusicBrainz（无法解析 musicbrainz.org）：请检查网络或代理
// 设置".
std::string NetFailureText(const std::string& service, const NetCause& cause);
