// The media teardown worker: a FIFO of jobs and the tickets of those that ran.
#include "MediaTeardownQueue.h"

MediaTeardownQueue::~MediaTeardownQueue()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock so the worker's wait predicate sees it; Run still runs every queued
        // job before it returns.
        bEnd = true;
    }
    wake.notify_one();
    if (worker.joinable())
        worker.join();
}

MediaTeardownQueue::TTicket MediaTeardownQueue::Post(std::function<void()> job)
{
    TTicket nTicket = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!worker.joinable())
            worker = std::thread([this] { Run(); });
        vJobs.push_back(std::move(job));
        // Tickets rise from 1 in posting order and jobs run in that order, so nDone >= ticket
        // means this job and all before it have run.
        nTicket = ++nPosted;
    }
    wake.notify_one();
    return nTicket;
}

bool MediaTeardownQueue::IsDone(TTicket nTicket) const
{
    std::lock_guard<std::mutex> guard(lock);
    return nDone >= nTicket;
}

void MediaTeardownQueue::WaitFor(TTicket nTicket)
{
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [&] { return nDone >= nTicket; });
}

bool MediaTeardownQueue::IsBusy() const
{
    std::lock_guard<std::mutex> guard(lock);
    return nDone < nPosted;
}

void MediaTeardownQueue::WaitForAll()
{
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [&] { return nDone >= nPosted; });
}

void MediaTeardownQueue::Run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [&] { return bEnd || !vJobs.empty(); });
        if (vJobs.empty())
            return;  // the end, with nothing left to run
        std::function<void()> job = std::move(vJobs.front());
        vJobs.pop_front();
        // Unlocked while the job runs, so Post, IsDone and IsBusy are not held up by a slow
        // teardown.
        guard.unlock();
        job();
        guard.lock();
        ++nDone;
        // notify_all: several waiters may each wait for a different ticket.
        finished.notify_all();
    }
}
