#include "LoopbackCddbServer.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

namespace cddbtest {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Form decoding: '+' is a blank, %XX a byte.
std::string FormDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The decoded value of "cmd=" in the target of "GET <target> HTTP/1.x".
std::string CommandOfRequest(const std::string& requestLine) {
    const size_t query = requestLine.find('?');
    if (query == std::string::npos)
        return "";
    size_t end = requestLine.find(' ', query);
    const std::string target =
        requestLine.substr(query + 1, end == std::string::npos ? end : end - query - 1);
    size_t start = 0;
    while (start <= target.size()) {
        size_t amp = target.find('&', start);
        const std::string pair = target.substr(start, amp == std::string::npos ? amp : amp - start);
        if (pair.rfind("cmd=", 0) == 0)
            return FormDecode(pair.substr(4));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return "";
}

}  // namespace

std::string CrLfLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

Reply LinesReply(std::initializer_list<std::string> lines) {
    Reply reply;
    reply.text = CrLfLines(lines);
    return reply;
}

bool SendReply(LoopbackConnection& connection, const Reply& reply) {
    switch (reply.delivery) {
        case Reply::Delivery::kSilent: {
            // Hold the connection until the client gives up (or the server stops).
            std::string ignored;
            while (connection.ReadSome(&ignored)) {
            }
            return false;
        }
        case Reply::Delivery::kTrickle:
            for (char byte : reply.text) {
                if (!connection.Pause(reply.trickleDelayMs) ||
                    !connection.Send(std::string(1, byte)))
                    return false;
            }
            break;
        case Reply::Delivery::kWhole:
            if (!connection.Send(reply.text))
                return false;
            break;
    }
    return !reply.closeAfter;
}

LoopbackCddbServer::LoopbackCddbServer(Transport transport) : transport_(transport) {
    listener_ = ListenOnLoopback(&port_);
    banner_ = LinesReply({"201 loopback CDDBP server v1.0 ready at 127.0.0.1"});
    On("cddb hello", LinesReply({"200 Hello and welcome tester@127.0.0.1 running tamsel 1.0."}));
    On("proto", LinesReply({"201 OK, CDDB protocol level now: 6"}));
    Reply bye = LinesReply({"230 Goodbye."});
    bye.closeAfter = true;
    On("quit", bye);
    thread_ = std::thread([this] { Run(); });
}

LoopbackCddbServer::~LoopbackCddbServer() {
    wake_.Signal();
    thread_.join();
}

void LoopbackCddbServer::SetBanner(Reply banner) {
    std::lock_guard<std::mutex> lock(mutex_);
    banner_ = std::move(banner);
}

void LoopbackCddbServer::On(const std::string& prefix, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : replies_) {
        if (entry.first == prefix) {
            entry.second = std::move(reply);
            return;
        }
    }
    replies_.emplace_back(prefix, std::move(reply));
}

std::vector<std::string> LoopbackCddbServer::Commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

std::vector<std::string> LoopbackCddbServer::ReceivedLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

Reply LoopbackCddbServer::ReplyFor(const std::string& command) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::pair<std::string, Reply>* best = nullptr;
    for (const auto& entry : replies_) {
        if (StartsWithNoCase(command, entry.first) &&
            (best == nullptr || entry.first.size() > best->first.size()))
            best = &entry;
    }
    return best ? best->second : LinesReply({"500 Unrecognized command."});
}

void LoopbackCddbServer::RecordLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(line);
}

void LoopbackCddbServer::RecordCommand(const std::string& command) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command);
}

void LoopbackCddbServer::Run() {
    for (;;) {
        if (WaitReadable(listener_.Get(), wake_) != 1)
            return;
        UniqueFd fd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd.Valid())
            continue;
        ++connections_;
        LoopbackConnection connection(std::move(fd), wake_);
        if (transport_ == Transport::kCddbp)
            ServeCddbp(connection);
        else
            ServeHttp(connection);
    }
}

void LoopbackCddbServer::ServeCddbp(LoopbackConnection& connection) {
    Reply banner;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        banner = banner_;
    }
    if (!SendReply(connection, banner))
        return;
    std::string line;
    while (connection.ReadLine(&line)) {
        RecordLine(line);
        RecordCommand(line);
        if (!SendReply(connection, ReplyFor(line)))
            return;
    }
}

void LoopbackCddbServer::ServeHttp(LoopbackConnection& connection) {
    std::string requestLine;
    if (!connection.ReadLine(&requestLine))
        return;  // a connection that asks nothing
    RecordLine(requestLine);
    std::string header;
    while (connection.ReadLine(&header) && !header.empty())
        RecordLine(header);
    const std::string command = CommandOfRequest(requestLine);
    RecordCommand(command);
    Reply reply = ReplyFor(command);
    Reply head;
    head.text = reply.httpStatus + "\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n";
    if (reply.delivery != Reply::Delivery::kSilent && !SendReply(connection, head))
        return;
    SendReply(connection, reply);
    // HTTP/1.0: the answer ends where the connection does.
}

}  // namespace cddbtest
