#include "ReceiverPool.h"
#include "ReceiverPoolThread.h"

#include <QtTest>

#include <vector>

// How the pool places receivers on its threads; no socket is opened.
class TstReceiverPool : public QObject
{
    Q_OBJECT
private slots:
    void fillsOneThreadBeforeTheNext();
    void largeProjectsSpreadOverTheBound();
};

void TstReceiverPool::fillsOneThreadBeforeTheNext()
{
    // The pool is empty at the start of the test binary.
    QCOMPARE(ReceiverPool::threadCount(), 0);
    std::vector<ReceiverPoolThread *> taken;
    for (int k = 0; k < ReceiverPool::LoadPerThread; ++k)
        taken.push_back(ReceiverPool::acquire());
    QCOMPARE(ReceiverPool::threadCount(), 1);
    for (ReceiverPoolThread *t : taken)
        QCOMPARE(t, taken.front());

    // One more than a thread takes starts the second, which gets the next.
    taken.push_back(ReceiverPool::acquire());
    QCOMPARE(ReceiverPool::threadCount(), 2);
    QVERIFY(taken.back() != taken.front());
    QCOMPARE(ReceiverPool::loads(), (QVector<int>{ReceiverPool::LoadPerThread, 1}));

    // A receiver that ends frees its load; the next goes to the least
    // loaded thread, and no thread starts while one has room.
    ReceiverPool::release(taken.front());
    taken.front() = ReceiverPool::acquire();
    QCOMPARE(ReceiverPool::threadCount(), 2);
    QCOMPARE(ReceiverPool::loads(), (QVector<int>{ReceiverPool::LoadPerThread - 1, 2}));
    for (ReceiverPoolThread *t : taken)
        ReceiverPool::release(t);
    QCOMPARE(ReceiverPool::receiverCount(), 0);
    QCOMPARE(ReceiverPool::loads(), (QVector<int>{0, 0}));
}

void TstReceiverPool::largeProjectsSpreadOverTheBound()
{
    const int n = ReceiverPool::maxThreads() * ReceiverPool::LoadPerThread * 3;
    std::vector<ReceiverPoolThread *> taken;
    for (int k = 0; k < n; ++k)
        taken.push_back(ReceiverPool::acquire());
    QCOMPARE(ReceiverPool::threadCount(), ReceiverPool::maxThreads());
    QCOMPARE(ReceiverPool::receiverCount(), n);
    // Evenly: the least loaded thread takes each next receiver.
    const QVector<int> loads = ReceiverPool::loads();
    for (int load : loads)
        QCOMPARE(load, n / ReceiverPool::maxThreads());
    for (ReceiverPoolThread *t : taken)
        ReceiverPool::release(t);
    QCOMPARE(ReceiverPool::receiverCount(), 0);
}

QTEST_MAIN(TstReceiverPool)
#include "tst_receiverpool.moc"
