#include "DiscReadTask.h"

#include "CdRipLibrary.h"
#include "MyQuillowDoc.h"

DiscReadTask::DiscReadTask(CMyQuillowDoc& doc, QObject* parent) : QObject(parent), doc_(doc) {}

DiscReadTask::~DiscReadTask() {
    Join();
}

void DiscReadTask::Join() {
    if (worker_.joinable())
        worker_.join();
}

void DiscReadTask::Start() {
    Join();
    result_ = Result{};
    result_.plan = TitleLookupPlan::Current();
    running_ = true;
    worker_ = std::thread([this, generation = ++generation_] { Read(generation); });
}

void DiscReadTask::Wait() {
    if (running_)
        Finish();
}

void DiscReadTask::Finish() {
    Join();
    running_ = false;
    emit finished();
}

// Worker thread.
void DiscReadTask::Read(int generation) {
    CdRipLibrary& cd = doc_.Library();
    int ready = cd.IsUnitReady();
    for (int retry = 0; ready != 1 && retry < kUnitReadyRetries; ++retry)
        ready = cd.IsUnitReady();
    result_.ready = cd.IsUnitReady() == 1 && doc_.LibraryStarted();
    if (result_.ready) {
        result_.disc = std::make_unique<DiscInfo>();
        result_.status = doc_.ReadOffline(*result_.disc, result_.plan, result_.onlineFrom);
    }
    // Queued to the UI thread; dropped when this object is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == generation_ && running_)
                Finish();
        },
        Qt::QueuedConnection);
}

DiscReadTask::Result DiscReadTask::Take() {
    Join();
    return std::move(result_);
}
