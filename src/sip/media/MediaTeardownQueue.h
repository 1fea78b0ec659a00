// Ends media objects (a call's stream, taken off the calls' ticker, with its
// sound cards and RTP session) on one worker thread, one job at a time in the
// order posted, so hanging up does not hold the UI thread. The UI thread
// waits for what is queued before it touches media state the jobs share (a
// card's reference count, the factory's event queue).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MediaTeardownQueue
{
public:
    using TTicket = std::uint64_t;  // 0 is never issued

    MediaTeardownQueue() = default;
    // Runs what is still queued, then ends the worker.
    ~MediaTeardownQueue();
    MediaTeardownQueue(const MediaTeardownQueue &) = delete;
    MediaTeardownQueue &operator=(const MediaTeardownQueue &) = delete;

    // Queues a job; the ticket tells when it has run.
    TTicket Post(std::function<void()> job);
    bool IsDone(TTicket nTicket) const;
    void WaitFor(TTicket nTicket);
    // True while a posted job has not finished.
    bool IsBusy() const;
    void WaitForAll();

private:
    mutable std::mutex lock;
    std::condition_variable wake;      // a job was posted, or the end
    std::condition_variable finished;  // a job has run
    std::deque<std::function<void()>> vJobs;
    TTicket nPosted = 0;
    TTicket nDone = 0;
    bool bEnd = false;
    std::thread worker;  // started with the first job

    void Run();
};
