#include "ReceiverPool.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace
{
struct Served {
    QThread *thread;
    int receivers;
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

QThread *ReceiverPool::acquire()
{
    std::lock_guard<std::mutex> locker(poolLock);
    if (!shutdownRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(&ReceiverPool::shutdown);
        shutdownRegistered = true;
    }
    auto least = std::min_element(pool.begin(), pool.end(),
                                  [](const Served &a, const Served &b) { return a.receivers < b.receivers; });
    if (least == pool.end() || (least->receivers > 0 && pool.size() < maxThreads())) {
        auto *thread = new QThread();
        thread->setObjectName(QStringLiteral("receiver %1").arg(pool.size() + 1));
        thread->start();
        pool.append(Served{thread, 0});
        least = pool.end() - 1;
    }
    ++least->receivers;
    return least->thread;
}

void ReceiverPool::release(QThread *thread)
{
    std::lock_guard<std::mutex> locker(poolLock);
    for (Served &s : pool) {
        if (s.thread == thread && s.receivers > 0)
            --s.receivers;
    }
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

QVector<QThread *> ReceiverPool::threads()
{
    std::lock_guard<std::mutex> locker(poolLock);
    QVector<QThread *> list;
    for (const Served &s : qAsConst(pool))
        list.append(s.thread);
    return list;
}

void ReceiverPool::shutdown()
{
    // Every receiver is closed by now (the core object stops them before the
    // application object goes); the threads only run empty event loops.
    QVector<Served> ending;
    {
        std::lock_guard<std::mutex> locker(poolLock);
        ending.swap(pool);
        shutdownRegistered = false;
    }
    for (const Served &s : qAsConst(ending))
        s.thread->quit();
    for (const Served &s : qAsConst(ending)) {
        s.thread->wait();
        delete s.thread;
    }
}
