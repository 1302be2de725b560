// Socket plumbing of the loopback test servers: owned descriptors, a pipe that wakes a server
// thread when its owner stops it, and a connection that reads lines and sends bytes while
// watching that pipe.
#pragma once

#include <cstdint>
#include <string>

namespace cddbtest {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// A pipe whose read end becomes readable once Signal() was called.
class WakePipe {
public:
    WakePipe();
    void Signal();
    int ReadFd() const { return read_.Get(); }

private:
    UniqueFd read_;
    UniqueFd write_;
};

// A listening TCP socket on 127.0.0.1 and an ephemeral port (throws when none can be had).
UniqueFd ListenOnLoopback(uint16_t* port);
// A connected socket to 127.0.0.1:port, or an invalid one.
UniqueFd ConnectToLoopback(uint16_t port);

// Waits until `fd` is readable or `wake` fires. Returns 1 readable, 0 woken (stop), -1 error,
// -2 when `timeoutMs` (negative: none) passed.
int WaitReadable(int fd, const WakePipe& wake, int timeoutMs = -1);

class LoopbackConnection {
public:
    LoopbackConnection(UniqueFd fd, const WakePipe& wake) : fd_(std::move(fd)), wake_(wake) {}

    int Fd() const { return fd_.Get(); }
    // One line without CR and LF. False at the end of the stream, on an error or when stopped.
    bool ReadLine(std::string* line);
    // Everything the peer sends until it closes (used by the proxy to relay an answer).
    bool ReadSome(std::string* chunk);
    bool Send(const std::string& bytes);
    // Sleeps, returning false early when the server is being stopped.
    bool Pause(int milliseconds);
    void Close() { fd_.Reset(); }

private:
    UniqueFd fd_;
    const WakePipe& wake_;
    std::string pending_;
};

}  // namespace cddbtest
