// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a kill, a closed terminal) taken as one request to stop.
// While a StopSignals object lives, these signals no longer end the process: they are noted, and
// a pipe becomes readable so an event loop can wake for them. One object at a time.
#pragma once

#include <atomic>

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once one of the signals arrived.
    bool Raised() const;
    // The signal that arrived last; 0 when none did.
    int Signal() const;
    // Readable once a signal arrived (one byte per signal); for a socket notifier or poll.
    int WakeDescriptor() const;
    // Empties the pipe after a wake-up.
    void Drain() const;

    // Set once one of the signals arrived while an object lives: a cancel flag for work that
    // cannot watch the object, such as a network exchange the command waits on.
    static const std::atomic<bool>& Flag();
};
