/*
 * Gives the loopback servers owned descriptors, waits that can be interrupted, and buffered
 * reading. Both read methods of a connection wait through WaitReadable(), which polls the socket
 * together with the wake pipe, so one Signal() ends a blocked read. They also share the `pending_`
 * buffer, so a caller can change from lines to raw chunks without losing bytes.
 */
#include "LoopbackSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace cddbtest {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test a self-move would still work through Release(), but the rule stays plain:
    // ownership moves and the source is left at -1.
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

WakePipe::WakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe2 failed");
    read_.Reset(fds[0]);
    write_.Reset(fds[1]);
}

// Nothing here reads the byte back, so the pipe stays readable and later waits stop at once too. A
// full pipe makes the non-blocking write fail, which does no harm because it is already readable.
void WakePipe::Signal() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(write_.Get(), &byte, 1);
}

UniqueFd ListenOnLoopback(uint16_t* port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() below finds out which.
    address.sin_port = 0;
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.Get(), 8) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    socklen_t length = sizeof address;
    ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

UniqueFd ConnectToLoopback(uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fd.Reset();
    return fd;
}

int WaitReadable(int fd, const WakePipe& wake, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake.ReadFd(), POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // Tested before the socket, so a stop wins when both are ready. A hang-up on the socket
        // returns 1, and the following recv() reports it.
        if (fds[1].revents != 0)
            return 0;
        if (n == 0)
            return -2;  // timed out
        return 1;
    }
}

bool LoopbackConnection::ReadSome(std::string* chunk) {
    chunk->clear();
    // Bytes left over from ReadLine() go out first, without waiting on the socket.
    if (!pending_.empty()) {
        chunk->swap(pending_);
        return true;
    }
    if (WaitReadable(fd_.Get(), wake_) != 1)
        return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    chunk->assign(buffer, static_cast<size_t>(n));
    return true;
}

// One recv() may hold several lines or part of one: from "GET\r\nHo" this returns "GET" and keeps
// "Ho" for the next call. A last line without '\n' is not delivered; the result is false.
bool LoopbackConnection::ReadLine(std::string* line) {
    line->clear();
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            *line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            return true;
        }
        if (WaitReadable(fd_.Get(), wake_) != 1)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

bool LoopbackConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a departed
        // peer into an error return instead of a SIGPIPE that could end the test process.
        const ssize_t n = ::send(fd_.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackConnection::Pause(int milliseconds) {
    pollfd fds[1] = {{wake_.ReadFd(), POLLIN, 0}};
    // Zero means the full time passed. A wake or a poll error both give false.
    return ::poll(fds, 1, milliseconds) == 0;
}

}  // namespace cddbtest
