// Reads the disc of the active drive on a thread of its own, so that the window keeps painting:
// waits for the drive to become ready, reads the TOC and runs the offline part of the title
// lookup (local store, Cdplayer.ini) into a new DiscInfo. The servers, which show dialogs, are
// left to the UI thread (DiscInfo::LookUpOnline from `onlineFrom`).
//
// Start and Take run on the UI thread; `finished` is delivered there. While a read runs, nothing
// else may use the CD library and nobody may write the settings (the window disables those
// commands). Destroying the task waits for a running read to end.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "DiscInfo.h"

class CMyQuillowDoc;

class DiscReadTask : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ready = false;   // the drive reported a disc
        int status = -1;      // as CMyQuillowDoc::ReadOffline; -1 when nothing was read
        int onlineFrom = -1;  // where LookUpOnline goes on; -1 nowhere
        TitleLookupPlan plan;
        std::unique_ptr<DiscInfo> disc;
    };

    DiscReadTask(CMyQuillowDoc& doc, QObject* parent);
    ~DiscReadTask() override;

    // Starts a read with the settings and hooks of this moment. Not while Running().
    void Start();
    bool Running() const { return running_.load(); }
    // Blocks until a running read has ended and delivers its `finished` now (for commands that
    // need the library, run while the read goes on).
    void Wait();
    // The result of the read that ended; once per `finished`.
    Result Take();

    // IsUnitReady is asked once, up to this many more times while it says no, then once more.
    static constexpr int kUnitReadyRetries = 50;

signals:
    void finished();

private:
    void Read(int generation);
    void Join();
    void Finish();

    CMyQuillowDoc& doc_;
    Result result_;  // written by the worker, read after it has ended
    std::thread worker_;
    std::atomic<bool> running_{false};
    int generation_ = 0;  // UI thread: tells a read's late delivery from the current one
};
