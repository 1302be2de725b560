// An HTTP proxy on 127.0.0.1 for tests. It accepts absolute-form GET requests, checks the Basic
// credentials of "Proxy-Authorization" when it was given any, and forwards every accepted request
// to one loopback upstream port whatever host the request names, so a test never leaves the
// machine. A missing or wrong credential gets "407 Proxy Authentication Required".
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackSocket.h"

namespace cddbtest {

// Standard Base64 (RFC 4648 alphabet, '=' padding), written independently of the client's.
std::string Base64(const std::string& bytes);

class LoopbackHttpProxy {
public:
    // Empty `user` accepts every request without credentials.
    LoopbackHttpProxy(uint16_t upstreamPort, std::string user = "", std::string password = "");
    ~LoopbackHttpProxy();
    LoopbackHttpProxy(const LoopbackHttpProxy&) = delete;
    LoopbackHttpProxy& operator=(const LoopbackHttpProxy&) = delete;

    uint16_t Port() const { return port_; }
    // Request lines and headers as received, CR and LF removed.
    std::vector<std::string> ReceivedLines() const;
    int Forwarded() const { return forwarded_.load(); }
    int Refused() const { return refused_.load(); }

private:
    void Run();
    void Serve(LoopbackConnection& client);

    uint16_t upstreamPort_;
    std::string expectedAuthorization_;  // the whole header value, "" when none is required
    UniqueFd listener_;
    uint16_t port_ = 0;
    WakePipe wake_;
    std::thread thread_;
    std::atomic<int> forwarded_{0};
    std::atomic<int> refused_{0};

    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

}  // namespace cddbtest
