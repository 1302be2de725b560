// An HTTP server on 127.0.0.1 and an ephemeral port for tests of the HTTP client and of what is
// fetched through it. It answers each path from a scripted reply: a whole answer, a stalled
// connection, a trickle, a truncated body; an unknown path gets 404. One request per connection
// ("Connection: close"); requests arriving through a proxy in absolute form are served the same.
// Everything it receives is recorded.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackCddbServer.h"
#include "LoopbackSocket.h"

namespace nettest {

using cddbtest::Reply;

// A complete HTTP/1.1 answer: status line, Content-Length, "Connection: close", body.
Reply HttpAnswer(const std::string& statusLine, const std::string& body);
// `statusLine`, the extra header lines `headers` (each without CR LF), then as HttpAnswer.
Reply HttpAnswerWithHeaders(const std::string& statusLine, const std::vector<std::string>& headers,
                            const std::string& body);
// 200 with `body`.
Reply Ok(const std::string& body);
// Headers that promise `promisedLength` bytes, then `body` (shorter), then the connection closes.
Reply Truncated(const std::string& body, size_t promisedLength);
// Headers and nothing more; the connection stays open until the client leaves.
Reply Stalled();
// 200 with `body` sent one byte every `delayMs`.
Reply Trickle(const std::string& body, int delayMs);

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string BaseUrl() const;

    // The reply to a GET of `path` (starting with '/', query included).
    void On(const std::string& path, Reply reply);

    // Paths requested, in order.
    std::vector<std::string> Requests() const;
    // When each request arrived (its headers read), in the same order.
    std::vector<std::chrono::steady_clock::time_point> ArrivalTimes() const;
    // Request lines and header lines, CR LF removed.
    std::vector<std::string> ReceivedLines() const;

private:
    void Run();
    void Serve(cddbtest::LoopbackConnection& connection);

    cddbtest::UniqueFd listener_;
    uint16_t port_ = 0;
    cddbtest::WakePipe wake_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
    std::vector<std::string> received_;
};

}  // namespace nettest
