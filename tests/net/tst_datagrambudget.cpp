// The bounded read of a receiving slot on a real socket pair on the loopback
// address, inside a private network namespace: every datagram of repeated
// bursts is read, the event loop runs between batches, and a handler that
// aborts or deletes the socket ends the batch.
#include "DatagramBudget.h"
#include "NetnsGuard.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

namespace
{
const QHostAddress loopback(QHostAddress::LocalHost);
} // namespace

class TstDatagramBudget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void burstsAreAllRead_data();
    void burstsAreAllRead();
    void handlerEndsTheBatch_data();
    void handlerEndsTheBatch();
    void workBudgetEndsTheBatch_data();
    void workBudgetEndsTheBatch();
};

void TstDatagramBudget::initTestCase()
{
    NetnsGuard::require();
}

void TstDatagramBudget::burstsAreAllRead_data()
{
    QTest::addColumn<int>("burst");
    QTest::newRow("one") << 1;
    QTest::newRow("one batch") << DatagramBudget::perWake;
    QTest::newRow("one more than a batch") << DatagramBudget::perWake + 1;
    QTest::newRow("three batches and some") << 3 * DatagramBudget::perWake + 7;
}

void TstDatagramBudget::burstsAreAllRead()
{
    // Bursts that are waiting whole before the receiver runs, one after the
    // other: a burst that needs several wake-ups must not leave the socket
    // deaf to the next one.
    QFETCH(int, burst);
    QUdpSocket receiver;
    QVERIFY(receiver.bind(loopback, 0));
    QUdpSocket sender;
    QVERIFY(sender.bind(loopback, 0));
    QList<QByteArray> got;
    connect(&receiver, &QUdpSocket::readyRead, this, [&] {
        DatagramBudget::read(&receiver, 64, [&](const QNetworkDatagram &d) { got << d.data(); });
    });
    int ticks = 0;
    int ticksWithin = 0; // timer ticks that came while a burst was half read
    QTimer tick;
    tick.setInterval(0);
    QList<QByteArray> sent;
    connect(&tick, &QTimer::timeout, this, [&] {
        ++ticks;
        if (got.size() % burst != 0)
            ++ticksWithin;
    });
    tick.start();
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < burst; ++i) {
            const QByteArray text = QByteArray::number(round) + ':' + QByteArray::number(i);
            QCOMPARE(sender.writeDatagram(text, loopback, receiver.localPort()), qint64(text.size()));
            sent << text;
        }
        QTRY_COMPARE(got.size(), sent.size());
    }
    QCOMPARE(got, sent);
    QVERIFY(ticks > 0);
    if (burst > DatagramBudget::perWake)
        QVERIFY2(ticksWithin > 0, "the event loop did not run between the batches of a burst");
}

void TstDatagramBudget::handlerEndsTheBatch_data()
{
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("socket aborted") << false;
    QTest::newRow("socket deleted") << true;
}

void TstDatagramBudget::handlerEndsTheBatch()
{
    QFETCH(bool, deleteIt);
    auto *receiver = new QUdpSocket(this);
    QVERIFY(receiver->bind(loopback, 0));
    QUdpSocket sender;
    QVERIFY(sender.bind(loopback, 0));
    for (int i = 0; i < 5; ++i)
        sender.writeDatagram(QByteArray::number(i), loopback, receiver->localPort());
    QTRY_VERIFY(receiver->hasPendingDatagrams());
    int handled = 0;
    const int read = DatagramBudget::read(receiver, 64, [&](const QNetworkDatagram &) {
        ++handled;
        if (deleteIt)
            delete receiver;
        else
            receiver->abort();
    });
    QCOMPARE(read, 1);
    QCOMPARE(handled, 1);
    if (!deleteIt)
        delete receiver;
}

void TstDatagramBudget::workBudgetEndsTheBatch_data()
{
    QTest::addColumn<QVector<qint64>>("costs");
    QTest::addColumn<qint64>("workBudget");
    QTest::addColumn<int>("handled");
    // Reading stops once the datagrams read have cost the budget together;
    // the one that reaches it is still handled.
    QTest::newRow("three of 100 reach 250") << QVector<qint64>(10, 100) << qint64(250) << 3;
    QTest::newRow("one large datagram") << QVector<qint64>{70000, 10, 10} << qint64(65536) << 1;
    QTest::newRow("exactly the budget") << QVector<qint64>(10, 50) << qint64(100) << 2;
    // What is dropped unread costs nothing: the count bound alone holds.
    QTest::newRow("dropped unread") << QVector<qint64>(10, 0) << qint64(1) << 10;
    QTest::newRow("count bound first")
        << QVector<qint64>(DatagramBudget::perWake + 5, 1) << qint64(1000000) << DatagramBudget::perWake;
}

// Planted fault caught: a read that ignored its work budget passed every
// test (a flood of large datagrams on the host socket was all parsed in one
// wake-up of the GUI thread).
void TstDatagramBudget::workBudgetEndsTheBatch()
{
    QFETCH(QVector<qint64>, costs);
    QFETCH(qint64, workBudget);
    QFETCH(int, handled);
    QUdpSocket receiver;
    QVERIFY(receiver.bind(loopback, 0));
    QUdpSocket sender;
    QVERIFY(sender.bind(loopback, 0));
    for (int i = 0; i < costs.size(); ++i) {
        const QByteArray index = QByteArray::number(i);
        QCOMPARE(sender.writeDatagram(index, loopback, receiver.localPort()), qint64(index.size()));
    }
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    int seen = 0;
    const int read = DatagramBudget::readWeighed(
        &receiver, 64,
        [&](const QNetworkDatagram &d) {
            ++seen;
            return costs.value(d.data().toInt());
        },
        DatagramBudget::perWake, workBudget);
    QCOMPARE(read, handled);
    QCOMPARE(seen, handled);
}

QTEST_GUILESS_MAIN(TstDatagramBudget)
#include "tst_datagrambudget.moc"
