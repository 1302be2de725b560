/*
 * Opens a TCP connection under one overall deadline, then sends and receives on it as a blocking
 * stream. Connect closes the old descriptor, has Resolve look the name up on a detached thread,
 * and tries the addresses in turn through ConnectWithin; fd_ takes a descriptor only once it is
 * connected. Connecting and receiving both wait in PollWithCancel, in short slices so that the
 * cancel flag is noticed. Errors travel as errno values until FailureOf and ErrnoDetail turn them
 * into a ConnectResult.
 */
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
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { ::freeaddrinfo(info); }
};
using Addresses = std::unique_ptr<addrinfo, AddrInfoDeleter>;

std::atomic<NameResolver> g_resolver{nullptr};

// One name lookup, shared by the thread that runs it and the connect that waits for it: whichever
// lets go last frees it, so an abandoned lookup cleans up after itself when it ends.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
    int error = 0;  // errno for EAI_SYSTEM
    Addresses addresses;
};

// Milliseconds until `end`, never negative. The cast drops fractions, so 0.9 ms left gives 0 and
// already counts as time up.
int MsLeft(Clock::time_point end) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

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

// A replacement must yield a list that freeaddrinfo can free, because Addresses releases it that
// way. A lookup already running keeps the function it loaded.
void SetNameResolver(NameResolver resolver) {
    g_resolver.store(resolver);
}

struct CddbSocket::Resolved {
    Addresses addresses;
    ConnectResult failure;
};

CddbSocket::Resolved CddbSocket::Resolve(const std::string& host, int port, int timeoutMs) const {
    // Declared before `lock`, so the mutex is unlocked before this thread's share of it can be
    // freed.
    auto lookup = std::make_shared<Lookup>();
    const NameResolver resolver = g_resolver.load();
    // getaddrinfo cannot be interrupted, so its thread is detached rather than joined: waiting
    // for it is what must be bounded. The thread owns its share of `lookup` and frees the late
    // answer itself.
    std::thread resolving;
    try {
        resolving = std::thread([lookup, resolver, host, service = std::to_string(port)] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_ADDRCONFIG;
            addrinfo* found = nullptr;
            errno = 0;
            const int status = (resolver != nullptr ? resolver : ::getaddrinfo)(
                host.c_str(), service.c_str(), &hints, &found);
            // errno is per thread, so the waiting side could not read it; it is copied before
            // locking can change it.
            const int error = errno;
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->addresses.reset(found);
            lookup->status = status;
            lookup->error = error;
            lookup->finished = true;
            lookup->done.notify_all();
        });
    } catch (const std::system_error& error) {
        return {nullptr,
                {ConnectFailure::kOther, error.code().value(),
                 ErrnoDetail("getaddrinfo", error.code().value())}};
    }
    resolving.detach();

    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // A finished answer wins over a cancel or time-out noticed in the same pass. Setting the
    // cancel flag does not notify `done`, so the wait is sliced: with 120 ms left it sleeps at
    // most 50, 50 and then about 20 ms.
    while (!lookup->finished) {
        if (CancelRequested())
            return {nullptr,
                    {ConnectFailure::kCancelled, ECANCELED, ErrnoDetail("getaddrinfo", ECANCELED)}};
        if (MsLeft(end) == 0)
            return {nullptr,
                    {ConnectFailure::kTimedOut, ETIMEDOUT, ErrnoDetail("getaddrinfo", ETIMEDOUT)}};
        lookup->done.wait_for(lock,
                              std::chrono::milliseconds(std::min(MsLeft(end), kCancelCheckMs)));
    }
    if (lookup->status == 0)
        return {std::move(lookup->addresses), {}};
    // EAI_SYSTEM leaves the cause in errno, which is classified like a connect error; the other
    // codes are not errno values and become kNameNotFound with error 0.
    if (lookup->status == EAI_SYSTEM && lookup->error != 0)
        return {
            nullptr,
            {FailureOf(lookup->error), lookup->error, ErrnoDetail("getaddrinfo", lookup->error)}};
    return {nullptr,
            {ConnectFailure::kNameNotFound, 0,
             std::string("getaddrinfo: ") + ::gai_strerror(lookup->status)}};
}

int CddbSocket::PollWithCancel(int fd, short events, int timeoutMs) const {
    pollfd pfd{fd, events, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The time left is worked out anew on each pass, so slices and interrupted polls do not
    // restart the time-out. A cancel is reported even when the time is up too.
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
        // An expired slice (0) or a signal (EINTR) goes round again. poll also reports POLLERR and
        // POLLHUP unasked, so a positive result can mean a broken connection, which the caller's
        // next call on `fd` brings out.
        if (ready != 0 && !(ready < 0 && errno == EINTR))
            return ready;
    }
}

// Connects `fd` to `address` within `timeoutMs`: 0 or an error number (ECANCELED when cancelled).
int CddbSocket::ConnectWithin(int fd, const addrinfo& address, int timeoutMs) const {
    // In non-blocking mode connect returns EINPROGRESS instead of waiting, which leaves the wait
    // to PollWithCancel, where it can be bounded and cancelled.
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
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded (0)
        // or, for example, was refused.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        if (error != 0)
            return error;
    }
    // Back to blocking, since SendAll would report EAGAIN as a failure.
    return SetBlocking(fd, true) ? 0 : errno;
}

ConnectResult CddbSocket::Connect(const std::string& host, int port, int timeoutMs) {
    Close();
    if (CancelRequested())
        return {ConnectFailure::kCancelled, ECANCELED, ErrnoDetail("connect", ECANCELED)};
    // One deadline covers the lookup and all addresses: of 5000 ms, a lookup of 1200 leaves the
    // first address about 3800, and a refusal after 100 leaves the next about 3700.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Resolved resolved = Resolve(host, port, timeoutMs);
    if (!resolved.addresses)
        return resolved.failure;
    const Addresses addresses = std::move(resolved.addresses);

    int error = EHOSTUNREACH;
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = MsLeft(end) > 0 ? ConnectWithin(fd, *a, MsLeft(end)) : ETIMEDOUT;
        if (error == 0) {
            const int on = 1;
            const int receiveBuffer = 32768;
            ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
            fd_ = fd;
            return {};
        }
        ::close(fd);
        // After a refusal the next address gets its try, but a cancel or an expired deadline would
        // defeat the later ones as well. The last error is the one reported.
        if (error == ECANCELED || MsLeft(end) == 0)
            break;
    }
    return {FailureOf(error), error, ErrnoDetail("connect", error)};
}

void CddbSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second Close do nothing; the system may already have given the old number to
        // another file.
        fd_ = -1;
    }
}

int CddbSocket::SendAll(std::string_view bytes) {
    if (fd_ < 0)
        return ENOTCONN;
    size_t sent = 0;
    // send may take only part: if it takes 4096 of 10000 bytes, the next call starts at offset
    // 4096 with 5904 to go. Empty input returns 0 without a call.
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
    // The 0 of PollWithCancel needs translating, because 0 from Receive means kClosed.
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
