// The hand-over between one remote lookup (CDDB or MusicBrainz) and whoever watches it: the query
// dialog's 200 ms timer in the GUI, the status printer of the CLI. The task owns the lookup's
// status; the work runs on a worker thread with it, and the watcher polls the status texts, the
// finished flag and the result. The worker stores the result before it sets the flag, and a
// watcher that sees the flag set also sees the result.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "LookupStatus.h"

class RemoteQueryTask {
public:
    explicit RemoteQueryTask(RemoteSource source = RemoteSource::kCddb) : status_(source) {}
    // Cancels a running exchange and waits for it.
    ~RemoteQueryTask();
    RemoteQueryTask(const RemoteQueryTask&) = delete;
    RemoteQueryTask& operator=(const RemoteQueryTask&) = delete;

    // Clears the status texts and the cancel request, sets the result to 0 and starts `work` on the
    // worker thread with the status (after waiting for a previous one). `work` answers non-zero for
    // success.
    void Start(std::function<int(LookupStatus&)> work);

    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // The work's answer; 0 until Finished().
    int Result() const { return result_.load(std::memory_order_acquire); }
    bool Running() const { return thread_.joinable() && !Finished(); }

    // The status of the lookup this task runs.
    LookupStatus& Status() { return status_; }
    const LookupStatus& Status() const { return status_; }

    // What one timer tick shows: the caption, the status text, and whether that text differs
    // from the one the previous tick returned.
    struct Tick {
        std::string caption;
        std::string text;
        std::string failure;  // the status's failure
        NetCause cause;       // and its typed cause
        bool textChanged = false;
        bool finished = false;
        int result = 0;
    };
    Tick Poll();
    // The next Poll reports the text as changed again.
    void ForgetShownText() { shownText_.clear(); }

    // Asks the running work to end (the status's cancel request); the work answers soon after.
    void Cancel() { status_.Cancel(); }
    bool CancelRequested() const { return status_.CancelRequested(); }

    // Blocks until the worker has ended (at once when none runs).
    void Wait();

private:
    LookupStatus status_;
    std::thread thread_;
    std::atomic<int> finished_{0};
    std::atomic<int> result_{0};
    std::string shownText_;  // watcher's side only
};
