#include "CddbSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { ::freeaddrinfo(info); }
};

bool SetBlocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

ConnectFailure FailureOf(int error) {
    switch (error) {
        case ECONNREFUSED:
            return ConnectFailure::kRefused;
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
        case ENETDOWN:
            return ConnectFailure::kUnreachable;
        case ETIMEDOUT:
            return ConnectFailure::kTimedOut;
        case ECANCELED:
            return ConnectFailure::kCancelled;
        default:
            return ConnectFailure::kOther;
    }
}

std::string ErrnoDetail(const char* call, int error) {
    return std::string(call) + ": " + std::strerror(error) + " (errno " + std::to_string(error) +
           ")";
}

}  // namespace

int CddbSocket::PollWithCancel(int fd, short events, int timeoutMs) const {
    pollfd pfd{fd, events, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (CancelRequested())
            return static_cast<int>(kCancelled);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return 0;
        const int ready =
            ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, kCancelCheckMs)));
        if (ready != 0 && !(ready < 0 && errno == EINTR))
            return ready;
    }
}

// Connects `fd` to `address` within `timeoutMs`: 0 or an error number (ECANCELED when cancelled).
int CddbSocket::ConnectWithin(int fd, const addrinfo& address, int timeoutMs) const {
    if (!SetBlocking(fd, false))
        return errno;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS)
            return errno;
        const int ready = PollWithCancel(fd, POLLOUT, timeoutMs);
        if (ready == static_cast<int>(kCancelled))
            return ECANCELED;
        if (ready < 0)
            return errno;
        if (ready == 0)
            return ETIMEDOUT;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        if (error != 0)
            return error;
    }
    return SetBlocking(fd, true) ? 0 : errno;
}

ConnectResult CddbSocket::Connect(const std::string& host, int port, int timeoutMs) {
    Close();
    if (CancelRequested())
        return {ConnectFailure::kCancelled, ECANCELED, ErrnoDetail("connect", ECANCELED)};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int lookup = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        if (lookup == EAI_SYSTEM && errno != 0)
            return {FailureOf(errno), errno, ErrnoDetail("getaddrinfo", errno)};
        return {ConnectFailure::kNameNotFound, 0,
                std::string("getaddrinfo: ") + ::gai_strerror(lookup)};
    }
    std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(found);

    int error = EHOSTUNREACH;
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = ConnectWithin(fd, *a, timeoutMs);
        if (error == 0) {
            const int on = 1;
            const int receiveBuffer = 32768;
            ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
            fd_ = fd;
            return {};
        }
        ::close(fd);
        if (error == ECANCELED)
            break;
    }
    return {FailureOf(error), error, ErrnoDetail("connect", error)};
}

void CddbSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int CddbSocket::SendAll(std::string_view bytes) {
    if (fd_ < 0)
        return ENOTCONN;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a server that went away must fail the send, not kill the process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        sent += static_cast<size_t>(n);
    }
    return 0;
}

ssize_t CddbSocket::Receive(char* buffer, size_t size, int timeoutMs) {
    if (fd_ < 0) {
        errno = ENOTCONN;
        return kError;
    }
    const int ready = PollWithCancel(fd_, POLLIN, timeoutMs);
    if (ready == static_cast<int>(kCancelled))
        return kCancelled;
    if (ready < 0)
        return kError;
    if (ready == 0)
        return kTimedOut;
    ssize_t n;
    do {
        n = ::recv(fd_, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return kError;
    return n;
}
