#include "ControlLanes.h"
#include "FakeTcpDevice.h"
#include "FakeUdpPeer.h"
#include "InlineCommands.h"
#include "MulticastSocket.h"
#include "NetnsGuard.h"
#include "NodeSockets.h"
#include "NodeWire.h"
#include "ScopedLogCapture.h"
#include "ScriptRunner.h"
#include "ScriptTcpDevice.h"
#include "ScriptTcpLink.h"
#include "ScriptTcpWorker.h"
#include "StampedUdpDevice.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <time.h>
#include <type_traits>
#include <vector>

// A runner is never made without someone to carry out its Inline commands.
static_assert(!std::is_constructible<ScriptRunner, NodeWire &, ControlLanes &, ScriptTcpLink &>::value,
              "a script runner needs its Inline commands");

// The script runner on real sockets in a private network namespace: the
// client's command socket on 192.0.2.1:41234, fake devices on 192.0.2.1 and
// 127.0.0.2.
class TstScriptRunner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonScriptsCarryPortAndTcp();
    void inlineEndsItsScriptOnly();
    void buttonLines();
    void sliderPayloadsThenStatusAtTheGroup();
    void matrixCrosspoint();
    void tcpConnectionPerDevice();
    void deviceDoesNotWaitForAnother();
    void deviceThatNeverReadsHoldsOnlyItself();
    void deviceCountIsBounded();
    void waitingClosesAreBounded();
    void connectUnderWay_data();
    void connectUnderWay();
    void momentaryReleaseStaysBehindPress();
    void widgetsDoNotWaitForEachOther();
    void matrixClearLeavesTheEventLoopFree();
    void deviceStampsItsFirstArrival();
    void pacedSendsKeepTheirGap_data();
    void pacedSendsKeepTheirGap();
    void pacedSendsGoWhileTheThreadIsHeld_data();
    void pacedSendsGoWhileTheThreadIsHeld();
    void shortLinesTakeStepsAndTurns_data();
    void shortLinesTakeStepsAndTurns();
    void hugeLineIsReadAndBuiltOverTurns_data();
    void hugeLineIsReadAndBuiltOverTurns();
    void silentDeviceGivesUpEachPayloadAtItsWait();
    void refusedConnectMovesTheQueueOn();
    void closeWhileConnectingEndsAtOnce();
    void answersAreCountedNotLoggedEach_data();
    void answersAreCountedNotLoggedEach();

private:
    static QString script(std::initializer_list<const char *> lines);

    QUdpSocket *sendSocket = nullptr;
    NodeWire *wire = nullptr;
    ControlLanes *lanes = nullptr;
    ScriptTcpLink *tcp = nullptr;
    ScriptRunner *runner = nullptr;
    QList<QByteArray> inlines;
    // Keeps the Inline command lines, in order.
    struct InlineRecorder : InlineCommands {
        QList<QByteArray> *lines;
        explicit InlineRecorder(QList<QByteArray> *to) : lines(to) {}
        void run(const QByteArray &line) override { lines->append(line); }
    } inlineRecorder{&inlines};
};

QString TstScriptRunner::script(std::initializer_list<const char *> lines)
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromLatin1(line);
    return list.join(QStringLiteral("\r\n"));
}

void TstScriptRunner::initTestCase()
{
    NetnsGuard::require();
}

void TstScriptRunner::init()
{
    sendSocket = new QUdpSocket();
    // Bound as the core object binds it.
    QVERIFY(NodeSockets::bindSendSocket(sendSocket, QStringLiteral("192.0.2.1")).bound);
    wire = new NodeWire();
    wire->setSocket(UdpChannel::Send, sendSocket);
    lanes = new ControlLanes();
    tcp = new ScriptTcpLink();
    inlines.clear();
    runner = new ScriptRunner(*wire, *lanes, *tcp, inlineRecorder);
}

void TstScriptRunner::cleanup()
{
    delete runner;
    delete tcp;
    delete lanes;
    delete wire;
    delete sendSocket;
}

void TstScriptRunner::buttonScriptsCarryPortAndTcp()
{
    FakeTcpDevice first, second;
    QVERIFY(first.listen(QStringLiteral("192.0.2.1"), 5000));
    QVERIFY(second.listen(QStringLiteral("127.0.0.2"), 5000));
    runner->runButton("b", {script({"IP=192.0.2.1", "Port=5000", "Tcp=1", "Data=first"}),
                            script({"IP=127.0.0.2", "Data=second"})});
    QTRY_COMPARE(second.streams, QList<QByteArray>{"second"});
    QCOMPARE(first.streams, QList<QByteArray>{"first"});
    // Each address has a connection of its own: the first one stays.
    QCOMPARE(first.closed, 0);
}

void TstScriptRunner::inlineEndsItsScriptOnly()
{
    FakeUdpPeer device;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6000));
    runner->runButton(
        "b", {script({"IP=127.0.0.1", "Data={InlineClearPanel;7}", "IP=192.0.2.1", "Port=6000", "Data=abc"}),
              script({"IP=192.0.2.1", "Port=6000", "Data=next"})});
    // With the lane idle the Inline command has run when the call returns.
    QCOMPARE(inlines, QList<QByteArray>{"{InlineClearPanel;7}"});
    QTRY_COMPARE(device.data(), QList<QByteArray>{"next"});
    // Nothing else is on its way.
    QSignalSpy more(&device, &FakeUdpPeer::arrived);
    QVERIFY(!more.wait(200));
}

void TstScriptRunner::buttonLines()
{
    FakeUdpPeer device, loopback;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6001));
    // Where "localhost" would lead if the name were looked up.
    QVERIFY(loopback.bind(QHostAddress(QStringLiteral("127.0.0.1")), 6001));
    runner->runButton(
        "b", {script({"IP=192.0.2.1", "Port=6001", "Data=A=B", "Time=300", "Tcp=2", "Data=never", "Tcp=0",
                      "IP=localhost", "Data=no lookup", "IP=192.0.2.1", "Hex=1", "Data=41 42"})});
    // A Time given after a Data line does not hold that line back: it is
    // out while the later lines still wait.
    QTRY_COMPARE(device.data().size(), 1);
    QVERIFY(!lanes->idle());
    QTRY_COMPARE(device.data(), (QList<QByteArray>{"A=B", "AB"}));
    // The named line went nowhere: a marker sent afterwards from the same
    // socket is the first thing the loopback address hears.
    sendSocket->writeDatagram("marker", QHostAddress(QStringLiteral("127.0.0.1")), 6001);
    QTRY_VERIFY(!loopback.data().isEmpty());
    QCOMPARE(loopback.data(), QList<QByteArray>{"marker"});
}

void TstScriptRunner::sliderPayloadsThenStatusAtTheGroup()
{
    FakeUdpPeer device, group;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6002));
    QVERIFY(group.bindGroup(QHostAddress(QStringLiteral("224.168.1.1")), 41234, QStringLiteral("192.0.2.1")));
    runner->runSlider("s", QStringLiteral("-3947891"),
                      script({"IP=192.0.2.1", "Port=6002", "Hex=1", "Key=XX", "Data=AA XX BB", "Time=500",
                              "Hex=0", "Key=$data", "Data={SetAoMixWeight;-1:$data}"}),
                      -10, 1);
    QTRY_COMPARE(group.data().size(), 2);
    QCOMPARE(device.data(),
             (QList<QByteArray>{QByteArray("\xaa\xf6\xff\xbb", 4), "{SetAoMixWeight;-1:-10}"}));
    QCOMPARE(group.data(),
             (QList<QByteArray>{"{SetStatus;S_-3947891_-10}", "{SaveClientInfo;-3947891,S_-3947891_-10}"}));
    // The status follows the payloads.
    QVERIFY(group.datagrams().first().ns >= device.datagrams().last().ns);

    // Another type sends no status.
    group.clear();
    runner->runSlider("s", QStringLiteral("-3947891"), script({"IP=192.0.2.1", "Port=6002", "Data=v"}), 50,
                      0);
    QTRY_COMPARE(device.data().size(), 3);
    QCOMPARE(device.data().last(), QByteArray("50v"));
    QSignalSpy status(&group, &FakeUdpPeer::arrived);
    QVERIFY(!status.wait(200));
}

void TstScriptRunner::matrixCrosspoint()
{
    FakeUdpPeer device;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6003));
    const QString x = QStringLiteral("192.0.2.1;Output 1;101;6003;;1");
    const QString y = QStringLiteral("192.0.2.12-0;Box;udp://224.168.1.12:30000:30000;;;1");
    // IPStr before IP does nothing; "0.0.0.0" stays silent.
    runner->runMatrix("m", script({"IPStr=$X_IP", "IP=0.0.0.0", "Port=6003", "Data=silent"}), x, y);
    runner->runMatrix(
        "m", script({"IP=0.0.0.0", "IPStr=$X_IP", "Port=6003", "Data={SetAudios;$X_CD1;0|$Y_CD1}"}), x, y);
    runner->runMatrix("m", script({"IP=0.0.0.0", "IPStr=$X_IP", "Data=unassigned"}),
                      QStringLiteral("0.0.0.0;(null);(null);(null);(null);(null)"), y);
    QTRY_COMPARE(device.data(), QList<QByteArray>{"{SetAudios;101;0|udp://224.168.1.12:30000:30000}"});
    QSignalSpy more(&device, &FakeUdpPeer::arrived);
    QVERIFY(!more.wait(200));
}

void TstScriptRunner::tcpConnectionPerDevice()
{
    FakeTcpDevice a, b;
    QVERIFY(a.listen(QStringLiteral("192.0.2.1"), 5100));
    QVERIFY(b.listen(QStringLiteral("192.0.2.1"), 5101));
    const QByteArray answer = "answer from the device";
    b.setAnswer(answer);
    QSignalSpy answered(tcp, &ScriptTcpLink::answerDropped);
    // Port 5102 has no listener: its payload alone is dropped.
    runner->runButton("b", {script({"IP=192.0.2.1", "Port=5100", "Tcp=1", "Data=one", "Data=two", "Port=5101",
                                    "Data=three", "Port=5102", "Data=lost", "Port=5101", "Data=four"})});
    QTRY_COMPARE(b.streams, QList<QByteArray>{"threefour"});
    // Each device has a connection of its own, and it stays.
    QCOMPARE(a.streams, QList<QByteArray>{"onetwo"});
    QCOMPARE(a.closed, 0);
    // What the device answers on the open connection is read and dropped ...
    auto dropped = [&answered] {
        int bytes = 0;
        for (const QList<QVariant> &args : answered)
            bytes += args.at(0).toInt();
        return bytes;
    };
    QTRY_VERIFY(dropped() >= answer.size());
    // ... and the next payload for either device goes on its connection.
    runner->runButton("b",
                      {script({"IP=192.0.2.1", "Port=5101", "Tcp=1", "Data=five", "Port=5100", "Data=six"})});
    // Two connections: which of the two the fakes read first is the
    // machine's choice.
    QTRY_COMPARE(a.streams, QList<QByteArray>{"onetwosix"});
    QTRY_COMPARE(b.streams, QList<QByteArray>{"threefourfive"});
    QCOMPARE(a.closed + b.closed, 0);
}

void TstScriptRunner::deviceDoesNotWaitForAnother()
{
    // 192.0.2.77 answers nothing: each of its payloads waits out its 200 ms
    // and is dropped.
    FakeTcpDevice live;
    QVERIFY(live.listen(QStringLiteral("192.0.2.1"), 5110));
    QSignalSpy handled(tcp, &ScriptTcpLink::handled);
    const int silent = 10;
    for (int i = 0; i < silent; ++i)
        tcp->write(QStringLiteral("192.0.2.77"), 5000, "silent");
    tcp->write(QStringLiteral("192.0.2.1"), 5110, "live");
    QTRY_COMPARE(live.streams, QList<QByteArray>{"live"});
    const int givenUpBefore = handled.count() - 1;
    QVERIFY2(givenUpBefore < silent, qPrintable(QString::number(givenUpBefore)));
    // The silent device's payloads are each tried in their turn.
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), silent + 1, 10000);
    int written = 0;
    for (const QList<QVariant> &args : handled)
        written += args.at(0).toBool() ? 1 : 0;
    QCOMPARE(written, 1);
}

void TstScriptRunner::deviceThatNeverReadsHoldsOnlyItself()
{
    ScriptTcpLimits limits;
    limits.maxUnwrittenBytes = 256 * 1024;
    ScriptTcpLink link(limits);
    FakeTcpDevice stuck, healthy;
    stuck.setReading(false);
    QVERIFY(stuck.listen(QStringLiteral("192.0.2.1"), 5120));
    QVERIFY(healthy.listen(QStringLiteral("192.0.2.1"), 5121));
    // What the device does not take piles up to the bound, and no further:
    // the payload over it is dropped.
    const QByteArray block(64 * 1024, 'x');
    int accepted = 0;
    bool dropped = false;
    while (!dropped && accepted < 1000) {
        bool done = false;
        link.write(QStringLiteral("192.0.2.1"), 5120, block, [&](bool written) {
            done = true;
            dropped = !written;
        });
        QTRY_VERIFY(done);
        if (!dropped)
            ++accepted;
    }
    QVERIFY2(dropped, qPrintable(QString::number(accepted)));
    QTRY_COMPARE(stuck.established(), 1);
    // Another device is served at once, payload after payload, on one
    // connection.
    for (const char *payload : {"a", "b", "c"}) {
        bool written = false;
        link.write(QStringLiteral("192.0.2.1"), 5121, payload, [&](bool ok) { written = ok; });
        QTRY_VERIFY(written);
    }
    QTRY_COMPARE(healthy.streams, QList<QByteArray>{"abc"});
    // Closing the stuck connection waits for its bytes no longer than the
    // close may take: it is aborted.
    link.reset();
    QTRY_COMPARE(healthy.closed, 1);
    QTRY_COMPARE(stuck.established(), 0);
}

void TstScriptRunner::deviceCountIsBounded()
{
    ScriptTcpLimits limits;
    limits.maxDevices = 2;
    ScriptTcpLink link(limits);
    FakeTcpDevice a, b, c;
    QVERIFY(a.listen(QStringLiteral("192.0.2.1"), 5140));
    QVERIFY(b.listen(QStringLiteral("192.0.2.1"), 5141));
    QVERIFY(c.listen(QStringLiteral("192.0.2.1"), 5142));
    // 1 written, 0 dropped, -1 no answer in time.
    const auto send = [&link](quint16 port, const QByteArray &payload) {
        int result = -1;
        link.write(QStringLiteral("192.0.2.1"), port, payload, [&](bool written) { result = written; });
        if (!QTest::qWaitFor([&] { return result >= 0; }, 5000))
            return -1;
        return result;
    };
    QCOMPARE(send(5140, "a"), 1);
    QCOMPARE(send(5141, "b"), 1);
    QCOMPARE(send(5140, "a"), 1);
    // A third device closes the connection used least lately.
    QCOMPARE(send(5142, "c"), 1);
    QTRY_COMPARE(b.closed, 1);
    QCOMPARE(a.closed + c.closed, 0);
    QCOMPARE(a.streams, QList<QByteArray>{"aa"});
    // With every device still making its connection, the one that has
    // waited longest gives its slot up to a new device: a live device's
    // payload is not dropped for silent ones.
    link.reset();
    QStringList done;
    link.write(QStringLiteral("192.0.2.77"), 5000, "silent",
               [&](bool written) { done << QStringLiteral("77 %1").arg(written); });
    link.write(QStringLiteral("192.0.2.78"), 5000, "silent",
               [&](bool written) { done << QStringLiteral("78 %1").arg(written); });
    QCOMPARE(send(5140, "late"), 1);
    QCOMPARE(done.value(0), QStringLiteral("77 0"));
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(done.at(1), QStringLiteral("78 0"));
    QTRY_COMPARE(a.streams, (QList<QByteArray>{"aa", "late"}));
}

// Devices that take nothing hold their close until its time-out. Retired
// one after the other, more of them than the link keeps devices, they are
// not all held open at once: the oldest close is cut short when another
// starts. Counted on the worker's sockets in the call that retires a
// device, so no close has had a turn to end by its time-out.
void TstScriptRunner::waitingClosesAreBounded()
{
    ScriptTcpLimits limits;
    limits.maxDevices = 1;
    limits.maxUnwrittenBytes = qint64(64) << 20;
    std::vector<std::unique_ptr<FakeTcpDevice>> devices;
    ScriptTcpWorker worker(limits);
    QList<quint64> written;
    connect(&worker, &ScriptTcpWorker::handled, this, [&written](quint64 ticket, bool ok) {
        if (ok)
            written << ticket;
    });
    const auto open = [&worker] {
        int count = 0;
        for (const QTcpSocket *socket : worker.findChildren<QTcpSocket *>())
            count += socket->state() != QAbstractSocket::UnconnectedState ? 1 : 0;
        return count;
    };
    // More than the system's buffers of a connection take: the rest stays
    // with the socket, and its close waits for it.
    const QByteArray block(24 << 20, 'x');
    for (quint64 i = 0; i < 6; ++i) {
        devices.push_back(std::make_unique<FakeTcpDevice>());
        devices.back()->setReading(false);
        QVERIFY(devices.back()->listen(QStringLiteral("192.0.2.1"), quint16(5160 + i)));
        worker.write(i, QStringLiteral("192.0.2.1"), quint16(5160 + i), block);
        // The new device's connection, and the last one's close.
        QCOMPARE(open(), i == 0 ? 1 : 1 + limits.maxDevices);
        QTRY_VERIFY(written.contains(i));
    }
    worker.shutDown();
}

void TstScriptRunner::connectUnderWay_data()
{
    QTest::addColumn<bool>("exit");
    QTest::newRow("at exit") << true;
    QTest::newRow("at a new project or login") << false;
}

void TstScriptRunner::connectUnderWay()
{
    QFETCH(bool, exit);
    FakeTcpDevice open;
    QVERIFY(open.listen(QStringLiteral("192.0.2.1"), 5130));
    auto link = std::make_unique<ScriptTcpLink>();
    bool first = false;
    link->write(QStringLiteral("192.0.2.1"), 5130, "first", [&](bool written) { first = written; });
    QTRY_VERIFY(first);
    QTRY_COMPARE(open.streams, QList<QByteArray>{"first"});
    // The silent address's connection is under way when the link resets or
    // ends: nothing of it may run on what is gone.
    int silentDone = 0;
    link->write(QStringLiteral("192.0.2.77"), 5000, "silent", [&](bool) { ++silentDone; });
    if (exit) {
        link.reset();
        QTRY_COMPARE(open.closed, 1);
        return;
    }
    link->reset();
    // Nothing of the last project stays open ...
    QTRY_COMPARE(open.closed, 1);
    // ... and the next payload makes a connection of its own.
    bool again = false;
    link->write(QStringLiteral("192.0.2.1"), 5130, "again", [&](bool written) { again = written; });
    QTRY_VERIFY(again);
    QTRY_COMPARE(open.streams, (QList<QByteArray>{"first", "again"}));
    QCOMPARE(silentDone, 0);
}

void TstScriptRunner::momentaryReleaseStaysBehindPress()
{
    StampedUdpDevice camera;
    QVERIFY(camera.bind(QStringLiteral("192.0.2.1"), 6004));
    runner->runButton("camera", {script({"IP=192.0.2.1", "Port=6004", "Time=200", "Data=start"})});
    QTimer::singleShot(20, this, [this] {
        runner->runButton("camera", {script({"IP=192.0.2.1", "Port=6004", "Time=200", "Data=stop"})});
    });
    QTRY_COMPARE_WITH_TIMEOUT(camera.data().size(), 2, 3000);
    QCOMPARE(camera.data(), (QList<QByteArray>{"start", "stop"}));
    // The lane spaces them by 200 ms, counted at the device's receive
    // stamps (whenever this thread comes round to read them).
    const qint64 gapUs = (camera.arrivals().at(1).ns - camera.arrivals().at(0).ns) / 1000;
    QVERIFY2(gapUs >= 199000, qPrintable(QString::number(gapUs)));
}

void TstScriptRunner::widgetsDoNotWaitForEachOther()
{
    FakeUdpPeer device;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6006));
    const QString to = QStringLiteral("IP=192.0.2.1\r\nPort=6006\r\n");
    runner->runButton("b", {to + QStringLiteral("Time=100\r\nData=button")});
    runner->runMatrix("m", to + QStringLiteral("Data=matrix"), QString(), QString());
    runner->runSlider("s", QStringLiteral("s1"), to + QStringLiteral("Data=slider"), 1, 0);
    // The matrix and the slider go at once, the button after its wait.
    QTRY_COMPARE(device.data(), (QList<QByteArray>{"matrix", "1slider", "button"}));
}

void TstScriptRunner::matrixClearLeavesTheEventLoopFree()
{
    // Switching off every crosspoint of a 16 x 16 matrix runs 256 scripts.
    FakeUdpPeer device;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6005));
    for (int i = 0; i < 256; ++i)
        runner->runMatrix("m", QStringLiteral("IP=192.0.2.1\r\nPort=6005\r\nData=%1").arg(i), QString(),
                          QString());
    // The calls returned with the payloads still to go, 5 ms apart ...
    QVERIFY(!lanes->lane(QStringLiteral("m")).idle());
    // ... and an event that comes meanwhile is handled before they are out.
    bool handled = false;
    QTimer::singleShot(0, this, [&] { handled = true; });
    QTRY_VERIFY(handled);
    QVERIFY(!lanes->idle());
    QSignalSpy drained(lanes, &ControlLanes::drained);
    QVERIFY(drained.wait(10000));
    QTRY_COMPARE(device.datagrams().size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(device.datagrams().at(i).data, QByteArray::number(i));
}

void TstScriptRunner::deviceStampsItsFirstArrival()
{
    // The gaps below are only as true as the device's stamps. A datagram
    // that comes in as soon as the device is bound, and is read 20 ms
    // later, carries the time it came in, not the time it was read, even
    // when this device is the first of the machine to ask for stamps.
    StampedUdpDevice device;
    QVERIFY(device.bind(QStringLiteral("192.0.2.1"), 6014));
    QCOMPARE(sendSocket->writeDatagram("first", QHostAddress(QStringLiteral("192.0.2.1")), 6014), qint64(5));
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const qint64 sent = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 20) {
    }
    device.readPending();
    QCOMPARE(device.data(), QList<QByteArray>{"first"});
    QVERIFY2(device.arrivals().first().ns <= sent,
             qPrintable(QStringLiteral("stamped %1 ms after the send")
                            .arg(double(device.arrivals().first().ns - sent) / 1e6, 0, 'f', 2)));
}

void TstScriptRunner::pacedSendsKeepTheirGap_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("slider drag") << "slider";
    QTest::newRow("matrix clear") << "matrix";
}

void TstScriptRunner::pacedSendsKeepTheirGap()
{
    // The machine takes the thread away for 40 ms while a widget's paced
    // payloads are under way: the step that fell due meanwhile goes at once,
    // and every later one its 5 ms after the one before it. The gaps are
    // taken from the device's receive stamps; a gap may never be shorter
    // than 5 ms (less a little for the clocks' rounding), however late
    // anything runs.
    QFETCH(QString, widget);
    StampedUdpDevice device;
    QVERIFY(device.bind(QStringLiteral("192.0.2.1"), 6010));
    const QString to = QStringLiteral("IP=192.0.2.1\r\nPort=6010\r\n");
    constexpr int lines = 20;
    QByteArray last;
    int expected = 0;
    if (widget == QLatin1String("slider")) {
        QString script = to + QStringLiteral("Key=%v\r\n");
        for (int i = 0; i < lines; ++i)
            script += QStringLiteral("Data=%v-%1\r\n").arg(i);
        // A drag: the second position replaces what the first has not sent
        // yet, and goes out whole.
        runner->runSlider("s", QStringLiteral("s1"), script, 1, 0);
        QTimer::singleShot(60, this,
                           [this, script] { runner->runSlider("s", QStringLiteral("s1"), script, 2, 0); });
        last = "2-" + QByteArray::number(lines - 1);
        expected = lines + 1;
    } else {
        // A clear-all: one run per crosspoint.
        for (int i = 0; i < 2 * lines; ++i)
            runner->runMatrix("m", to + QStringLiteral("Data=%1").arg(i), QString(), QString());
        last = QByteArray::number(2 * lines - 1);
        expected = 2 * lines;
    }
    QTimer::singleShot(12, this, [] {
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 40) {
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(device.data().contains(last), 10000);
    QTRY_VERIFY(lanes->idle());
    device.readPending();
    QVERIFY2(device.arrivals().size() >= expected, qPrintable(QString::number(device.arrivals().size())));
    const QList<double> gaps = device.gapsMs();
    QStringList shown;
    double smallest = 1e9;
    for (double gap : gaps) {
        shown << QString::number(gap, 'f', 2);
        smallest = qMin(smallest, gap);
    }
    QVERIFY2(smallest >= 4.9, qPrintable(shown.join(QLatin1Char(' '))));
}

void TstScriptRunner::pacedSendsGoWhileTheThreadIsHeld_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("slider drag") << "slider";
    QTest::newRow("matrix clear") << "matrix";
    QTest::newRow("button with a Time") << "button";
}

void TstScriptRunner::pacedSendsGoWhileTheThreadIsHeld()
{
    // This thread is held for 300 ms while a widget's paced payloads are
    // under way, as a long frame or a busy handler holds the GUI thread: the
    // payloads keep leaving meanwhile. Counted by the device's receive
    // stamps, on the clock of the hold's own bounds; a lane that sent from
    // this thread would have sent none inside it.
    QFETCH(QString, widget);
    StampedUdpDevice device;
    QVERIFY(device.bind(QStringLiteral("192.0.2.1"), 6011));
    const QString to = QStringLiteral("IP=192.0.2.1\r\nPort=6011\r\n");
    constexpr int payloads = 200; // a second of 5 ms gaps, more than the hold
    if (widget == QLatin1String("slider")) {
        QString script = to + QStringLiteral("Key=%v\r\n");
        for (int i = 0; i < payloads; ++i)
            script += QStringLiteral("Data=%v-%1\r\n").arg(i);
        runner->runSlider("s", QStringLiteral("s1"), script, 1, 0);
    } else if (widget == QLatin1String("matrix")) {
        for (int i = 0; i < payloads; ++i)
            runner->runMatrix("m", to + QStringLiteral("Data=%1").arg(i), QString(), QString());
    } else {
        QString script = to + QStringLiteral("Time=5\r\n");
        for (int i = 0; i < payloads; ++i)
            script += QStringLiteral("Data=%1\r\n").arg(i);
        runner->runButton("b", {script});
    }
    QTRY_VERIFY(!device.arrivals().isEmpty());
    const auto realtimeNs = [] {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    const qint64 from = realtimeNs();
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 300) {
    }
    const qint64 until = realtimeNs();
    QTRY_VERIFY_WITH_TIMEOUT(lanes->idle(), 20000);
    device.readPending();
    int during = 0;
    for (const StampedUdpDevice::Arrival &arrival : device.arrivals())
        during += arrival.ns > from && arrival.ns < until ? 1 : 0;
    // 60 fit in the hold; a machine whose every core is busy still gives the
    // sender's thread its share of 300 ms.
    QVERIFY2(
        during >= 3,
        qPrintable(
            QStringLiteral("%1 of %2 arrived during the hold").arg(during).arg(device.arrivals().size())));
    QCOMPARE(device.arrivals().size(), payloads);
    double smallest = 1e9;
    for (double gap : device.gapsMs())
        smallest = qMin(smallest, gap);
    QVERIFY2(smallest >= 4.9, qPrintable(QString::number(smallest)));
}

void TstScriptRunner::shortLinesTakeStepsAndTurns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "button";
    QTest::newRow("slider") << "slider";
    QTest::newRow("matrix") << "matrix";
}

void TstScriptRunner::shortLinesTakeStepsAndTurns()
{
    // 200,000 short lines before the one payload: a step reads at most
    // linesPerStep of them, a turn at most stepsPerTurn steps, so the
    // script takes so many steps and turns at least, however quick the
    // machine (a busy one only ends turns sooner).
    QFETCH(QString, kind);
    FakeUdpPeer device;
    QVERIFY(device.bind(QHostAddress(QStringLiteral("192.0.2.1")), 6012));
    constexpr int lines = 200000;
    QString script = QStringLiteral("IP=192.0.2.1\r\nPort=6012\r\n");
    for (int i = 0; i < lines; ++i)
        script += QStringLiteral("Hex=0\r\n");
    script += QStringLiteral("Data=end");
    if (kind == QLatin1String("button"))
        runner->runButton("w", {script});
    else if (kind == QLatin1String("slider"))
        runner->runSlider("w", QStringLiteral("w"), script, 3, 0);
    else
        runner->runMatrix("w", script, QString(), QString());
    ControlLane &lane = lanes->lane(QStringLiteral("w"));
    QTRY_VERIFY_WITH_TIMEOUT(lane.idle(), 30000);
    QTRY_COMPARE(device.data().size(), 1);
    const quint64 steps = lane.stepsTaken();
    const quint64 turns = lane.turnsTaken();
    const QString taken = QStringLiteral("%1 steps in %2 turns").arg(steps).arg(turns);
    QVERIFY2(steps >= quint64(lines / ScriptRunner::linesPerStep), qPrintable(taken));
    QVERIFY2(turns >= (steps + ControlLane::stepsPerTurn - 1) / ControlLane::stepsPerTurn, qPrintable(taken));
}

void TstScriptRunner::hugeLineIsReadAndBuiltOverTurns_data()
{
    // How often the payload's build reads its text: its search for the key
    // (slider), the text itself, and its hex digits.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("buildPasses");
    QTest::newRow("button") << "button" << 2;
    QTest::newRow("slider") << "slider" << 3;
    QTest::newRow("matrix") << "matrix" << 2;
}

void TstScriptRunner::hugeLineIsReadAndBuiltOverTurns()
{
    // One hex Data line of 20 MB. The line scan reads it once and each pass
    // of its build once more, a step at most a slice (scanChars) of either,
    // a turn at most bytesPerTurn and the step that crosses it: so many
    // turns at least, none longer, and a 1 ms timer of this thread ticks
    // between them. The datagram is too long to leave: the reading is what
    // counts.
    QFETCH(QString, kind);
    QFETCH(int, buildPasses);
    const int pairs = 10 * 1024 * 1024;
    QString data;
    data.reserve(2 * pairs + 16);
    for (int i = 0; i < pairs; ++i)
        data += QLatin1String(i % 2 ? "5a" : "a5");
    if (kind == QLatin1String("slider"))
        data += QLatin1String("$v");
    else if (kind == QLatin1String("matrix"))
        data += QLatin1String("$X_CD1 $Y_CD1");
    const QString script = QStringLiteral("IP=192.0.2.1\r\nPort=6013\r\nHex=1\r\nKey=$v\r\nData=") + data;
    int ticks = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    tick.start(1);
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    if (kind == QLatin1String("button"))
        runner->runButton("w", {script});
    else if (kind == QLatin1String("slider"))
        runner->runSlider("w", QStringLiteral("w"), script, 100, 0);
    else
        runner->runMatrix("w", script, QStringLiteral("192.0.2.9;Out;01;;;"),
                          QStringLiteral("192.0.2.10;In;bc;;;"));
    ControlLane &lane = lanes->lane(QStringLiteral("w"));
    QVERIFY(!lane.idle());
    QTRY_VERIFY_WITH_TIMEOUT(lane.idle(), 60000);
    const quint64 turns = lane.turnsTaken();
    const qint64 read = qint64(1 + buildPasses) * data.size();
    const qint64 perTurn = ControlLane::bytesPerTurn + 2 * ScriptRunner::scanChars;
    const qint64 longest = lane.longestTurnBytes();
    const QString taken =
        QStringLiteral("%1 turns, %2 ticks, at most %3 characters a turn").arg(turns).arg(ticks).arg(longest);
    QVERIFY2(turns >= quint64(read / perTurn), qPrintable(taken));
    // No turn reads more than its bytes and the step that crosses them, and
    // the timer ticks between the turns.
    QVERIFY2(longest <= perTurn, qPrintable(taken));
    QVERIFY2(ticks > 0, qPrintable(taken));
}

namespace
{
// A timer of this thread that fires after ms: timers of one thread fire in
// the order they fall due, so it tells whether a wait of the device (on the
// same thread) was shorter or longer than ms, however busy the machine.
QTimer *marker(QObject *parent, int ms, bool *fired)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, parent, [fired] { *fired = true; });
    timer->start(ms);
    return timer;
}
} // namespace

void TstScriptRunner::silentDeviceGivesUpEachPayloadAtItsWait()
{
    // 192.0.2.77 answers nothing. Each payload waits for its connection
    // ScriptTcpDevice::waitMs, no longer (it is given up before a timer of
    // three waits started after it fires) and no shorter: the next payload's
    // own attempt starts when the first is given up and is not given up with
    // it (a timer of half a wait started then fires first).
    constexpr int connectWait = ScriptTcpDevice::waitMs;
    bool longFired = false;
    bool shortFired = false;
    bool longFiredAtFirst = false;
    bool shortFiredAtSecond = false;
    QObject timers; // declared after the flags: its timers go first
    ScriptTcpDevice device(QStringLiteral("192.0.2.77"), 5000, 1 << 20);
    QList<quint64> handled;
    connect(&device, &ScriptTcpDevice::handled, this, [&](quint64 ticket, bool written) {
        QVERIFY(!written);
        handled << ticket;
        if (handled.size() == 1) {
            longFiredAtFirst = longFired;
            marker(&timers, connectWait / 2, &shortFired);
        } else {
            shortFiredAtSecond = shortFired;
        }
    });
    device.write(1, "first");
    device.write(2, "second");
    marker(&timers, 3 * connectWait, &longFired);
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 1, 10000);
    QVERIFY(!longFiredAtFirst);
    // Given up alone.
    QCOMPARE(handled, QList<quint64>{1});
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 2, 10000);
    QCOMPARE(handled, (QList<quint64>{1, 2}));
    QVERIFY(shortFiredAtSecond);
}

void TstScriptRunner::refusedConnectMovesTheQueueOn()
{
    // Nothing listens on port 5199: each connection is refused at once, and
    // each payload is dropped in its turn without waiting for a later one.
    ScriptTcpDevice device(QStringLiteral("192.0.2.1"), 5199, 1 << 20);
    QList<quint64> handled;
    connect(&device, &ScriptTcpDevice::handled, this, [&](quint64 ticket, bool written) {
        QVERIFY(!written);
        handled << ticket;
    });
    device.write(1, "first");
    device.write(2, "second");
    QTRY_COMPARE(handled, (QList<quint64>{1, 2}));
    QVERIFY(device.idle());
}

void TstScriptRunner::closeWhileConnectingEndsAtOnce()
{
    // A close while the connection is being made ends it at once: nothing
    // was written on it that could still leave.
    ScriptTcpDevice device(QStringLiteral("192.0.2.77"), 5000, 1 << 20);
    QSignalSpy handled(&device, &ScriptTcpDevice::handled);
    QSignalSpy closed(&device, &ScriptTcpDevice::closed);
    device.write(1, "first");
    QVERIFY(!device.idle());
    device.close();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(handled.size(), 1);
    QCOMPARE(handled.at(0).at(1).toBool(), false);
    QVERIFY(device.idle());
    // Nothing of the attempt comes back later, by two of its waits.
    bool fired = false;
    QObject timers;
    marker(&timers, 2 * ScriptTcpDevice::waitMs, &fired);
    QTRY_VERIFY(fired);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(handled.size(), 1);
}

void TstScriptRunner::answersAreCountedNotLoggedEach_data()
{
    QTest::addColumn<int>("reportMs");
    // Within a minute: the first answer is reported at once, the rest wait.
    QTest::newRow("a minute") << 60 * 1000;
    // A short interval: what waited is reported when it is up, every byte.
    QTest::newRow("a short interval") << 300;
}

void TstScriptRunner::answersAreCountedNotLoggedEach()
{
    // A device that answers "ack" to every read: 20 payloads, each answer
    // read before the next payload goes, so 20 reads of 3 bytes.
    QFETCH(int, reportMs);
    QTcpServer device;
    QVERIFY(device.listen(QHostAddress(QStringLiteral("192.0.2.1")), 5150));
    connect(&device, &QTcpServer::newConnection, this, [&device] {
        while (QTcpSocket *peer = device.nextPendingConnection()) {
            connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                peer->readAll();
                peer->write("ack");
            });
        }
    });
    ScriptTcpLimits limits;
    limits.answerReportMs = reportMs;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    auto link = std::make_unique<ScriptTcpLink>(limits);
    QSignalSpy answered(link.get(), &ScriptTcpLink::answerDropped);
    constexpr int payloads = 20;
    QElapsedTimer took;
    took.start();
    int read = 0;
    for (int i = 0; i < payloads; ++i) {
        link->write(QStringLiteral("192.0.2.1"), 5150, "payload");
        QTRY_VERIFY(!answered.isEmpty());
        read += answered.takeFirst().at(0).toInt();
    }
    QCOMPARE(read, 3 * payloads);
    const QRegularExpression count(QStringLiteral("answer bytes read and dropped: (\\d+)"));
    const auto reported = [&log, &count] {
        int bytes = 0;
        for (const QString &line : log.with(QStringLiteral("tcpSocketRead")))
            bytes += count.match(line).captured(1).toInt();
        return bytes;
    };
    if (reportMs > 10000) {
        QCOMPARE(log.with(QStringLiteral("tcpSocketRead")).size(), 1);
        QCOMPARE(reported(), 3);
    } else {
        QTRY_COMPARE(reported(), 3 * payloads);
        // Reports come at least the interval apart, however slow the
        // round trips were.
        const qint64 most = took.elapsed() / reportMs + 1;
        QVERIFY2(log.with(QStringLiteral("tcpSocketRead")).size() <= most,
                 qPrintable(log.with(QStringLiteral("tcpSocketRead")).join(QLatin1Char('\n'))));
    }
    link.reset();
}

QTEST_GUILESS_MAIN(TstScriptRunner)
#include "tst_scriptrunner.moc"
