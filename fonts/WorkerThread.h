#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that does whatever work its owner hands it, one piece at a time, and is stopped
// and joined when it goes: declared after whatever its work touches, it goes first. The owner
// keeps its own queue, touched only in the functions given here, under this thread's lock.
class WorkerThread
{
public:
    using Work = std::function<void()>;
    // Called under the lock: the next piece of work, or none when there is nothing to do.
    using NextWork = std::function<Work()>;

    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread at the nice value `nice` (Linux gives each thread its own).
    void start(NextWork next, int nice = 0);
    // False when no thread could be made (the user's process limit).
    bool running() const { return m_thread.joinable(); }
    // Changes the owner's queue under the lock, then wakes the thread.
    void post(const std::function<void()>& change);

private:
    void run(int nice);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    NextWork m_next;
    bool m_stopping = false;
    std::thread m_thread;
};
