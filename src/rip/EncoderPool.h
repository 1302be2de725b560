// The encoders of a rip that encodes several tracks at once: a fixed number of threads that run
// encoding jobs. The reader reserves a free one for the track it streams (TryReserve) and hands
// it the track's finishing job later; tracks that found every encoder busy wait in a queue, in
// the order they were read, for the next one that becomes free. Short jobs that may wait
// (QueueLast) run once no track waits: they fill the threads that would otherwise idle while the
// last tracks encode.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class EncoderPool {
public:
    explicit EncoderPool(int threads);
    // Runs every job that is queued, then ends the threads.
    ~EncoderPool();
    EncoderPool(const EncoderPool&) = delete;
    EncoderPool& operator=(const EncoderPool&) = delete;

    // Keeps a free thread for RunReserved; false when every thread is busy, reserved or owed to
    // a queued job.
    bool TryReserve();
    // Runs `job` on the thread TryReserve kept, before any queued job.
    void RunReserved(std::function<void()> job);
    // Runs `job` on the next thread that is free.
    void Queue(std::function<void()> job);
    // Runs `job` on a free thread once no job of Queue waits.
    void QueueLast(std::function<void()> job);
    // Runs the next queued job on the calling thread; false when none is waiting.
    bool RunQueuedHere();
    // Waits until every job handed over so far has run.
    void WaitIdle();

private:
    void ThreadProc();
    bool HasJob() const { return !jobs_.empty() || !lastJobs_.empty(); }
    // The next job to run, taken off its queue; the lock is held. HasJob() must be true.
    std::function<void()> TakeJob();
    // Runs `job`, which was taken off the queue under `lock`, with the lock released.
    void Run(std::function<void()> job, std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable jobDone_;
    std::deque<std::function<void()>> jobs_;
    std::deque<std::function<void()>> lastJobs_;
    int idle_ = 0;      // threads waiting for a job
    int reserved_ = 0;  // idle threads kept for RunReserved
    int running_ = 0;   // jobs being run
    bool ending_ = false;
    std::vector<std::thread> threads_;
};
