#include "BatchTrail.h"
#include "DatagramBudget.h"
#include "FakeEncoder.h"
#include "MonitorThread.h"
#include "MulticastSocket.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"
#include "PreviewThread.h"
#include "ProcessStatus.h"
#include "jpg_data.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <mutex>
#include <sys/socket.h>

// The standby preview receiver on UDP port 40000 and the node monitor,
// inside the test's network namespace.
namespace
{
// The encoder's preview datagrams feed the standby receiver as well.
constexpr auto chunk = &FakeEncoder::chunk;

QByteArray frameOf(jpg_data *record)
{
    std::lock_guard<std::mutex> locker(*jpgMutex);
    return record->frame;
}

// A sender bound to one address of the namespace, to the receiver's port.
class Sender
{
public:
    explicit Sender(const QString &address) { socket.bind(QHostAddress(address), 0); }
    void send(const QByteArray &d)
    {
        QCOMPARE(socket.writeDatagram(d, QHostAddress(QStringLiteral("192.0.2.1")), PreviewThread::Port),
                 qint64(d.size()));
    }
    QUdpSocket socket;
};
} // namespace

class TstStandbyThreads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void framesPerSender();
    void monitorAsksForNodes();
    void monitorDropsAFloodInBatches();
};

void TstStandbyThreads::initTestCase()
{
    NetnsGuard::require();
}

void TstStandbyThreads::cleanup()
{
    PreviewStore::clear();
}

void TstStandbyThreads::framesPerSender()
{
    jpg_data *a = PreviewStore::append(QStringLiteral("192.0.2.1"));
    jpg_data *b = PreviewStore::append(QStringLiteral("127.0.0.1"));
    // A preview receiver's frame under way in the same record: the standby
    // receiver must leave it alone.
    a->buffer = "receiver's own";
    a->seq = 4;

    PreviewThread thread;
    thread.start();
    Sender fromA(QStringLiteral("192.0.2.1"));
    Sender fromB(QStringLiteral("127.0.0.1"));
    // The receiver is bound once a datagram to its port is not refused;
    // until then the first frame is sent again.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            fromA.send(chunk(1, 0, "ready"));
            return frameOf(a) == "ready";
        }(),
        5000);

    // Two senders interleaved: each frame is put together on its own.
    fromA.send(chunk(3, 0, "AAA"));
    fromB.send(chunk(2, 0, "bb"));
    fromA.send(chunk(3, 1, "BB"));
    fromB.send(chunk(2, 1, "cc"));
    fromA.send(chunk(3, 2, "C"));
    QTRY_COMPARE_WITH_TIMEOUT(frameOf(a), QByteArray("AAABBC"), 5000);
    QCOMPARE(frameOf(b), QByteArray("bbcc"));

    // A restart ends the thread and starts it again on a socket of its own,
    // which receives.
    const QList<ProcessStatus::UdpSocket> first = ProcessStatus::udpSockets(PreviewThread::Port);
    QCOMPARE(first.size(), 1);
    thread.restartThread();
    QVERIFY(thread.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<ProcessStatus::UdpSocket> now = ProcessStatus::udpSockets(PreviewThread::Port);
            return now.size() == 1 && now.at(0).inode != first.at(0).inode;
        }(),
        5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            fromA.send(chunk(1, 0, "again"));
            return frameOf(a) == "again";
        }(),
        5000);

    // Chunks 0 and 2: the assembly resets and the frame stays; a short
    // datagram in the middle of the next frame changes nothing.
    fromA.send(chunk(3, 0, "x"));
    fromA.send(chunk(3, 2, "z"));
    fromA.send(chunk(3, 0, "1"));
    fromA.send(QByteArray("\x03\0\0\0\x01", 5));
    fromA.send(chunk(3, 1, "2"));
    fromA.send(chunk(3, 2, "3"));
    QTRY_COMPARE_WITH_TIMEOUT(frameOf(a), QByteArray("123"), 5000);

    thread.quit();
    QVERIFY(thread.wait(5000));
    QCOMPARE(a->buffer, QByteArray("receiver's own"));
    QCOMPARE(a->seq, 4);
    QVERIFY(b->buffer.isEmpty());
    QCOMPARE(b->seq, -1);
}

void TstStandbyThreads::monitorAsksForNodes()
{
    QUdpSocket listener;
    QVERIFY(MulticastSocket::bindWildcard(&listener, 41234));
    QVERIFY(MulticastSocket::joinGroup(&listener, QHostAddress(QStringLiteral("224.168.1.1")),
                                       QStringLiteral("192.0.2.1")));
    MonitorThread monitor(nullptr);
    QSignalSpy ready(&listener, &QUdpSocket::readyRead);
    QVERIFY(QMetaObject::invokeMethod(&monitor, "timeOutSlot"));
    QVERIFY(ready.wait(5000));
    const QNetworkDatagram d = listener.receiveDatagram();
    QCOMPARE(d.data(), QByteArray("{GetNodes}"));
}

void TstStandbyThreads::monitorDropsAFloodInBatches()
{
    // Answers pile up in the monitor's socket before its thread runs again:
    // they are read in bounded batches, a zero timer fires between them, and
    // in the end every one is gone and the socket still reads.
    MonitorThread monitor(nullptr);
    // The first query binds the socket.
    QVERIFY(QMetaObject::invokeMethod(&monitor, "timeOutSlot"));
    auto *socket = monitor.findChild<QUdpSocket *>();
    QVERIFY(socket);
    QCOMPARE(socket->state(), QAbstractSocket::BoundState);

    // Each answer carries its number, so a look at the next one waiting
    // (without taking it) tells how many were read before it.
    const int flood = 3 * DatagramBudget::perWake + 10;
    auto readSoFar = [&] {
        char text[16] = {};
        const ssize_t n =
            ::recv(int(socket->socketDescriptor()), text, sizeof(text) - 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 ? QByteArray(text, int(n)).toInt() : flood;
    };
    QList<int> seen; // how many were read at each timer tick
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, this, [&] { seen << readSoFar(); });

    QUdpSocket node;
    QVERIFY(node.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    const QHostAddress to(QStringLiteral("192.0.2.1"));
    for (int i = 0; i < flood; ++i) {
        const QByteArray answer = QByteArray::number(i);
        QCOMPARE(node.writeDatagram(answer, to, socket->localPort()), qint64(answer.size()));
    }
    tick.start();
    QTRY_VERIFY(!socket->hasPendingDatagrams() && !seen.isEmpty() && seen.last() == flood);
    tick.stop();
    const QByteArray fault = BatchTrail::fault(seen, flood);
    QVERIFY2(fault.isEmpty(), fault.constData());

    // The notifier is still on: a later answer is read as well.
    QCOMPARE(node.writeDatagram("late", to, socket->localPort()), qint64(4));
    QTRY_VERIFY(socket->hasPendingDatagrams());
    QTRY_VERIFY(!socket->hasPendingDatagrams());
}

QTEST_GUILESS_MAIN(TstStandbyThreads)
#include "tst_standbythreads.moc"
