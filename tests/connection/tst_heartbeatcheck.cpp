// The liveness check of the command socket on its own: the wire writes into
// a sink that sends or fails as the test says, and the repair records what
// is asked of it.
#include "HeartbeatCheck.h"
#include "HeartbeatRepair.h"
#include "NodeWire.h"

#include <QStringList>
#include <QtTest>

namespace
{
// Sends (the byte count) or fails (-1), and keeps where each datagram went.
class SwitchSink : public DatagramSink
{
public:
    qint64 writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                         quint16 port) override
    {
        written << QStringLiteral("%1 %2 %3:%4")
                       .arg(int(channel))
                       .arg(QString::fromLatin1(data), address.toString())
                       .arg(port);
        return fails ? -1 : data.size();
    }
    bool fails = false;
    QStringList written;
};

class RecordingRepair : public HeartbeatRepair
{
public:
    void rebuildSockets() override { calls << QStringLiteral("rebuildSockets"); }
    void restartWorkers() override { calls << QStringLiteral("restartWorkers"); }
    QStringList calls;
};
} // namespace

class TstHeartbeatCheck : public QObject
{
    Q_OBJECT
private slots:
    void failedWriteRebuildsThenRestarts_data();
    void failedWriteRebuildsThenRestarts();
};

void TstHeartbeatCheck::failedWriteRebuildsThenRestarts_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("repairs");
    QTest::newRow("socket sends") << false << QStringList();
    QTest::newRow("socket failed") << true << QStringList{"rebuildSockets", "restartWorkers"};
}

void TstHeartbeatCheck::failedWriteRebuildsThenRestarts()
{
    QFETCH(bool, fails);
    QFETCH(QStringList, repairs);
    SwitchSink sink;
    sink.fails = fails;
    NodeWire wire;
    wire.setSink(&sink);
    RecordingRepair repair;
    HeartbeatCheck check(wire);

    QCOMPARE(check.check(repair), fails);
    // "heart" on the command socket to this machine's own command port,
    // whatever comes of it.
    QCOMPARE(sink.written,
             QStringList{QStringLiteral("%1 heart 127.0.0.1:41234").arg(int(UdpChannel::Send))});
    QCOMPARE(repair.calls, repairs);
}

QTEST_GUILESS_MAIN(TstHeartbeatCheck)
#include "tst_heartbeatcheck.moc"
