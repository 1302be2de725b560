#include "RemoteQueryTask.h"

#include "CddbStatus.h"

RemoteQueryTask::~RemoteQueryTask() {
    if (Running())
        Cancel();
    Wait();
}

void RemoteQueryTask::Start(std::function<int()> work) {
    Wait();
    ClearCddbStatus();
    RemoteQueryCancelFlag().store(false, std::memory_order_release);
    result_.store(0, std::memory_order_release);
    finished_.store(0, std::memory_order_release);
    shownText_.clear();
    thread_ = std::thread([this, work = std::move(work)] {
        const int result = work ? work() : 0;
        result_.store(result, std::memory_order_release);
        finished_.store(1, std::memory_order_release);
    });
}

RemoteQueryTask::Tick RemoteQueryTask::Poll() {
    Tick tick;
    // The flag first: a result read after it is the worker's final one.
    tick.finished = Finished();
    tick.result = Result();
    tick.caption = CddbStatusCaption();
    tick.text = CddbStatusText();
    tick.failure = RemoteQueryFailure();
    tick.textChanged = tick.text != shownText_;
    if (tick.textChanged)
        shownText_ = tick.text;
    return tick;
}

void RemoteQueryTask::Cancel() {
    RemoteQueryCancelFlag().store(true, std::memory_order_release);
}

bool RemoteQueryTask::CancelRequested() const {
    return RemoteQueryCancelFlag().load(std::memory_order_acquire);
}

void RemoteQueryTask::Wait() {
    if (thread_.joinable())
        thread_.join();
}
