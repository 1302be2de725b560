// The TCP stream socket of the remote CDDB client: POSIX sockets, with poll bounding every wait.
// Every wait also watches a cancel flag (checked at least every kCancelCheckMs), so a person who
// cancels the lookup gets the connection closed at once instead of after the time-out.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>

struct addrinfo;

// Why a connection could not be made.
enum class ConnectFailure {
    kNone,
    kNameNotFound,  // the host name does not resolve
    kRefused,       // nothing listens on the port
    kUnreachable,   // no route to the host or the network
    kTimedOut,      // no answer within the time-out
    kCancelled,
    kOther,
};

struct ConnectResult {
    ConnectFailure failure = ConnectFailure::kNone;
    int error = 0;       // the system error number; 0 for a name that does not resolve
    std::string detail;  // the system's text and number, for the technical details; "" on success
};

// The name lookup Connect runs: getaddrinfo's signature. Tests put a slow one in its place.
using NameResolver = int (*)(const char* host, const char* service, const addrinfo* hints,
                             addrinfo** found);
// Installs `resolver` for every later Connect; nullptr restores getaddrinfo.
void SetNameResolver(NameResolver resolver);

class CddbSocket {
public:
    CddbSocket() = default;
    ~CddbSocket() { Close(); }
    CddbSocket(const CddbSocket&) = delete;
    CddbSocket& operator=(const CddbSocket&) = delete;

    static constexpr int kCancelCheckMs = 50;

    // Every later wait ends early once `*cancel` is set; null watches nothing.
    void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

    // Connects to host:port (a name or a numeric address) within `timeoutMs` in all, the name
    // lookup included: the lookup runs on a thread of its own that is abandoned (its answer
    // dropped when it comes) once the time is up or the cancel flag is set. A connected socket
    // has keep-alive on and a 32768-byte receive buffer.
    ConnectResult Connect(const std::string& host, int port, int timeoutMs);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Sends every byte. Returns 0, or the system error number.
    int SendAll(std::string_view bytes);

    static constexpr ssize_t kClosed = 0;
    static constexpr ssize_t kError = -1;
    static constexpr ssize_t kTimedOut = -2;
    static constexpr ssize_t kCancelled = -3;
    // Waits up to `timeoutMs` for data and reads what is there (at most `size` bytes). Returns the
    // byte count, kClosed when the peer closed the connection, kError (errno set), kTimedOut or
    // kCancelled.
    ssize_t Receive(char* buffer, size_t size, int timeoutMs);

private:
    // poll() on `fd` for `events` for up to `timeoutMs`, in slices that check the cancel flag:
    // > 0 ready, 0 timed out, -1 failed (errno set), kCancelled.
    int PollWithCancel(int fd, short events, int timeoutMs) const;
    int ConnectWithin(int fd, const addrinfo& address, int timeoutMs) const;
    // Looks `host` up within `timeoutMs`; the addresses, or why there are none.
    struct Resolved;
    Resolved Resolve(const std::string& host, int port, int timeoutMs) const;
    bool CancelRequested() const {
        return cancel_ != nullptr && cancel_->load(std::memory_order_acquire);
    }

    int fd_ = -1;
    const std::atomic<bool>* cancel_ = nullptr;
};
