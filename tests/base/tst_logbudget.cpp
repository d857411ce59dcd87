// The log budget of a socket on a clock of the test's own: what a quiet
// socket may write at once, the steady rate after it, the share that the
// socket's own peers keep, and the counts of what was left out.
#include "LogBudget.h"
#include "ScopedLogCapture.h"

#include <QtTest>

class TstLogBudget : public QObject
{
    Q_OBJECT
private slots:
    void refillStopsAtTheBurst();
    void namedSendersAreBounded();
    void ownPeersKeepTheirShare_data();
    void ownPeersKeepTheirShare();
};

namespace
{
const QString Node = QStringLiteral("192.0.2.2");
const QString Peer = QStringLiteral("192.0.2.66");

// What a budget lets through at once: lines of `cost` until one is left out.
qint64 spendAll(LogBudget &budget, const QString &sender, qint64 cost)
{
    qint64 spent = 0;
    while (budget.allow(sender, cost))
        spent += cost;
    return spent;
}
} // namespace

// Planted fault caught: a refill not capped at the burst let a socket quiet
// for an hour write an hour's worth of lines at once.
void TstLogBudget::refillStopsAtTheBurst()
{
    qint64 now = 0;
    const LogBudget::Limits limits;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    LogBudget budget(1, "test", limits, [&now] { return now; });
    QCOMPARE(spendAll(budget, Peer, 100), limits.burstBytes / 100 * 100);
    // One second refills one second's worth.
    now += 1000;
    QCOMPARE(spendAll(budget, Peer, 1), limits.bytesPerSecond + limits.burstBytes % 100);
    // An hour of quiet refills no more than the burst.
    now += 3600 * 1000;
    QCOMPARE(spendAll(budget, Peer, 100), limits.burstBytes / 100 * 100);
    now += 3600 * 1000;
    QCOMPARE(spendAll(budget, Peer, 1), limits.burstBytes);
}

// Planted fault caught: a table of named senders without a bound grew by
// every forged address, and each had a line of its own in the report.
void TstLogBudget::namedSendersAreBounded()
{
    qint64 now = 0;
    const LogBudget::Limits limits;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    LogBudget budget(1, "test", limits, [&now] { return now; });
    const int senders = 5000;
    for (int i = 0; i < senders; ++i) {
        const QString sender = QStringLiteral("198.51.%1.%2").arg(i / 250).arg(i % 250);
        budget.dropped(sender, "too long");
        budget.allow(sender, limits.burstBytes + 1);
    }
    QVERIFY2(budget.namedSenders() <= limits.namedSenders,
             qPrintable(QString::number(budget.namedSenders())));
    QCOMPARE(budget.datagramsDropped(), quint64(senders));
    const int before = log.count();
    budget.report();
    // A line per named sender and one for all the others.
    QCOMPARE(log.count() - before, limits.namedSenders + 1);
    QCOMPARE(log.with(QStringLiteral("other senders:")).size(), 1);
    QCOMPARE(budget.namedSenders(), 0);
}

void TstLogBudget::ownPeersKeepTheirShare_data()
{
    QTest::addColumn<int>("peerPerSecond");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("nodeEveryMsecs");
    QTest::addColumn<int>("nodeReplyBytes");
    // Another sender's replies at an ordinary rate, the node's own now and
    // then (a window list of a few windows).
    QTest::newRow("a peer's window lists at 4 a second for 120 s") << 4 << 120 << 1000 << 300;
    QTest::newRow("a forged peer at 5 a second for 10 minutes") << 5 << 600 << 5000 << 200;
    QTest::newRow("a forged peer at 200 a second for 10 minutes") << 200 << 600 << 2000 << 400;
}

// Regression: the one bucket of the command port was spent by whoever sent
// most: a forged peer at 5 replies a second left 1 of the node's 120 replies
// of 10 minutes in the log. The node's lines keep a share of their own; the
// peer's are still bounded, and counted by sender.
void TstLogBudget::ownPeersKeepTheirShare()
{
    QFETCH(int, peerPerSecond);
    QFETCH(int, seconds);
    QFETCH(int, nodeEveryMsecs);
    QFETCH(int, nodeReplyBytes);
    qint64 now = 0;
    const LogBudget::Limits limits;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    LogBudget budget(1, "test", limits, [&now] { return now; });
    budget.setOwnPeers([](const QString &sender) { return sender == Node; });
    const qint64 peerCost = LogBudget::lineCost(14); // "{SetWindows;1}"
    const qint64 nodeCost = LogBudget::lineCost(nodeReplyBytes);
    int nodeLines = 0;
    int nodeLogged = 0;
    qint64 peerLogged = 0;
    qint64 peerLines = 0;
    const qint64 end = qint64(seconds) * 1000;
    const qint64 peerStep = 1000 / peerPerSecond;
    qint64 nextNode = nodeEveryMsecs;
    for (now = 0; now < end; now += peerStep) {
        ++peerLines;
        peerLogged += budget.allow(Peer, peerCost) ? 1 : 0;
        if (now >= nextNode) {
            nextNode += nodeEveryMsecs;
            ++nodeLines;
            nodeLogged += budget.allow(Node, nodeCost) ? 1 : 0;
        }
    }
    QCOMPARE(nodeLogged, nodeLines);
    // The peer's lines stay within the common bucket.
    const qint64 peerBound = (limits.burstBytes + limits.bytesPerSecond * seconds) / peerCost + 1;
    QVERIFY2(peerLogged <= peerBound, qPrintable(QStringLiteral("%1 of %2").arg(peerLogged).arg(peerBound)));
    // What was left out is the peer's, counted by its address in the
    // report of each interval.
    budget.report();
    qint64 counted = 0;
    const QRegularExpression leftOut(QStringLiteral(" (\\d+) lines not logged"));
    for (const QString &line : log.with(QStringLiteral("\"%1\"").arg(Peer)))
        counted += leftOut.match(line).captured(1).toLongLong();
    QCOMPARE(counted, peerLines - peerLogged);
    QVERIFY(log.with(QStringLiteral("\"%1\"").arg(Node)).isEmpty());
}

QTEST_GUILESS_MAIN(TstLogBudget)
#include "tst_logbudget.moc"
