/*
 * Runs encoding jobs on a fixed set of threads that share two queues and three counters, all
 * guarded by one mutex. A job enters through RunReserved, Queue or QueueLast, which wake a thread;
 * ThreadProc takes it off and Run executes it unlocked. Every successful TryReserve must be
 * followed by RunReserved, since WaitIdle, and so the destructor, waits for reservations too.
 */
#include "EncoderPool.h"

#include <algorithm>

EncoderPool::EncoderPool(int threads) {
    threads = std::max(threads, 1);
    idle_ = threads;
    for (int t = 0; t < threads; ++t)
        threads_.emplace_back(&EncoderPool::ThreadProc, this);
}

EncoderPool::~EncoderPool() {
    WaitIdle();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool EncoderPool::TryReserve() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued jobs count against the idle threads: with 3 idle, 1 reserved and 2 jobs queued, 3 - 1
    // - 2 = 0 and the reservation is refused.
    if (idle_ - reserved_ - static_cast<int>(jobs_.size() + lastJobs_.size()) <= 0)
        return false;
    ++reserved_;
    return true;
}

void EncoderPool::RunReserved(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The reservation becomes a queued job under one lock, so WaitIdle can't see the pool as
        // idle in between.
        --reserved_;
        jobs_.push_front(std::move(job));
    }
    jobReady_.notify_one();
}

void EncoderPool::Queue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    jobReady_.notify_one();
}

void EncoderPool::QueueLast(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastJobs_.push_back(std::move(job));
    }
    jobReady_.notify_one();
}

bool EncoderPool::RunQueuedHere() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!HasJob())
        return false;
    Run(TakeJob(), lock);
    return true;
}

std::function<void()> EncoderPool::TakeJob() {
    std::deque<std::function<void()>>& queue = jobs_.empty() ? lastJobs_ : jobs_;
    std::function<void()> job = std::move(queue.front());
    queue.pop_front();
    return job;
}

void EncoderPool::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    jobDone_.wait(lock, [this] { return !HasJob() && running_ == 0 && reserved_ == 0; });
}

void EncoderPool::ThreadProc() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        jobReady_.wait(lock, [this] { return ending_ || HasJob(); });
        if (!HasJob())
            return;  // ending, nothing left
        --idle_;
        Run(TakeJob(), lock);
        ++idle_;
    }
}

void EncoderPool::Run(std::function<void()> job, std::unique_lock<std::mutex>& lock) {
    ++running_;
    lock.unlock();
    job();
    // Destroys what the job captured while the lock is free and before running_ falls, so WaitIdle
    // returns only after that.
    job = nullptr;
    lock.lock();
    --running_;
    jobDone_.notify_all();
}
