#include "DatagramBudget.h"
#include "FakeLevelDevice.h"
#include "FakeLoaderDownload.h"
#include "IcmpProbe.h"
#include "LogLines.h"
#include "MeterFixture.h"
#include "MeterHub.h"
#include "MeterReceiver.h"
#include "MeterWorker.h"
#include "NetnsGuard.h"
#include "PreviewSet.h"
#include "ProbeCalls.h"
#include "ProcessStatus.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QUdpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The level meters (MeterHub) against a fake device on the namespace's loopback
// (the client's address 192.0.2.1), and the reachability check against the
// namespace itself.
namespace
{
const QString LocalIp = QStringLiteral("192.0.2.1");
const QString Group = QStringLiteral("224.169.1.71");
constexpr quint16 DevicePort = 41234;
constexpr quint16 AnswerPort = 60008;

// The time of the last diagnostic line holding the text: "hh:mm:ss:zzz]".
QTime lineTime(const QString &text)
{
    const QStringList lines = LogLines::all();
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString &l = lines.at(i);
        if (!l.contains(text))
            continue;
        const int end = l.indexOf(QLatin1Char(']'));
        return end < 12 ? QTime() : QTime::fromString(l.mid(end - 12, 12), QStringLiteral("hh:mm:ss:zzz"));
    }
    return QTime();
}

int msecsBetween(const QTime &from, const QTime &to)
{
    const int ms = from.msecsTo(to);
    return ms < 0 ? ms + 24 * 3600 * 1000 : ms;
}

// An address of the namespace's range that nothing answers.
const QString SilentHost = QStringLiteral("192.0.2.99");
// More than a batch of the check's reads.
constexpr int Burst = 3 * DatagramBudget::perWake + 10;

// Echo replies with the identifier that a check compares, from 127.0.0.1
// while the check pings the silent host: each reaches the check's socket,
// none counts. Sent from a raw socket of the test.
class ReplyFlood
{
public:
    ReplyFlood() : fd_(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)) {}
    ~ReplyFlood()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    // Sends count replies for the check that polls probeFd; called in the
    // check's own thread.
    void onto(int probeFd, int count) const
    {
        int type = 0;
        socklen_t typeSize = sizeof(type);
        ::getsockopt(probeFd, SOL_SOCKET, SO_TYPE, &type, &typeSize);
        quint16 identifier = IcmpProbe::threadIdentifier();
        if (type == SOCK_DGRAM) {
            // The kernel's identifier: the socket's own port.
            sockaddr_in own{};
            socklen_t ownSize = sizeof(own);
            ::getsockname(probeFd, reinterpret_cast<sockaddr *>(&own), &ownSize);
            std::memcpy(&identifier, &own.sin_port, 2);
        }
        QByteArray reply = IcmpProbe::echoRequest(identifier, 1);
        reply[0] = 0;
        reply[2] = 0;
        reply[3] = 0;
        const quint16 sum = IcmpProbe::checksum(reply);
        std::memcpy(reply.data() + 2, &sum, 2);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i)
            ::sendto(fd_, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                     sizeof(to));
    }

private:
    int fd_;
};

// One check of host on a thread of its own, counted by ProbeCalls: its
// result, or -1 when it did not end.
int watchedCheck(IcmpProbe::Backend backend, const QString &host)
{
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ProbeCalls::watched = true;
        IcmpProbe probe{backend};
        result = int(probe.check(host));
    }));
    thread->start();
    if (!thread->wait(10000)) {
        thread->requestInterruption();
        thread->wait();
        return -1;
    }
    return result;
}

int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

// Counts the turns of the receiving thread's event loop: readings that
// arrive in one turn came as one batch.
class TurnCounter : public QObject
{
public:
    TurnCounter()
    {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this] { ++turn; });
        timer.start();
    }
    int turn = 0;
    QTimer timer;
};

QByteArray callsText()
{
    return QStringLiteral("polls %1, reads %2, at most %3 between two polls")
        .arg(ProbeCalls::polls)
        .arg(ProbeCalls::reads)
        .arg(ProbeCalls::mostInOneRound)
        .toLatin1();
}

// The Listen block of a meter that asks the fake device "q" and its id
// every period ms (once, after 100 ms, for 0) and reads "L:" and the value
// from the group.
QString meterBlock(const QString &uuid, int period)
{
    return QStringLiteral("Listen{\nUUID=%1\nCmd{\nIP=%2\nPort=%3\nHex=0\nTime=%4\nKey=\nData=q%1\n}\n"
                          "Cmd{\nIP=%5\nPort=%6\nHex=0\nKey=&v\nData=L:&v\n}\n}\n")
        .arg(uuid)
        .arg(LocalIp)
        .arg(DevicePort)
        .arg(period)
        .arg(Group)
        .arg(AnswerPort);
}

QByteArray meterProject(const QString &pages)
{
    return ProjectFixture::project(QStringLiteral("UI{\nUISize=1920x1080\n%1}\n").arg(pages));
}

// One page of meters that ask once.
QByteArray meterProject(const QStringList &uuids)
{
    QString meters;
    for (const QString &uuid : uuids)
        meters += meterBlock(uuid, 0);
    return meterProject(QStringLiteral("Page{\nID=1\nName=P1\n%1}\n").arg(meters));
}

// The meters' owner and the loader as the core object wires them; the
// owner stops and deletes its meters when it goes.
struct LoadedMeters {
    LoadedMeters() { download.account = FakeLoaderDownload::openAccount(model); }
    MeterReceiver receiver;
    ProjectModel model;
    PreviewSet media{&receiver, LocalIp};
    FakeLoaderDownload download;
    ProjectLoader loader{model, download, download, download, media};
};

// Holds a thread's event loop in a call of its own until released: the
// thread can neither stop nor open its socket again meanwhile. The bound
// only keeps a test that fails from hanging.
class HeldThread
{
public:
    explicit HeldThread(QThread *thread) : state(std::make_shared<State>()), context(new QObject)
    {
        context->moveToThread(thread);
        {
            // The call takes its state from here, under a lock the thread
            // checker sees: Qt's queue of posted calls is not.
            std::lock_guard<std::mutex> lock(waitingLock());
            waiting()[thread] = state;
        }
        QMetaObject::invokeMethod(
            context,
            [] {
                std::shared_ptr<State> mine;
                {
                    std::lock_guard<std::mutex> lock(waitingLock());
                    mine = waiting().take(QThread::currentThread());
                }
                if (!mine)
                    return;
                mine->held = true;
                mine->gate.tryAcquire(1, HoldBoundMs);
                mine->held = false;
            },
            Qt::QueuedConnection);
    }
    ~HeldThread()
    {
        release();
        context->deleteLater();
    }
    HeldThread(const HeldThread &) = delete;
    HeldThread &operator=(const HeldThread &) = delete;

    bool isHeld() const { return state->held; }
    void release()
    {
        if (!state->released.exchange(true))
            state->gate.release();
    }

private:
    static constexpr int HoldBoundMs = 20000;
    struct State {
        QSemaphore gate;
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
    };
    static std::mutex &waitingLock()
    {
        static std::mutex lock;
        return lock;
    }
    static QHash<QThread *, std::shared_ptr<State>> &waiting()
    {
        static QHash<QThread *, std::shared_ptr<State>> calls;
        return calls;
    }
    std::shared_ptr<State> state;
    QObject *context;
};

// How many of the device's queries were exactly this text.
int queriesOf(const FakeLevelDevice &device, const QByteArray &text)
{
    int n = 0;
    for (const FakeLevelDevice::Query &q : device.queries())
        n += q.data == text ? 1 : 0;
    return n;
}

// A loaded project of two meters, "a" and "b", that have each asked once,
// every worker thread of the meters held.
struct HeldMeters : LoadedMeters {
    FakeLevelDevice device{LocalIp, DevicePort};
    std::vector<std::unique_ptr<HeldThread>> held;

    bool isHeld() const
    {
        return std::all_of(held.cbegin(), held.cend(), [](const auto &h) { return h->isHeld(); });
    }
    void release()
    {
        for (const auto &h : held)
            h->release();
    }

    // False when a step did not come about.
    bool start()
    {
        if (!device.open() ||
            loader.loadProject(meterProject(QStringList{"a", "b"})) != ProjectLoader::Outcome::ProjectLoaded)
            return false;
        if (!QTest::qWaitFor([this] { return queriesOf(device, "qa") == 1 && queriesOf(device, "qb") == 1; },
                             5000))
            return false;
        for (QThread *t : media.meters().workerThreads())
            held.push_back(std::make_unique<HeldThread>(t));
        return QTest::qWaitFor([this] { return isHeld(); }, 5000);
    }
};

} // namespace

class TstMeterHub : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void audioLevelSequence();
    void answersReachTheReceiver_data();
    void answersReachTheReceiver();
    void hexQueryOnTheWire();
    void backends_data();
    void backends();
    void meterPingsEachPeriod();
    void twoThreadsPingAtOnce();
    void noSocketGivesZeroAndSaysSoOnce();
    void quitDuringFlood();
    void floodKeepsTheNewestReading();
    void portsKeepTheirLow16Bits_data();
    void portsKeepTheirLow16Bits();
    void fiveHundredMetersOfOneProject();
    void manyMetersShareTheirCost();
    void stopCutsACheckShort();
    void floodLeavesTheWorkerItsTurns();
    void answerOfAClearedSocketReachesNoNewMeter();
    void restartReturnsWhileAMeterIsHeld();
    void loadReturnsWhileAnOldMeterIsHeld();
    void capacityFollowsTheOpenFileLimit_data();
    void capacityFollowsTheOpenFileLimit();
    void checkUnderFlood_data();
    void checkUnderFlood();
};

void TstMeterHub::initTestCase()
{
    NetnsGuard::require();
    // Every answer has its line; the floods would drown the rest.
    LogLines::install(QStringLiteral("UDPSocketRecev"));
}

void TstMeterHub::cleanup()
{
    MeterFixture::setPingGroupRange(false);
}

void TstMeterHub::audioLevelSequence()
{
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    MeterReceiver receiver;
    QSignalSpy reading(&receiver, &MeterReceiver::reading);

    const QString query = QStringLiteral("{GetAoData;100;224.169.1.71,60008}");
    MeterHub m{&receiver};
    m.add("ao", MeterFixture::query(LocalIp, DevicePort, query, 0),
          MeterFixture::answer(Group, AnswerPort, "{GetAoData;&value}", "&value"), LocalIp);
    QTRY_COMPARE_WITH_TIMEOUT(queried.count(), 3, 5000);
    const QList<FakeLevelDevice::Query> &q = device.queries();
    QCOMPARE(q.at(0).data, QByteArray("{GetAoData;0;224.169.1.71,60008}"));
    QCOMPARE(q.at(1).data, query.toLatin1());
    QCOMPARE(q.at(2).data, query.toLatin1());
    // The spacing as the thread made it: 10 ms between its lines before the
    // two sends, and the timed query at least 100 ms after the second (timers
    // may fire 5 % early); a query is read after it was sent.
    const QTime opening = lineTime("Line: 78 ");
    const QTime second = lineTime("Line: 84 ");
    QVERIFY(opening.isValid() && second.isValid());
    QVERIFY2(msecsBetween(opening, second) >= 10, qPrintable(QString::number(msecsBetween(opening, second))));
    QVERIFY2(msecsBetween(second, q.at(2).at) >= 95,
             qPrintable(QString::number(msecsBetween(second, q.at(2).at))));

    QVERIFY(device.answer("{GetAoData;37}", Group, AnswerPort));
    QVERIFY(reading.wait(5000));
    QCOMPARE(receiver.readings.size(), 1);
    QCOMPARE(receiver.readings.at(0).uuid, QStringLiteral("ao"));
    QCOMPARE(receiver.readings.at(0).value, 37);
    // Queued into the receiver's own thread.
    QVERIFY(receiver.readings.at(0).inOwnThread);
    // Time 0: one timed query only; the answer round trip gave a fourth
    // its chance.
    QCOMPARE(device.queries().size(), 3);
}

void TstMeterHub::answersReachTheReceiver_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("text, in order") << "{GetAoData;&value}" << false
                                    << QList<QByteArray>{"{GetAoData;37}", "{GetAoData;x}", "{GetAoData;-4}"}
                                    << QList<int>{37, 0, -4};
    QTest::newRow("hex") << "AA01&value55" << true
                         << QList<QByteArray>{QByteArray::fromHex("AA01341255"),
                                              QByteArray::fromHex("AA01FFFF55")}
                         << QList<int>{4660, -1};
}

void TstMeterHub::answersReachTheReceiver()
{
    QFETCH(QString, data);
    QFETCH(bool, hex);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QList<int>, values);
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    MeterReceiver receiver;
    MeterHub m{&receiver};
    m.add("level", MeterFixture::query(LocalIp, DevicePort, "{Q}", 0),
          MeterFixture::answer(Group, AnswerPort, data, "&value", hex), LocalIp);
    // The thread is in its group once its query goes out.
    QVERIFY(queried.wait(5000));
    // Readings close together are coalesced, so each answer waits for the
    // reading of the one before.
    for (int i = 0; i < answers.size(); ++i) {
        QVERIFY(device.answer(answers.at(i), Group, AnswerPort));
        QTRY_COMPARE_WITH_TIMEOUT(receiver.valuesOf("level").size(), i + 1, 5000);
    }
    QCOMPARE(receiver.valuesOf("level"), values);
}

void TstMeterHub::hexQueryOnTheWire()
{
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    MeterHub m{nullptr};
    // Repeating every 50 ms.
    m.add("hex", MeterFixture::query(LocalIp, DevicePort, "01 02 ff", 50, true),
          MeterFixture::answer(Group, AnswerPort, "&v", "&v"), LocalIp);
    QTRY_VERIFY_WITH_TIMEOUT(queried.count() >= 3, 5000);
    for (const FakeLevelDevice::Query &q : device.queries())
        QCOMPARE(q.data, QByteArray("\x01\x02\xff", 3));
}

void TstMeterHub::backends_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<bool>("rangeOpen");
    QTest::addColumn<int>("used");
    const int d = int(IcmpProbe::Backend::Datagram), r = int(IcmpProbe::Backend::Raw),
              a = int(IcmpProbe::Backend::Automatic);
    QTest::newRow("datagram socket") << d << true << d;
    QTest::newRow("raw socket") << r << false << r;
    QTest::newRow("automatic, datagram first") << a << true << d;
    QTest::newRow("automatic, raw when closed") << a << false << r;
}

void TstMeterHub::backends()
{
    QFETCH(int, backend);
    QFETCH(bool, rangeOpen);
    QFETCH(int, used);
    if (used == int(IcmpProbe::Backend::Raw) && ::geteuid() != 0)
        QSKIP("the raw ICMP socket needs root");
    QVERIFY(MeterFixture::setPingGroupRange(rangeOpen));
    IcmpProbe probe{IcmpProbe::Backend(backend)};
    for (const QString &host : {QStringLiteral("127.0.0.1"), LocalIp}) {
        QCOMPARE(probe.check(host), IcmpProbe::Result::Reply);
        QCOMPARE(int(probe.lastBackend()), used);
    }
    // Not an address: no reply, no packet.
    QCOMPARE(probe.check("no-such-host"), IcmpProbe::Result::NoReply);
}

void TstMeterHub::meterPingsEachPeriod()
{
    if (::geteuid() != 0)
        QVERIFY(MeterFixture::setPingGroupRange(true));
    MeterReceiver receiver;
    MeterHub m{&receiver};
    m.add("alive", MeterFixture::query("127.0.0.1", 0, "ping", 100), MeterFixture::answer("", 0, "", ""),
          LocalIp);
    QTRY_VERIFY_WITH_TIMEOUT(receiver.readings.size() >= 3, 5000);
    QCOMPARE(receiver.valuesOf("alive").mid(0, 3), (QList<int>{1, 1, 1}));
}

void TstMeterHub::twoThreadsPingAtOnce()
{
    if (::geteuid() != 0)
        QVERIFY(MeterFixture::setPingGroupRange(true));
    // Two threads, each on its own socket with its own identifier, every
    // 20 ms: on a raw socket each sees the other's requests and replies.
    MeterReceiver receiver;
    MeterHub m{&receiver};
    m.add("a", MeterFixture::query("127.0.0.1", 0, "ping", 20), MeterFixture::answer("", 0, "", ""), LocalIp);
    m.add("b", MeterFixture::query(LocalIp, 0, "ping", 20), MeterFixture::answer("", 0, "", ""), LocalIp);
    QTRY_VERIFY_WITH_TIMEOUT(receiver.valuesOf("a").size() >= 10 && receiver.valuesOf("b").size() >= 10,
                             10000);
    QVERIFY(!receiver.valuesOf("a").contains(0));
    QVERIFY(!receiver.valuesOf("b").contains(0));
}

void TstMeterHub::noSocketGivesZeroAndSaysSoOnce()
{
    QVERIFY(MeterFixture::setPingGroupRange(false));
    const int before = LogLines::countWith("no ICMP socket");
    std::atomic<int> results[2] = {{-1}, {-1}};
    std::atomic<bool> dropped{false};
    std::thread worker([&] {
        dropped = MeterFixture::dropNetRawInThisThread();
        IcmpProbe probe;
        results[0] = int(probe.check("127.0.0.1"));
        results[1] = int(probe.check("127.0.0.1"));
    });
    worker.join();
    QVERIFY(dropped);
    QCOMPARE(results[0].load(), int(IcmpProbe::Result::NoSocket));
    QCOMPARE(results[1].load(), int(IcmpProbe::Result::NoSocket));
    QCOMPARE(LogLines::countWith("no ICMP socket") - before, 1);
    // This thread kept its capability.
    if (::geteuid() == 0)
        QCOMPARE(IcmpProbe().check("127.0.0.1"), IcmpProbe::Result::Reply);
}

void TstMeterHub::quitDuringFlood()
{
    MeterReceiver receiver;
    QSignalSpy reading(&receiver, &MeterReceiver::reading);
    MeterHub m{&receiver};
    m.add("flood", MeterFixture::query(LocalIp, DevicePort, "{Q}", 0),
          MeterFixture::answer(Group, AnswerPort, "&v", "&v"), LocalIp);
    std::atomic<bool> stop{false};
    std::thread flooder([&] {
        QUdpSocket s;
        s.bind(QHostAddress(LocalIp), 0);
        s.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
        while (!stop)
            s.writeDatagram("7", QHostAddress(Group), AnswerPort);
    });
    QVERIFY(reading.wait(5000));
    m.shutdown();
    QVERIFY(m.workerThreads().isEmpty());
    stop = true;
    flooder.join();
}

void TstMeterHub::floodKeepsTheNewestReading()
{
    LogLines::clear();
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    MeterReceiver receiver;
    MeterHub m{&receiver};
    m.add("flood", MeterFixture::query(LocalIp, DevicePort, "{Q}", 0),
          MeterFixture::answer(Group, AnswerPort, "&v", "&v"), LocalIp);
    // The thread is in its group once its query goes out.
    QVERIFY(queried.wait(5000));

    // This thread runs no event loop during the flood, as a busy GUI thread
    // would not: whatever the meter hands over waits in the queue. The
    // sender keeps within the socket's receive buffer, so that no answer is
    // dropped, and the last answer is the newest reading.
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(LocalIp), 0));
    sender.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
    constexpr int Total = 2000;
    QElapsedTimer clock;
    clock.start();
    QDeadlineTimer deadline(30000);
    for (int i = 1; i <= Total; ++i) {
        const QByteArray reading = QByteArray::number(i);
        QCOMPARE(sender.writeDatagram(reading, QHostAddress(Group), AnswerPort), qint64(reading.size()));
        while (i - m.answersRead() > 40 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
    }
    while (m.answersRead() < Total && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    QCOMPARE(m.answersRead(), Total);
    QVERIFY(receiver.readings.isEmpty());

    // One reading for the whole flood: the newest.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.valuesOf("flood"), QList<int>{Total}, 5000);
    // A later answer still comes through, and nothing of the flood after it.
    QVERIFY(device.answer("-5", Group, AnswerPort));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.valuesOf("flood"), (QList<int>{Total, -5}), 5000);
    QVERIFY(receiver.readings.at(1).inOwnThread);

    // The log holds a bounded share of the answers and the count of the
    // rest, once the meter has stopped: every answer is accounted for.
    m.shutdown();
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    const int logged = LogLines::countWith("Line: 126 ");
    const LogBudget::Limits budget;
    const qint64 most = (budget.burstBytes + budget.bytesPerSecond * (seconds + 1)) / LogBudget::lineCost(1);
    QVERIFY2(logged <= most, qPrintable(QStringLiteral("%1 answer lines in %2 s").arg(logged).arg(seconds)));
    QVERIFY(logged < Total);
    int leftOut = 0;
    const QRegularExpression count(QStringLiteral("Line: 128 .* (\\d+) lines not logged"));
    for (const QString &line : LogLines::all()) {
        const QRegularExpressionMatch match = count.match(line);
        if (match.hasMatch())
            leftOut += match.captured(1).toInt();
    }
    QCOMPARE(logged + leftOut, Total + 1);
}

void TstMeterHub::portsKeepTheirLow16Bits_data()
{
    QTest::addColumn<int>("queryPort");
    QTest::addColumn<int>("answerPort");
    QTest::newRow("in range") << int(DevicePort) << int(AnswerPort);
    QTest::newRow("past 65535") << int(DevicePort) + 65536 << int(AnswerPort) + 3 * 65536;
    QTest::newRow("negative") << int(DevicePort) - 65536 << int(AnswerPort) - 65536;
}

void TstMeterHub::portsKeepTheirLow16Bits()
{
    // A port of the project outside 1..65535 counts by its low 16 bits, for
    // the query's destination as for the answers' local port.
    QFETCH(int, queryPort);
    QFETCH(int, answerPort);
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    MeterReceiver receiver;
    MeterHub m{&receiver};
    m.add("port", MeterFixture::query(LocalIp, queryPort, "{Q}", 0),
          MeterFixture::answer(Group, answerPort, "L=&v", "&v"), LocalIp);
    QVERIFY(queried.wait(5000));
    QCOMPARE(device.queries().at(0).data, QByteArray("{Q}"));
    QVERIFY(device.answer("L=42", Group, AnswerPort));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.valuesOf("port"), QList<int>{42}, 5000);
}

void TstMeterHub::fiveHundredMetersOfOneProject()
{
    // The client raises its open-file limit to the hard one at start.
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &limit); });
    constexpr int Meters500 = 500;
    QVERIFY2(MeterHub::capacity() >= Meters500, qPrintable(QString::number(MeterHub::capacity())));

    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    LoadedMeters f;
    const MeterReceiver &receiver = f.receiver;
    const MeterHub &meters = f.media.meters();
    // Every meter asks every 200 ms and listens in the same group on the
    // same port.
    QString pages;
    for (int page = 0; page < 5; ++page) {
        pages += QStringLiteral("Page{\nID=%1\nName=P%1\n").arg(page + 1);
        for (int i = 0; i < Meters500 / 5; ++i)
            pages += meterBlock(QStringLiteral("m%1").arg(page * 100 + i), 200);
        pages += QStringLiteral("}\n");
    }
    QCOMPARE(f.loader.loadProject(meterProject(pages)), ProjectLoader::Outcome::ProjectLoaded);
    // The meters past the load's first ones start on its following turns.
    QTRY_COMPARE(meters.count(), Meters500);
    // Every meter's query arrives, so every one is in its group.
    // (The fake device's socket may drop some of a round's burst; the next
    // rounds bring them.)
    QElapsedTimer clock;
    clock.start();
    QSet<QByteArray> asked;
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    while (asked.size() < Meters500 && !clock.hasExpired(30000)) {
        if (queried.isEmpty())
            queried.wait(1000);
        for (const QList<QVariant> &q : qAsConst(queried))
            asked.insert(q.at(0).toByteArray());
        queried.clear();
    }
    QCOMPARE(asked.size(), Meters500);
    qInfo("every meter asked within %lld ms", clock.elapsed());
    // One answer reaches all of them.
    QVERIFY(device.answer("L:7", Group, AnswerPort));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.readings.size(), Meters500, 20000);
    QSet<QString> read;
    for (const MeterReceiver::Reading &r : receiver.readings) {
        QCOMPARE(r.value, 7);
        read.insert(r.uuid);
    }
    QCOMPARE(read.size(), Meters500);
}

void TstMeterHub::manyMetersShareTheirCost()
{
    // 1,024 meters, all asking every 500 ms and listening in one group on
    // one port: the meters hold a few threads and sockets between them,
    // every answer is read once and reaches every meter, and the GUI thread
    // gets the readings in bounded batches. The answers' lines share one
    // log budget.
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &limit); });
    constexpr int Meters = 1024;
    // The most threads and descriptors the meters may add, whatever their
    // number.
    constexpr int MostThreads = 8;
    constexpr int MostDescriptors = 16;
    // The most readings one turn of the GUI thread's loop may deliver.
    constexpr int MostPerTurn = MeterHub::ReadingsPerFrame;
    QVERIFY(MeterHub::capacity() >= Meters);

    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    const int threadsBefore = ProcessStatus::threads();
    const int descriptorsBefore = openDescriptors();
    LogLines::clear();
    LoadedMeters f;
    TurnCounter turns;
    QHash<int, int> perTurn;
    connect(&f.receiver, &MeterReceiver::reading, &turns, [&] { ++perTurn[turns.turn]; });
    QString meters;
    for (int i = 0; i < Meters; ++i)
        meters += meterBlock(QStringLiteral("m%1").arg(i), 500);
    QCOMPARE(f.loader.loadProject(meterProject(QStringLiteral("Page{\nID=1\nName=P1\n%1}\n").arg(meters))),
             ProjectLoader::Outcome::ProjectLoaded);

    // Every meter asks, so every one listens.
    QSet<QByteArray> asked;
    QSignalSpy queried(&device, &FakeLevelDevice::queried);
    QDeadlineTimer deadline(30000);
    while (asked.size() < Meters && !deadline.hasExpired()) {
        if (queried.isEmpty())
            queried.wait(1000);
        for (const QList<QVariant> &q : qAsConst(queried))
            asked.insert(q.at(0).toByteArray());
        queried.clear();
    }
    QCOMPARE(asked.size(), Meters);
    const int threads = ProcessStatus::threads() - threadsBefore;
    const int descriptors = openDescriptors() - descriptorsBefore;
    QVERIFY2(threads <= MostThreads, qPrintable(QStringLiteral("%1 threads for the meters").arg(threads)));
    QVERIFY2(descriptors <= MostDescriptors,
             qPrintable(QStringLiteral("%1 descriptors for the meters").arg(descriptors)));

    // Answers in a row: each meter ends with the newest.
    constexpr int Answers = 20;
    for (int i = 1; i <= Answers; ++i)
        QVERIFY(device.answer(QByteArray("L:") + QByteArray::number(i), Group, AnswerPort));
    const auto newestIsLast = [&] {
        QHash<QString, int> newest;
        for (const MeterReceiver::Reading &r : qAsConst(f.receiver.readings))
            newest[r.uuid] = r.value;
        int last = 0;
        for (int value : qAsConst(newest))
            last += value == Answers ? 1 : 0;
        return last == Meters;
    };
    QTRY_VERIFY_WITH_TIMEOUT(newestIsLast(), 20000);
    // Every answer was cut once for all the meters of its template.
    const MeterHub &hub = f.media.meters();
    QVERIFY2(
        hub.valuesCut() <= hub.answersRead(),
        qPrintable(
            QStringLiteral("%1 values cut out of %2 answers").arg(hub.valuesCut()).arg(hub.answersRead())));
    int most = 0;
    for (int n : qAsConst(perTurn))
        most = std::max(most, n);
    QVERIFY2(most <= MostPerTurn, qPrintable(QStringLiteral("%1 readings in one turn").arg(most)));
    // The answers' lines: not one per meter.
    const int lines = LogLines::countWith("Line: 126 ");
    QVERIFY2(lines <= Answers, qPrintable(QStringLiteral("%1 lines for %2 answers").arg(lines).arg(Answers)));
}

void TstMeterHub::stopCutsACheckShort()
{
    // A check of a silent host is held at its second poll while the next
    // project is loaded; once let go, the check ends after that poll, not
    // at its deadline. The meters' threads are busy meanwhile (held), so
    // the stop reaches the check from the load itself.
    QVERIFY(MeterFixture::setPingGroupRange(true));
    QSemaphore gate;
    std::atomic<int> heldFd{-1};
    std::atomic<bool> released{false};
    std::atomic<int> pollsAfter{0};
    ProbeCalls::setOnIcmpPoll([&](int fd, int poll) {
        if (released) {
            if (fd == heldFd)
                ++pollsAfter;
            return;
        }
        int none = -1;
        if (poll == 2 && heldFd.compare_exchange_strong(none, fd))
            gate.tryAcquire(1, 20000);
    });
    const auto unhook = qScopeGuard([&] {
        gate.release();
        ProbeCalls::setOnIcmpPoll(nullptr);
    });
    {
        LoadedMeters f;
        const QString silent =
            QStringLiteral("Listen{\nUUID=s\nCmd{\nIP=%1\nPort=0\nHex=0\nTime=100\nKey=\nData=ping\n}\n"
                           "Cmd{\nIP=\nPort=0\nHex=0\nKey=\nData=\n}\n}\n")
                .arg(SilentHost);
        QCOMPARE(
            f.loader.loadProject(meterProject(QStringLiteral("Page{\nID=1\nName=P1\n%1}\n").arg(silent))),
            ProjectLoader::Outcome::ProjectLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(heldFd >= 0, 5000);
        std::vector<std::unique_ptr<HeldThread>> busy;
        for (QThread *t : f.media.meters().workerThreads())
            busy.push_back(std::make_unique<HeldThread>(t));
        const auto allBusy = [&busy] {
            return std::all_of(busy.cbegin(), busy.cend(), [](const auto &h) { return h->isHeld(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allBusy(), 5000);
        QCOMPARE(f.loader.loadProject(meterProject(QStringList{})), ProjectLoader::Outcome::ProjectLoaded);
        released = true;
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(ProbeCalls::icmpSocketClosed(heldFd), 5000);
        QCOMPARE(pollsAfter.load(), 0);
        QVERIFY2(allBusy(), "the check ended only once the meters' threads were free");
        busy.clear();
        QVERIFY(f.receiver.valuesOf("s").isEmpty());
    }
}

void TstMeterHub::checkUnderFlood_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<bool>("rangeOpen");
    // The poll before which the thread is asked to stop; 0: never.
    QTest::addColumn<int>("stopAt");
    const int d = int(IcmpProbe::Backend::Datagram), r = int(IcmpProbe::Backend::Raw);
    QTest::newRow("datagram socket, to the deadline") << d << true << 0;
    QTest::newRow("raw socket, to the deadline") << r << false << 0;
    QTest::newRow("datagram socket, asked to stop") << d << true << 2;
    QTest::newRow("raw socket, asked to stop") << r << false << 2;
}

void TstMeterHub::checkUnderFlood()
{
    // Replies that do not count keep coming: before every poll of the check
    // more than a batch waits in its socket. The check reads them a batch
    // per poll and ends, with no reply, by its deadline or, when its thread
    // is asked to stop, after the batch under way.
    QFETCH(int, backend);
    QFETCH(bool, rangeOpen);
    QFETCH(int, stopAt);
    QVERIFY(MeterFixture::setPingGroupRange(rangeOpen));
    const ReplyFlood flood;
    if (!flood.isOpen())
        QSKIP("the flood needs a raw ICMP socket");
    ProbeCalls::reset();
    int readsAtStop = -1;
    ProbeCalls::beforePoll = [&](int fd) {
        flood.onto(fd, Burst);
        if (ProbeCalls::polls == stopAt) {
            readsAtStop = ProbeCalls::reads;
            QThread::currentThread()->requestInterruption();
        }
    };
    QCOMPARE(watchedCheck(IcmpProbe::Backend(backend), SilentHost), int(IcmpProbe::Result::NoReply));
    const QByteArray calls = callsText();
    QVERIFY2(ProbeCalls::reads > DatagramBudget::perWake && ProbeCalls::polls > 1, calls.constData());
    QVERIFY2(ProbeCalls::mostInOneRound <= DatagramBudget::perWake, calls.constData());
    if (stopAt > 0) {
        QVERIFY2(ProbeCalls::polls == stopAt, calls.constData());
        QVERIFY2(ProbeCalls::reads - readsAtStop <= DatagramBudget::perWake, calls.constData());
    }
}

void TstMeterHub::floodLeavesTheWorkerItsTurns()
{
    // Answers flood a socket faster than its worker cuts them (each is cut
    // by many templates there), while this thread's event loop runs. The
    // worker reads a bounded share at each wake-up, so a call posted to it
    // runs after at most two shares and its query timers go on; the
    // readings reach this thread at most once a frame, however often the
    // worker hands some over.
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    MeterReceiver receiver;
    MeterHub m{&receiver};
    // Keys at different places: a template, and a channel, each. The first
    // meter asks every 20 ms.
    constexpr int Templates = 200;
    for (int i = 0; i < Templates; ++i)
        m.add(QStringLiteral("t%1").arg(i),
              MeterFixture::query(LocalIp, DevicePort, QStringLiteral("qt%1").arg(i), i == 0 ? 20 : 0),
              MeterFixture::answer(Group, AnswerPort, QString(i, QLatin1Char('x')) + QStringLiteral("&v"),
                                   "&v"),
              LocalIp);
    QTRY_VERIFY_WITH_TIMEOUT(queriesOf(device, "qt" + QByteArray::number(Templates - 1)) == 1, 5000);

    // Readings of one meter: one per batch.
    QElapsedTimer clock;
    int batches = 0;
    qint64 lastBatchMs = 0;
    connect(&receiver, &MeterReceiver::reading, this, [&](const QString &uuid) {
        if (uuid == QLatin1String("t1") && clock.isValid()) {
            ++batches;
            lastBatchMs = clock.elapsed();
        }
    });
    std::atomic<bool> stop{false};
    std::vector<std::thread> flooders;
    const auto join = qScopeGuard([&] {
        stop = true;
        for (std::thread &t : flooders)
            t.join();
    });
    clock.start();
    for (int k = 0; k < 3; ++k) {
        flooders.emplace_back([&stop] {
            QUdpSocket s;
            s.bind(QHostAddress(LocalIp), 0);
            s.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
            const QByteArray answer(64, '7');
            while (!stop)
                s.writeDatagram(answer, QHostAddress(Group), AnswerPort);
        });
    }
    // This thread's event loop runs without a pause meanwhile (QTRY_*
    // sleeps between its turns), so that it could take a batch at every
    // hand-over.
    const auto runUntil = [](const std::function<bool()> &done) {
        QEventLoop loop;
        QTimer check;
        connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(1);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    };
    const int readBefore = m.answersRead();
    QVERIFY(runUntil([&] { return m.answersRead() - readBefore > 10 * MeterWorker::MaxDatagramsPerWake; }));

    // Calls posted to the thread that reads the socket: the answers read
    // between the post and the call, at most.
    QThread *reader =
        m.workerThreadOf(MeterSetup::socketKey(MeterFixture::answer(Group, AnswerPort, "", ""), LocalIp));
    QVERIFY(reader);
    int most = 0;
    for (int round = 0; round < 20; ++round) {
        auto readAtCall = std::make_shared<std::atomic<int>>(-1);
        auto *context = new QObject;
        context->moveToThread(reader);
        // Qt's queue of posted calls hands the call over where the thread
        // checker cannot see it.
        HandOver::release(readAtCall.get());
        QMetaObject::invokeMethod(
            context,
            [readAtCall, &m] {
                HandOver::acquire(readAtCall.get());
                readAtCall->store(m.answersRead());
            },
            Qt::QueuedConnection);
        // Read after the post: this thread may lose its core in between.
        const int atPost = m.answersRead();
        const bool ran = runUntil([&] { return readAtCall->load() >= 0; });
        context->deleteLater();
        QVERIFY2(ran, "a call posted to the meters' thread did not run");
        most = std::max(most, readAtCall->load() - atPost);
    }
    QVERIFY2(most <= 2 * MeterWorker::MaxDatagramsPerWake,
             qPrintable(QStringLiteral("%1 answers read before a posted call").arg(most)));
    // The timer of the first meter goes on.
    const int asked = queriesOf(device, "qt0");
    QVERIFY2(runUntil([&] { return queriesOf(device, "qt0") >= asked + 3; }), "the query timer stopped");
    QVERIFY(m.answersRead() - readBefore > 20 * MeterWorker::MaxDatagramsPerWake);

    // Batches at least DeliverySpacingMs apart: no more of them since the
    // clock started than frames have passed, and one.
    QVERIFY(batches > 0);
    QVERIFY2(batches <= lastBatchMs / MeterHub::DeliverySpacingMs + 1,
             qPrintable(QStringLiteral("%1 batches in %2 ms").arg(batches).arg(lastBatchMs)));
}

void TstMeterHub::answerOfAClearedSocketReachesNoNewMeter()
{
    // After a clear the new meters get the channel numbers of the old ones.
    // An answer that a meter's old socket still holds is read on the
    // worker's next turn, before the worker's own clear closes the socket:
    // its reading belongs to the ended meters and reaches none of the new.
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    MeterReceiver receiver;
    MeterHub m{&receiver};
    m.add("a", MeterFixture::query(LocalIp, DevicePort, "qa", 0),
          MeterFixture::answer(Group, AnswerPort, "L:&v", "&v"), LocalIp);
    QTRY_VERIFY_WITH_TIMEOUT(queriesOf(device, "qa") == 1, 5000);

    const auto holdAll = [&m] {
        std::vector<std::unique_ptr<HeldThread>> held;
        for (QThread *t : m.workerThreads())
            held.push_back(std::make_unique<HeldThread>(t));
        return held;
    };
    const auto allHeld = [](const std::vector<std::unique_ptr<HeldThread>> &held) {
        return std::all_of(held.cbegin(), held.cend(), [](const auto &h) { return h->isHeld(); });
    };
    // While the worker is held the answer comes into the old socket. The
    // plain event dispatcher reads a socket right after the calls it found
    // queued, before the calls queued meanwhile; the glib one on its next
    // turn, after the calls queued by then. There a second hold, queued
    // behind the first, makes the turn that reads the answer begin with a
    // hold, during which the clear is queued.
    std::vector<std::unique_ptr<HeldThread>> first = holdAll();
    QTRY_VERIFY_WITH_TIMEOUT(allHeld(first), 5000);
    QVERIFY(device.answer("L:7", Group, AnswerPort));
    const auto waiting = [] {
        const QList<ProcessStatus::UdpSocket> sockets = ProcessStatus::udpSockets(AnswerPort);
        return sockets.size() == 1 && sockets.at(0).waitingBytes > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(waiting(), 5000);
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(m.workerThreads().at(0));
    QVERIFY(dispatcher);
    std::vector<std::unique_ptr<HeldThread>> second;
    if (dispatcher->inherits("QEventDispatcherGlib")) {
        second = holdAll();
        first.clear();
        QTRY_VERIFY_WITH_TIMEOUT(allHeld(second), 5000);
    }
    const int read = m.answersRead();

    m.clear();
    m.add("c", MeterFixture::query(LocalIp, DevicePort, "qc", 0),
          MeterFixture::answer(Group, AnswerPort + 1, "L:&v", "&v"), LocalIp);
    m.add("e", MeterFixture::query(LocalIp, DevicePort, "qe", 0),
          MeterFixture::answer(Group, AnswerPort + 2, "L:&v", "&v"), LocalIp);
    first.clear();
    second.clear();
    QTRY_COMPARE_WITH_TIMEOUT(m.answersRead(), read + 1, 5000);
    // A later answer of a new meter's own, handed over after the old one.
    QTRY_VERIFY_WITH_TIMEOUT(queriesOf(device, "qc") == 1 && queriesOf(device, "qe") == 1, 5000);
    QVERIFY(device.answer("L:5", Group, AnswerPort + 2));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.valuesOf("e"), QList<int>{5}, 5000);
    QCOMPARE(receiver.valuesOf("c"), QList<int>{});
    QCOMPARE(receiver.valuesOf("a"), QList<int>{});
}

void TstMeterHub::restartReturnsWhileAMeterIsHeld()
{
    // After the command sockets were made anew every meter closes and opens
    // again, in the meters' threads: while they are busy it does so once
    // they are free, and the caller does not wait.
    HeldMeters f;
    QVERIFY(f.start());
    f.media.restartAll();
    QVERIFY2(f.isHeld(), "the restart waited for the meters' threads");
    QCOMPARE(queriesOf(f.device, "qa"), 1);
    QCOMPARE(queriesOf(f.device, "qb"), 1);

    f.release();
    QTRY_VERIFY_WITH_TIMEOUT(queriesOf(f.device, "qa") == 2 && queriesOf(f.device, "qb") == 2, 5000);
    // The same meters, in their group again on the new socket.
    QCOMPARE(f.media.meters().uuids(), (QStringList{"a", "b"}));
    QVERIFY(f.device.answer("L:7", Group, AnswerPort));
    QTRY_VERIFY_WITH_TIMEOUT(
        f.receiver.valuesOf("a") == QList<int>{7} && f.receiver.valuesOf("b") == QList<int>{7}, 5000);
}

void TstMeterHub::loadReturnsWhileAnOldMeterIsHeld()
{
    // A new project stops the meters of the last one without waiting for
    // their threads: they end there once free, and none reports a reading
    // from the load on.
    HeldMeters f;
    QVERIFY(f.start());
    QCOMPARE(f.loader.loadProject(meterProject(QStringList{"c", "d"})),
             ProjectLoader::Outcome::ProjectLoaded);
    QVERIFY2(f.isHeld(), "the load waited for the meters' threads");
    QCOMPARE(f.media.meters().uuids(), (QStringList{"c", "d"}));

    f.release();
    QTRY_VERIFY_WITH_TIMEOUT(queriesOf(f.device, "qc") == 1 && queriesOf(f.device, "qd") == 1, 5000);
    QVERIFY(f.device.answer("L:7", Group, AnswerPort));
    QTRY_VERIFY_WITH_TIMEOUT(
        f.receiver.valuesOf("c") == QList<int>{7} && f.receiver.valuesOf("d") == QList<int>{7}, 5000);
    QVERIFY(f.receiver.valuesOf("a").isEmpty());
    QVERIFY(f.receiver.valuesOf("b").isEmpty());
    QCOMPARE(queriesOf(f.device, "qa"), 1);
    QCOMPARE(queriesOf(f.device, "qb"), 1);
}

void TstMeterHub::capacityFollowsTheOpenFileLimit_data()
{
    // The soft open-file limit, as descriptors beyond those left to the rest
    // of the client, and the meters it holds.
    QTest::addColumn<int>("beyondReserve");
    QTest::addColumn<int>("meters");
    const int per = MeterHub::DescriptorsPerMeter;
    QTest::newRow("nothing beyond the reserve") << 0 << 0;
    QTest::newRow("one meter and a part") << per + per - 1 << 1;
    QTest::newRow("three meters") << 3 * per << 3;
    QTest::newRow("more than the most") << per * MeterHub::MaxMeters + 10 * per << MeterHub::MaxMeters;
}

void TstMeterHub::capacityFollowsTheOpenFileLimit()
{
    // A project of more meters than the limit holds is refused and the last
    // project's meters go on; one that fits is loaded.
    QFETCH(int, beyondReserve);
    QFETCH(int, meters);
    FakeLevelDevice device(LocalIp, DevicePort);
    QVERIFY(device.open());
    LoadedMeters f;
    QCOMPARE(f.loader.loadProject(meterProject(QStringList{"last"})), ProjectLoader::Outcome::ProjectLoaded);
    const QStringList before = f.media.meters().uuids();

    rlimit usual{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    const auto restore = qScopeGuard([&usual] { ::setrlimit(RLIMIT_NOFILE, &usual); });
    rlimit limit = usual;
    limit.rlim_cur = rlim_t(MeterHub::ReservedDescriptors + beyondReserve);
    if (usual.rlim_max != RLIM_INFINITY && limit.rlim_cur > usual.rlim_max)
        QSKIP("the hard open-file limit is lower");
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QCOMPARE(MeterHub::capacity(), meters);
    QCOMPARE(f.media.meterCapacity(), meters);

    QStringList uuids;
    for (int i = 0; i <= meters; ++i)
        uuids << QStringLiteral("m%1").arg(i);
    QCOMPARE(f.loader.loadProject(meterProject(uuids)), ProjectLoader::Outcome::ProjectRejected);
    QCOMPARE(f.media.meters().uuids(), before);
    QCOMPARE(f.media.meters().workerThreads().size(), MeterHub::WorkerThreads);
    if (meters > 0 && meters <= 3) {
        uuids.removeLast();
        QCOMPARE(f.loader.loadProject(meterProject(uuids)), ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(f.media.meters().count(), meters);
    }
}

QTEST_GUILESS_MAIN(TstMeterHub)
#include "tst_meterhub.moc"
