// The TCP stream socket of the remote CDDB client: POSIX sockets, with poll bounding every wait.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

class CddbSocket {
public:
    CddbSocket() = default;
    ~CddbSocket() { Close(); }
    CddbSocket(const CddbSocket&) = delete;
    CddbSocket& operator=(const CddbSocket&) = delete;

    // Connects to host:port (a name or a numeric address), waiting at most `timeoutMs` for each
    // address the name resolves to. Returns 0, or the system error number of the failure.
    // A connected socket has keep-alive on and a 32768-byte receive buffer.
    int Connect(const std::string& host, int port, int timeoutMs);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Sends every byte. Returns 0, or the system error number.
    int SendAll(std::string_view bytes);

    static constexpr ssize_t kClosed = 0;
    static constexpr ssize_t kError = -1;
    static constexpr ssize_t kTimedOut = -2;
    // Waits up to `timeoutMs` for data and reads what is there (at most `size` bytes). Returns the
    // byte count, kClosed when the peer closed the connection, kError (errno set) or kTimedOut.
    ssize_t Receive(char* buffer, size_t size, int timeoutMs);

private:
    int fd_ = -1;
};
