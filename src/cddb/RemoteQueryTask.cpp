/*
 * Runs one piece of work at a time on its own thread while the owner collects progress through
 * Poll. The worker reports through status_ and uses this object's members, so the destructor
 * cancels a running one and joins it before they go away.
 */
#include "RemoteQueryTask.h"

RemoteQueryTask::~RemoteQueryTask() {
    if (Running())
        Cancel();
    Wait();
}

void RemoteQueryTask::Start(std::function<int(LookupStatus&)> work) {
    // Blocks until an earlier run has ended; assigning to a thread_ that is still joinable would
    // terminate the process.
    Wait();
    status_.Reset();
    result_.store(0, std::memory_order_release);
    finished_.store(0, std::memory_order_release);
    shownText_.clear();
    thread_ = std::thread([this, work = std::move(work)] {
        const int result = work ? work(status_) : 0;
        // Stored before the flag, the reverse of the order in which Poll reads the two.
        result_.store(result, std::memory_order_release);
        finished_.store(1, std::memory_order_release);
    });
}

RemoteQueryTask::Tick RemoteQueryTask::Poll() {
    Tick tick;
    // The flag first: a result read after it is the worker's final one.
    tick.finished = Finished();
    tick.result = Result();
    LookupStatus::Copy status = status_.Read();
    tick.caption = std::move(status.caption);
    tick.text = std::move(status.text);
    tick.failure = std::move(status.failure);
    tick.cause = std::move(status.cause);
    // Start empties shownText_, so a first tick without text reports no change.
    tick.textChanged = tick.text != shownText_;
    if (tick.textChanged)
        shownText_ = tick.text;
    return tick;
}

void RemoteQueryTask::Wait() {
    if (thread_.joinable())
        thread_.join();
}
