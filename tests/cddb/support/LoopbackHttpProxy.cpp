/*
 * Relays HTTP requests to one fixed loopback port, on a single thread that takes clients strictly
 * one after another. The constructor prepares everything that thread reads before starting it. A
 * request is read up to its blank line, checked, then refused or replayed upstream, and the answer
 * is copied back until the upstream side ends it. Received lines are shared with the test thread
 * under the mutex, while the counters are atomic.
 */
#include "LoopbackHttpProxy.h"

#include <sys/socket.h>

#include <cctype>

namespace cddbtest {

// Every three bytes form a 24-bit number that is cut into four 6-bit indexes, highest first: "a:b"
// is 0x613A62, indexes 24, 19, 41, 34, giving "YTpi".
std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as a sum because size() is unsigned: size() - 2 would wrap around for inputs shorter
    // than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One byte fills two digits: "a" becomes "YQ==".
    if (rest == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

namespace {

bool IsHeader(const std::string& line, const std::string& name) {
    if (line.size() <= name.size() || line[name.size()] != ':')
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Needs a line that contains a colon, which a successful IsHeader() guarantees. Leading spaces are
// dropped, trailing ones stay.
std::string HeaderValue(const std::string& line) {
    size_t start = line.find(':') + 1;
    while (start < line.size() && line[start] == ' ')
        ++start;
    return line.substr(start);
}

}  // namespace

LoopbackHttpProxy::LoopbackHttpProxy(uint16_t upstreamPort, std::string user, std::string password)
    : upstreamPort_(upstreamPort) {
    if (!user.empty())
        expectedAuthorization_ = "Basic " + Base64(user + ":" + password);
    listener_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

LoopbackHttpProxy::~LoopbackHttpProxy() {
    // Must come before join(): Run() returns only when its wait stops reporting a readable
    // listener.
    wake_.Signal();
    thread_.join();
}

std::vector<std::string> LoopbackHttpProxy::ReceivedLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void LoopbackHttpProxy::Run() {
    for (;;) {
        if (WaitReadable(listener_.Get(), wake_) != 1)
            return;
        UniqueFd fd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd.Valid())
            continue;
        LoopbackConnection client(std::move(fd), wake_);
        Serve(client);
    }
}

void LoopbackHttpProxy::Serve(LoopbackConnection& client) {
    std::string requestLine;
    if (!client.ReadLine(&requestLine))
        return;
    {
        // The lock covers only the push, never a ReadLine(), which may block and would hold up
        // ReceivedLines().
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(requestLine);
    }
    std::vector<std::string> headers;
    std::string authorization;
    std::string line;
    while (client.ReadLine(&line) && !line.empty()) {
        // The credential is recorded but kept out of `headers`, so it is not forwarded upstream.
        // If it is repeated, the last one counts.
        if (IsHeader(line, "Proxy-Authorization"))
            authorization = HeaderValue(line);
        else
            headers.push_back(line);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(line);
    }
    if (!expectedAuthorization_.empty() && authorization != expectedAuthorization_) {
        ++refused_;
        client.Send(
            "HTTP/1.0 407 Proxy Authentication Required\r\n"
            "Proxy-Authenticate: Basic realm=\"loopback\"\r\n\r\n");
        return;
    }

    LoopbackConnection upstream(ConnectToLoopback(upstreamPort_), wake_);
    if (upstream.Fd() < 0) {
        client.Send("HTTP/1.0 502 Bad Gateway\r\n\r\n");
        return;
    }
    // Counts connections made upstream, before the request is sent, so a relay that breaks off
    // later is included.
    ++forwarded_;
    std::string request = requestLine + "\r\n";
    for (const std::string& header : headers)
        request += header + "\r\n";
    request += "\r\n";
    if (!upstream.Send(request))
        return;
    std::string chunk;
    // No Content-Length is examined; the end of the answer is the upstream closing its connection.
    while (upstream.ReadSome(&chunk)) {
        if (!client.Send(chunk))
            return;
    }
}

}  // namespace cddbtest
