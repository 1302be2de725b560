// A CDDB server on 127.0.0.1 and an ephemeral port for tests. It speaks CDDBP (a greeting, then
// one reply per command line on the same connection) or HTTP (one GET per connection, the CDDB
// command taken from the request's "cmd=" value) and answers from scripted replies, so a test can
// play an exact match, a list of inexact matches, errors, silence, a slow trickle, oversized
// lines or a connection that closes in the middle of an entry. Everything it receives is recorded.
//
// The server runs on a thread of its own and serves one connection at a time, which is all the
// client needs: it never holds two connections to one server.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackSocket.h"

namespace cddbtest {

struct Reply {
    enum class Delivery {
        kWhole,    // all bytes at once
        kTrickle,  // one byte at a time, `trickleDelayMs` before each
        kSilent,   // nothing at all; the connection stays open until the client leaves
    };

    std::string text;  // bytes sent as they stand; lines end in "\r\n"
    Delivery delivery = Delivery::kWhole;
    int trickleDelayMs = 0;
    bool closeAfter = false;                     // close the connection once `text` is out
    std::string httpStatus = "HTTP/1.0 200 OK";  // the status line of an HTTP answer
};

// `lines` joined, each followed by "\r\n".
std::string CrLfLines(std::initializer_list<std::string> lines);
Reply LinesReply(std::initializer_list<std::string> lines);

class LoopbackCddbServer {
public:
    enum class Transport { kCddbp, kHttp };

    explicit LoopbackCddbServer(Transport transport);
    ~LoopbackCddbServer();
    LoopbackCddbServer(const LoopbackCddbServer&) = delete;
    LoopbackCddbServer& operator=(const LoopbackCddbServer&) = delete;

    uint16_t Port() const { return port_; }

    // The CDDBP greeting sent when a connection opens.
    void SetBanner(Reply banner);
    // The reply to every command that begins with `prefix` (compared case-insensitively). A later
    // call for the same prefix replaces the earlier one; the longest matching prefix wins.
    void On(const std::string& prefix, Reply reply);

    // CDDB commands in the order received (HTTP: the decoded "cmd=" value of each request).
    std::vector<std::string> Commands() const;
    // Every line received, CR and LF removed: command lines, HTTP request lines and headers.
    std::vector<std::string> ReceivedLines() const;
    int Connections() const { return connections_.load(); }

private:
    void Run();
    void ServeCddbp(LoopbackConnection& connection);
    void ServeHttp(LoopbackConnection& connection);
    Reply ReplyFor(const std::string& command) const;
    void RecordLine(const std::string& line);
    void RecordCommand(const std::string& command);

    Transport transport_;
    UniqueFd listener_;
    uint16_t port_ = 0;
    WakePipe wake_;
    std::thread thread_;
    std::atomic<int> connections_{0};

    mutable std::mutex mutex_;
    Reply banner_;
    std::vector<std::pair<std::string, Reply>> replies_;
    std::vector<std::string> commands_;
    std::vector<std::string> received_;
};

// Sends `reply` as its delivery says. False when the client went away or the server stops.
bool SendReply(LoopbackConnection& connection, const Reply& reply);

}  // namespace cddbtest
