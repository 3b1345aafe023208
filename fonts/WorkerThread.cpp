/*
 * Runs an owner's work on one background thread: run() takes each piece under the lock and does it
 * unlocked, so that post() need not wait for it.
 */
#include "WorkerThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <utility>

WorkerThread::~WorkerThread()
{
    if (m_thread.joinable()) {
        // Set under the lock, so the flag cannot change between the thread's test and its sleep,
        // when the wake would be lost.
        post([this] { m_stopping = true; });
        m_thread.join();
    }
}

void WorkerThread::start(NextWork next, int nice)
{
    m_next = std::move(next);
    try {
        m_thread = std::thread([this, nice] { run(nice); });
    } catch (const std::system_error&) {
        // Left not running: the owner does the work itself, or does without.
    }
}

void WorkerThread::post(const std::function<void()>& change)
{
    {
        const std::lock_guard lock(m_mutex);
        change();
    }
    m_wake.notify_one();
}

void WorkerThread::run(int nice)
{
    if (nice != 0) {
        setpriority(PRIO_PROCESS, id_t(gettid()), nice);
    }
    for (;;) {
        Work work;
        {
            std::unique_lock lock(m_mutex);
            // Stopping is tested first: work still queued is dropped.
            m_wake.wait(lock, [&] { return m_stopping || (work = m_next()) != nullptr; });
            if (m_stopping) {
                return;
            }
        }
        work();
    }
}
