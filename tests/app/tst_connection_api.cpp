// The core object's connection entry points, with the recording seam in
// place of the network (inside a private network namespace).
#include "DatagramRecorder.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <ctime>

// CPU time of the whole process in milliseconds, used to tell a sleeping wait from a spinning one.
// For example, 2 s and 345,678,901 ns give 2000 + 345 = 2345.
static qint64 cpuMsecs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Each test builds its own ImServerApi on the shared temporary data directory. Only the login test
// puts a recorder in place of the network.
class TstConnectionApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void waitForMessageZeroReturnsAtOnce();
    void waitForMessageHandlesRepliesMeanwhile();
    void loginSendsTheDiscoveryToTheGroup();
    void panelIdOfUnknownAddressIsEmpty();
    void idleInvokablesAnswer();

private:
    // WaitForMessage is a slot, not an invokable, so it is reached through the meta-object. A
    // direct connection makes the call synchronous, so `result` is filled in when invokeMethod
    // returns.
    static bool waitFor(ImServerApi &api, int msecs)
    {
        bool result = false;
        QMetaObject::invokeMethod(&api, "WaitForMessage", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                  Q_ARG(int, msecs));
        return result;
    }
    // One directory for all tests of this object, created with the test object itself.
    QTemporaryDir data; // the client's data directory
};

void TstConnectionApi::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(data.isValid());
}

void TstConnectionApi::waitForMessageZeroReturnsAtOnce()
{
    ImServerApi api(nullptr, data.path());
    // A zero or negative time returns true at once, without waiting.
    QVERIFY(waitFor(api, 0));
    QVERIFY(waitFor(api, -5));
}

void TstConnectionApi::waitForMessageHandlesRepliesMeanwhile()
{
    ImServerApi api(nullptr, data.path());
    QUdpSocket node, receiver;
    // The reply lands on this socket. Its readyRead handler runs only if WaitForMessage keeps the
    // event loop turning.
    QVERIFY(receiver.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    QElapsedTimer clock;
    qint64 handledAt = -1;
    // Stamps the time of handling. It stays -1 if the datagram is never processed during the wait.
    connect(&receiver, &QUdpSocket::readyRead, this, [&] {
        while (receiver.hasPendingDatagrams())
            receiver.receiveDatagram();
        handledAt = clock.elapsed();
    });
    // Sent 100 ms into the wait, so it can only be handled while WaitForMessage is still running.
    QTimer::singleShot(100, this, [&] {
        node.writeDatagram("{SetStatus;B_1_1}", QHostAddress(QStringLiteral("192.0.2.1")),
                           receiver.localPort());
    });
    clock.start();
    const qint64 cpuBefore = cpuMsecs();
    QVERIFY(waitFor(api, 500));
    const qint64 waited = clock.elapsed();
    const qint64 cpu = cpuMsecs() - cpuBefore;
    // 90 allows for timer slack around the 100 ms send. Anything below 500 proves the datagram was
    // handled during the wait, not after it.
    QVERIFY2(handledAt >= 90 && handledAt < 500, qPrintable(QString::number(handledAt)));
    // The wait lasts the full 500 ms even though a datagram arrived. 499 tolerates millisecond
    // rounding of the timer.
    QVERIFY2(waited >= 499 && waited < 800, qPrintable(QString::number(waited)));
    // The wait sleeps in the event loop; a spinning loop would burn the
    // whole half second.
    QVERIFY2(cpu < 200, qPrintable(QString::number(cpu)));
}

void TstConnectionApi::loginSendsTheDiscoveryToTheGroup()
{
    ImServerApi api(nullptr, data.path());
    DatagramRecorder recorder;
    // From here on, sends are recorded instead of reaching sockets.
    api.setDatagramSink(&recorder);
    QVERIFY(api.ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), QStringLiteral("192.0.2.1"),
                            QStringLiteral("10.9.9.9")));
    // The discovery goes to the group whatever the server address; the
    // file-host discovery follows it.
    QCOMPARE(recorder.sent().size(), 2);
    // The file-host discovery is second and goes to the limited broadcast on port 3210 through the
    // host-send channel.
    QCOMPARE(recorder.sent().at(1).text(), QStringLiteral("{\"request\":\"GetDev\"}"));
    QCOMPARE(recorder.sent().at(1).channel, UdpChannel::HostSend);
    QCOMPARE(recorder.sent().at(1).to(), QStringLiteral("255.255.255.255:3210"));
    // The first datagram is the node scan, sent to the multicast group on the scan channel even
    // though the server address given was 10.9.9.9.
    const SentDatagram d = recorder.sent().at(0);
    QCOMPARE(d.text(), QStringLiteral("{GetNodes}"));
    QCOMPARE(d.channel, UdpChannel::Scan);
    QCOMPARE(d.to(), QStringLiteral("224.168.1.1:41234"));
}

void TstConnectionApi::panelIdOfUnknownAddressIsEmpty()
{
    ImServerApi api(nullptr, data.path());
    // An address that no panel uses yields an empty string, not an error text.
    QCOMPARE(api.getPanelIDFromIP(QStringLiteral("192.0.2.77")), QString());
}

void TstConnectionApi::idleInvokablesAnswer()
{
    ImServerApi api(nullptr, data.path());
    DatagramRecorder recorder;
    api.setDatagramSink(&recorder);
    QCOMPARE(api.ServerSetModel({1, 2}), true);
    QCOMPARE(api.ServerSetPredraw(1, true), false);
    QCOMPARE(api.ServerSetRefresh(1), false);
    QCOMPARE(api.ServerSwitchLayer(1, 2, QStringLiteral("x")), false);
    QCOMPARE(api.ServerSetPanelFline(1, 1), false);
    // Returns void; its only visible effect would be a send, and none happens.
    api.ServerSwitchPage(0);
    QVERIFY(recorder.sent().isEmpty());
    // QML reaches them through the meta-object, QList<int> included.
    bool result = false;
    // No connection type is given, and the object lives in this thread, so the call is direct and
    // `result` is set when invokeMethod returns. This also proves QList<int> is a registered
    // argument type.
    QVERIFY(QMetaObject::invokeMethod(&api, "ServerSetModel", Q_RETURN_ARG(bool, result),
                                      Q_ARG(QList<int>, QList<int>{3})));
    QVERIFY(result);
}

QTEST_GUILESS_MAIN(TstConnectionApi)
#include "tst_connection_api.moc"
