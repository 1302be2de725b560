#include "LoopbackHttpServer.h"

#include <sys/socket.h>

namespace nettest {

namespace {

// The path of "GET <target> HTTP/1.1": "/x" stays, "http://host:port/x" gives "/x".
std::string PathOfRequest(const std::string& requestLine) {
    const size_t start = requestLine.find(' ');
    if (start == std::string::npos)
        return "";
    const size_t end = requestLine.find(' ', start + 1);
    std::string target =
        requestLine.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    const size_t scheme = target.find("://");
    if (scheme != std::string::npos) {
        const size_t slash = target.find('/', scheme + 3);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    return target;
}

}  // namespace

Reply HttpAnswer(const std::string& statusLine, const std::string& body) {
    Reply reply;
    reply.text = statusLine + "\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body;
    reply.closeAfter = true;
    return reply;
}

Reply HttpAnswerWithHeaders(const std::string& statusLine, const std::vector<std::string>& headers,
                            const std::string& body) {
    std::string head = statusLine;
    for (const std::string& header : headers)
        head += "\r\n" + header;
    return HttpAnswer(head, body);
}

Reply Ok(const std::string& body) {
    return HttpAnswer("HTTP/1.1 200 OK", body);
}

Reply Truncated(const std::string& body, size_t promisedLength) {
    Reply reply;
    reply.text = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(promisedLength) +
                 "\r\nConnection: close\r\n\r\n" + body;
    reply.closeAfter = true;
    return reply;
}

Reply Stalled() {
    Reply reply;
    reply.delivery = Reply::Delivery::kSilent;
    return reply;
}

Reply Trickle(const std::string& body, int delayMs) {
    Reply reply = Ok(body);
    reply.delivery = Reply::Delivery::kTrickle;
    reply.trickleDelayMs = delayMs;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = cddbtest::ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    wake_.Signal();
    thread_.join();
}

std::string LoopbackHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackHttpServer::On(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::chrono::steady_clock::time_point> LoopbackHttpServer::ArrivalTimes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
}

std::vector<std::string> LoopbackHttpServer::ReceivedLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void LoopbackHttpServer::Run() {
    for (;;) {
        if (cddbtest::WaitReadable(listener_.Get(), wake_) != 1)
            return;
        cddbtest::UniqueFd fd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd.Valid())
            continue;
        cddbtest::LoopbackConnection connection(std::move(fd), wake_);
        Serve(connection);
    }
}

void LoopbackHttpServer::Serve(cddbtest::LoopbackConnection& connection) {
    std::string requestLine;
    if (!connection.ReadLine(&requestLine))
        return;
    std::string line;
    std::vector<std::string> lines{requestLine};
    while (connection.ReadLine(&line) && !line.empty())
        lines.push_back(line);
    const std::string path = PathOfRequest(requestLine);
    Reply reply = HttpAnswer("HTTP/1.1 404 Not Found", "no such file\n");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.insert(received_.end(), lines.begin(), lines.end());
        requests_.push_back(path);
        arrivals_.push_back(std::chrono::steady_clock::now());
        auto found = replies_.find(path);
        if (found != replies_.end())
            reply = found->second;
    }
    if (reply.delivery == Reply::Delivery::kTrickle) {
        // The headers at once: only the body trickles.
        const size_t bodyStart = reply.text.find("\r\n\r\n") + 4;
        if (!connection.Send(reply.text.substr(0, bodyStart)))
            return;
        reply.text.erase(0, bodyStart);
    } else if (reply.delivery == Reply::Delivery::kSilent) {
        // Headers first, so that the client waits for a body that never comes.
        Reply head;
        head.text = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n";
        if (!cddbtest::SendReply(connection, head))
            return;
    }
    cddbtest::SendReply(connection, reply);
}

}  // namespace nettest
