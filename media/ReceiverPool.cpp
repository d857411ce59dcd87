#include "ReceiverPool.h"

#include "ReceiverPoolThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <algorithm>

namespace
{
struct Served {
    ReceiverPoolThread *thread;
    int receivers;
};

QMutex poolLock;
QVector<Served> pool;
bool shutdownRegistered = false;
} // namespace

int ReceiverPool::maxThreads()
{
    return std::max(2, QThread::idealThreadCount());
}

ReceiverPoolThread *ReceiverPool::acquire()
{
    QMutexLocker locker(&poolLock);
    if (!shutdownRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(&ReceiverPool::shutdown);
        shutdownRegistered = true;
    }
    auto least = std::min_element(pool.begin(), pool.end(),
                                  [](const Served &a, const Served &b) { return a.receivers < b.receivers; });
    if (least == pool.end() || (least->receivers > 0 && pool.size() < maxThreads())) {
        auto *thread = new ReceiverPoolThread(pool.size() + 1);
        thread->start();
        pool.append(Served{thread, 0});
        least = pool.end() - 1;
    }
    ++least->receivers;
    return least->thread;
}

void ReceiverPool::release(ReceiverPoolThread *thread)
{
    QMutexLocker locker(&poolLock);
    for (Served &s : pool) {
        if (s.thread == thread && s.receivers > 0)
            --s.receivers;
    }
}

int ReceiverPool::threadCount()
{
    QMutexLocker locker(&poolLock);
    return pool.size();
}

int ReceiverPool::receiverCount()
{
    QMutexLocker locker(&poolLock);
    int n = 0;
    for (const Served &s : qAsConst(pool))
        n += s.receivers;
    return n;
}

QVector<ReceiverPoolThread *> ReceiverPool::threads()
{
    QMutexLocker locker(&poolLock);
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
        QMutexLocker locker(&poolLock);
        ending.swap(pool);
        shutdownRegistered = false;
    }
    for (const Served &s : qAsConst(ending))
        s.thread->stop();
    for (const Served &s : qAsConst(ending)) {
        s.thread->wait();
        delete s.thread;
    }
}
