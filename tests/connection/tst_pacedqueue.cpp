#include "PacedQueue.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class tst_PacedQueue : public QObject
{
    Q_OBJECT
private slots:
    void idleQueueRunsAtOnce();
    void keepsOrderAndSpacing();
    void gapCountsFromTheEndOfASlowAction();
    void eventLoopRunsBetweenActions();
    void actionQueuedFromAnActionRunsAfterIt();
    void clearDropsWaitingActions();
};

void tst_PacedQueue::idleQueueRunsAtOnce()
{
    PacedQueue queue;
    QSignalSpy drained(&queue, &PacedQueue::drained);
    int ran = 0;
    queue.enqueue(0, [&] { ++ran; });
    QCOMPARE(ran, 1);
    QVERIFY(queue.idle());
    QCOMPARE(drained.count(), 1);
}

void tst_PacedQueue::keepsOrderAndSpacing()
{
    PacedQueue queue;
    QSignalSpy drained(&queue, &PacedQueue::drained);
    QElapsedTimer clock;
    clock.start();
    QList<QPair<int, qint64>> runs;
    auto record = [&](int id) { return [&, id] { runs.append({id, clock.elapsed()}); }; };
    queue.enqueue(0, record(1));
    queue.enqueue(60, record(2));
    queue.enqueue(0, record(3));
    queue.enqueue(30, record(4));
    QCOMPARE(queue.pending(), 3);
    QVERIFY(drained.wait(5000));
    QCOMPARE(runs.size(), 4);
    for (int i = 0; i < runs.size(); ++i)
        QCOMPARE(runs.at(i).first, i + 1);
    QVERIFY2(runs.at(1).second - runs.at(0).second >= 60, "second action ran early");
    QVERIFY(runs.at(2).second >= runs.at(1).second);
    QVERIFY2(runs.at(3).second - runs.at(2).second >= 30, "fourth action ran early");
}

void tst_PacedQueue::gapCountsFromTheEndOfASlowAction()
{
    // An action that sends late in its run (a slow copy, the thread taken
    // away from it) must still leave the whole gap before the next one.
    PacedQueue queue;
    QSignalSpy drained(&queue, &PacedQueue::drained);
    QElapsedTimer clock;
    clock.start();
    qint64 firstSent = 0;
    qint64 secondSent = 0;
    queue.enqueue(0, [&] {
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 30 * 1000 * 1000) {
        }
        firstSent = clock.nsecsElapsed();
    });
    queue.enqueue(20, [&] { secondSent = clock.nsecsElapsed(); });
    // Drained once after the first action, again after the second.
    QTRY_COMPARE(drained.count(), 2);
    QVERIFY2(secondSent - firstSent >= 20 * 1000 * 1000, qPrintable(QString::number(secondSent - firstSent)));
}

void tst_PacedQueue::eventLoopRunsBetweenActions()
{
    PacedQueue queue;
    QSignalSpy drained(&queue, &PacedQueue::drained);
    QStringList order;
    queue.enqueue(0, [&] { order << QStringLiteral("press"); });
    queue.enqueue(100, [&] { order << QStringLiteral("release"); });
    // Posted after the queue was filled; it must be handled during the wait.
    QTimer::singleShot(10, [&] { order << QStringLiteral("event"); });
    QVERIFY(drained.wait(5000));
    QCOMPARE(order,
             (QStringList{QStringLiteral("press"), QStringLiteral("event"), QStringLiteral("release")}));
}

void tst_PacedQueue::actionQueuedFromAnActionRunsAfterIt()
{
    PacedQueue queue;
    QSignalSpy drained(&queue, &PacedQueue::drained);
    QList<int> order;
    queue.enqueue(0, [&] {
        order << 1;
        queue.enqueue(0, [&] { order << 3; });
        order << 2;
    });
    QTRY_VERIFY(queue.idle());
    QCOMPARE(order, (QList<int>{1, 2, 3}));
    QCOMPARE(drained.count(), 1);
}

void tst_PacedQueue::clearDropsWaitingActions()
{
    PacedQueue queue;
    int ran = 0;
    queue.enqueue(0, [&] { ++ran; });
    queue.enqueue(50, [&] { ++ran; });
    queue.enqueue(50, [&] { ++ran; });
    queue.clear();
    QVERIFY(queue.idle());
    // A later action runs after anything still queued would have: the
    // dropped ones never run, and the queue keeps working after a clear.
    bool later = false;
    queue.enqueue(120, [&] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(ran, 1);
}

QTEST_GUILESS_MAIN(tst_PacedQueue)
#include "tst_pacedqueue.moc"
