/*
 * Keeps one process-wide list of pool threads, under poolLock, with the receivers and load each
 * serves. acquire() picks the least loaded thread or starts one, and release() takes the load
 * back. shutdown() runs once the application object goes: it empties the list, stops every thread,
 * then waits for and deletes each.
 */
#include "ReceiverPool.h"

#include "ReceiverPoolThread.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace
{
struct Served {
    ReceiverPoolThread *thread;
    int receivers;
    int load;
};

// A standard mutex (not QMutex): the thread checker understands it.
std::mutex poolLock;
QVector<Served> pool;
bool shutdownRegistered = false;
} // namespace

int ReceiverPool::maxThreads()
{
    return std::max(2, QThread::idealThreadCount());
}

ReceiverPoolThread *ReceiverPool::acquire(int load)
{
    std::lock_guard<std::mutex> locker(poolLock);
    // shutdown() clears the flag, so an acquire after it registers the routine again.
    if (!shutdownRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(&ReceiverPool::shutdown);
        shutdownRegistered = true;
    }
    load = std::max(1, load);
    auto least = std::min_element(pool.begin(), pool.end(),
                                  [](const Served &a, const Served &b) { return a.load < b.load; });
    // A thread starts when the pool is empty, or when the least loaded thread already carries
    // load, this one would take it past LoadPerThread and the bound is not reached. Example: a
    // least load of 28 plus a mosaic of 8 gives 36 > 32, so a new thread starts; at the bound the
    // mosaic still goes to the one at 28.
    if (least == pool.end() ||
        (least->load > 0 && least->load + load > LoadPerThread && pool.size() < maxThreads())) {
        auto *thread = new ReceiverPoolThread(pool.size() + 1);
        thread->start();
        pool.append(Served{thread, 0, 0});
        least = pool.end() - 1;
    }
    ++least->receivers;
    least->load += load;
    return least->thread;
}

void ReceiverPool::release(ReceiverPoolThread *thread, int load)
{
    std::lock_guard<std::mutex> locker(poolLock);
    for (Served &s : pool) {
        if (s.thread == thread && s.receivers > 0) {
            --s.receivers;
            // As in acquire, a load counts as at least 1; the total never falls below 0, and a
            // thread with no receivers left is not changed.
            s.load = std::max(0, s.load - std::max(1, load));
        }
    }
}

QVector<int> ReceiverPool::loads()
{
    std::lock_guard<std::mutex> locker(poolLock);
    QVector<int> list;
    for (const Served &s : qAsConst(pool))
        list.append(s.load);
    return list;
}

int ReceiverPool::threadCount()
{
    std::lock_guard<std::mutex> locker(poolLock);
    return pool.size();
}

int ReceiverPool::receiverCount()
{
    std::lock_guard<std::mutex> locker(poolLock);
    int n = 0;
    for (const Served &s : qAsConst(pool))
        n += s.receivers;
    return n;
}

QVector<ReceiverPoolThread *> ReceiverPool::threads()
{
    std::lock_guard<std::mutex> locker(poolLock);
    QVector<ReceiverPoolThread *> list;
    for (const Served &s : qAsConst(pool))
        list.append(s.thread);
    return list;
}

void ReceiverPool::shutdown()
{
    // Every receiver is closed by now (the core object stops them before the
    // application object goes); the threads only wait for commands.
    QVector<Served> ending;
    {
        std::lock_guard<std::mutex> locker(poolLock);
        ending.swap(pool);
        shutdownRegistered = false;
    }
    // Every thread is told to stop before any is waited for, so they end together.
    for (const Served &s : qAsConst(ending))
        s.thread->stop();
    for (const Served &s : qAsConst(ending)) {
        s.thread->wait();
        delete s.thread;
    }
}
