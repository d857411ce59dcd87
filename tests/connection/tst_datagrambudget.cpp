// The bounded read of a receiving slot, on a socket of a private network
// namespace: a queue longer than the budget is read over several wake-ups,
// in order, and the socket still hears the datagrams that come after it.
#include "DatagramBudget.h"
#include "NetnsGuard.h"

#include <QUdpSocket>
#include <QtTest>

#include <algorithm>

class TstDatagramBudget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void queueIsReadOverSeveralWakeUps_data();
    void queueIsReadOverSeveralWakeUps();
};

void TstDatagramBudget::initTestCase()
{
    NetnsGuard::require();
}

void TstDatagramBudget::queueIsReadOverSeveralWakeUps_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("budget");
    QTest::newRow("one") << 1 << DatagramBudget::perWake;
    QTest::newRow("exactly the budget") << DatagramBudget::perWake << DatagramBudget::perWake;
    QTest::newRow("one over the budget") << DatagramBudget::perWake + 1 << DatagramBudget::perWake;
    QTest::newRow("three budgets and a bit") << 3 * DatagramBudget::perWake + 5 << DatagramBudget::perWake;
    QTest::newRow("budget of one") << 20 << 1;
}

void TstDatagramBudget::queueIsReadOverSeveralWakeUps()
{
    QFETCH(int, queued);
    QFETCH(int, budget);
    QUdpSocket rx;
    QUdpSocket tx;
    QVERIFY(rx.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QVERIFY(tx.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QList<int> wakeUps;
    QList<QByteArray> got;
    connect(&rx, &QUdpSocket::readyRead, this, [&] {
        wakeUps << DatagramBudget::read(
            &rx, -1, [&](const QNetworkDatagram &d) { got << d.data(); }, budget);
    });
    // The whole queue is in the socket before its first readyRead.
    QList<QByteArray> sent;
    for (int i = 0; i < queued; ++i) {
        sent << QByteArray::number(i);
        QCOMPARE(tx.writeDatagram(sent.last(), rx.localAddress(), rx.localPort()),
                 qint64(sent.last().size()));
    }
    QTRY_COMPARE(got.size(), queued);
    QCOMPARE(got, sent);
    QVERIFY(*std::max_element(wakeUps.cbegin(), wakeUps.cend()) <= budget);
    QVERIFY(wakeUps.size() >= (queued + budget - 1) / budget);

    // Regression: a read queued by the slot itself emptied the queue while
    // the socket's notification of the same round was still due; that
    // readyRead found nothing, and the socket never read again.
    for (int i = 0; i < 3; ++i) {
        sent << "later " + QByteArray::number(i);
        QCOMPARE(tx.writeDatagram(sent.last(), rx.localAddress(), rx.localPort()),
                 qint64(sent.last().size()));
        QTRY_COMPARE(got.size(), sent.size());
    }
    QCOMPARE(got, sent);
}

QTEST_GUILESS_MAIN(TstDatagramBudget)
#include "tst_datagrambudget.moc"
