// The download thread with crafted chunk datagrams, inside a private network
// namespace: the node is 192.0.2.1, a stranger 127.0.0.1.
#include "DatagramBudget.h"
#include "DatagramRecorder.h"
#include "HandOver.h"
#include "LoginFlow.h"
#include "NetnsGuard.h"
#include "NodeWire.h"
#include "ProjectModel.h"
#include "UDPThread.h"

#include <QCryptographicHash>
#include <QSemaphore>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

enum class From { Node, Stranger };

struct Action {
    enum Kind { Chunk, Raw, Begin, Cancel, AwaitHandover, AwaitSteps } kind = Chunk;
    From from = From::Node;
    quint32 count = 0;
    quint32 index = 0;
    QByteArray payload; // or the raw datagram
};

Action chunk(quint32 count, quint32 index, const QByteArray &payload, From from = From::Node)
{
    return Action{Action::Chunk, from, count, index, payload};
}
Action raw(const QByteArray &bytes)
{
    return Action{Action::Raw, From::Node, 0, 0, bytes};
}
// A new transfer; with the MD5 (hex) of the file the node announced.
Action begin(const QByteArray &digest = QByteArray())
{
    return Action{Action::Begin, From::Node, 0, 0, digest};
}
Action cancel()
{
    return Action{Action::Cancel, From::Node, 0, 0, {}};
}
// Waits until this many handovers have come (the silence has passed).
Action awaitHandovers(int n)
{
    return Action{Action::AwaitHandover, From::Node, 0, quint32(n), {}};
}

// Waits until this many chunks have been taken in.
Action awaitSteps(int n)
{
    return Action{Action::AwaitSteps, From::Node, 0, quint32(n), {}};
}

// Stops the thread when the test leaves, failed or not.
struct StopOnExit {
    QThread &thread;
    ~StopOnExit()
    {
        thread.quit();
        thread.wait();
    }
};

struct Handover {
    QByteArray data;
    bool complete = false;
    bool operator==(const Handover &o) const { return data == o.data && complete == o.complete; }
};

} // namespace

Q_DECLARE_METATYPE(QList<Action>)
Q_DECLARE_METATYPE(QList<Handover>)
Q_DECLARE_METATYPE(QList<float>)

namespace QTest
{
template <> char *toString(const Handover &h)
{
    const QByteArray shown = h.data.size() > 60 ? h.data.left(60) + "..." : h.data;
    return qstrdup(QByteArray((h.complete ? "file " : "missing ") + shown).constData());
}
} // namespace QTest

// Collects the thread's signals in the test's thread (queued).
class Collector : public QObject
{
    Q_OBJECT
public:
    QList<Handover> handovers;
    QList<float> steps;

    // Takes the thread's file and progress, queued to this thread.
    void listenTo(UDPThread &thread)
    {
        connect(&thread, &UDPThread::recvData, this, &Collector::data);
        connect(&thread, &UDPThread::recvStep, this, &Collector::step);
        connect(&thread, &UDPThread::recvRefused, this, &Collector::refused);
    }
public slots:
    // Queued from the download thread.
    void data(QByteArray str, bool complete)
    {
        HandOver::acquire(sender());
        handovers.append(Handover{str, complete});
    }
    // A whole set that was not the file: shown as the handover "refused".
    void refused()
    {
        HandOver::acquire(sender());
        handovers.append(Handover{"refused", false});
    }
    void step(float percent)
    {
        HandOver::acquire(sender());
        steps.append(percent);
    }
};

// Holds the event loop of the thread it lives in, in a call of its own,
// until resumed. It is made before that thread starts and called by name, so
// nothing of it reaches the thread through a functor the test allocates.
class LoopHold : public QObject
{
    Q_OBJECT
public:
    QSemaphore busy;
    QSemaphore resume;

public slots:
    void hold()
    {
        busy.release();
        resume.acquire();
    }
};

class TstUdpThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void transfer_data();
    void transfer();
    void rejected_data();
    void rejected();
    void progressIsHeldOverCount();
    void largePackNeedsARetryPass();
    void requestWaitsForTheDownloadPort();
    void burstWhileBusyArrivesWhole();

private:
    void run(const QList<Action> &script, Collector &collector, int handovers);
    QUdpSocket node;
    QUdpSocket stranger;
};

void TstUdpThread::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(node.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
}

static QByteArray header(quint32 count, quint32 index)
{
    QByteArray h(8, '\0');
    qToLittleEndian(count, h.data());
    qToLittleEndian(index, h.data() + 4);
    return h;
}

// The payloads 0 .. count-1 in order: the file a whole transfer hands over.
template <typename Payload> static QByteArray joined(int count, Payload payload)
{
    QByteArray file;
    for (int i = 0; i < count; ++i)
        file += payload(i);
    return file;
}

void TstUdpThread::run(const QList<Action> &script, Collector &collector, int handovers)
{
    UDPThread thread;
    collector.listenTo(thread);
    thread.start();
    StopOnExit stop{thread};
    QTRY_VERIFY(thread.isListening());
    const QHostAddress to(QStringLiteral("192.0.2.1"));
    for (const Action &a : script) {
        switch (a.kind) {
        case Action::Begin:
            thread.beginTransfer(node.localAddress(), a.payload);
            break;
        case Action::Cancel:
            thread.cancelTransfer();
            break;
        case Action::AwaitSteps:
            QTRY_COMPARE_WITH_TIMEOUT(collector.steps.size(), int(a.index), 3000);
            break;
        case Action::AwaitHandover:
            QTRY_COMPARE_WITH_TIMEOUT(collector.handovers.size(), int(a.index), 3000);
            break;
        case Action::Raw:
            QCOMPARE(node.writeDatagram(a.payload, to, UDPThread::port), qint64(a.payload.size()));
            break;
        case Action::Chunk: {
            QUdpSocket &from = a.from == From::Node ? node : stranger;
            const QByteArray datagram = header(a.count, a.index) + a.payload;
            QCOMPARE(from.writeDatagram(datagram, to, UDPThread::port), qint64(datagram.size()));
            break;
        }
        }
    }
    // The silence step comes UDPThread::silenceMsecs after the last chunk;
    // after the expected handovers, wait past another silence so that one
    // that should not come has had its chance.
    QTRY_COMPARE_WITH_TIMEOUT(collector.handovers.size(), handovers, 3000);
    QTest::qWait(UDPThread::silenceMsecs + 150);
    thread.quit();
    QVERIFY(thread.wait(5000));
}

void TstUdpThread::transfer_data()
{
    QTest::addColumn<QList<Action>>("script");
    QTest::addColumn<QList<Handover>>("expected");

    const QByteArray a("aaaa"), b("bbbb"), c("cc"), d("dddd"), e("e");
    const QByteArray abc = a + b + c;

    QTest::newRow("order 2,0,1") << QList<Action>{begin(), chunk(3, 2, c), chunk(3, 0, a), chunk(3, 1, b)}
                                 << QList<Handover>{{abc, true}};
    // With the digest the node announced, the bytes decide; without one, two
    // copies that differ leave no way to tell which is the node's.
    const QByteArray abcDigest = QCryptographicHash::hash(abc, QCryptographicHash::Md5).toHex();
    QTest::newRow("duplicate keeps the first copy")
        << QList<Action>{begin(abcDigest), chunk(3, 0, a), chunk(3, 1, b), chunk(3, 1, "XXXX"),
                         chunk(3, 2, c)}
        << QList<Handover>{{abc, true}};
    QTest::newRow("two different copies without a digest: refused")
        << QList<Action>{begin(), chunk(3, 0, a), chunk(3, 1, b), chunk(3, 1, "XXXX"), chunk(3, 2, c)}
        << QList<Handover>{{"refused", false}};
    QTest::newRow("a forged first copy, digest known: the node's copy is the file")
        << QList<Action>{begin(abcDigest), chunk(3, 0, "XXXX"), chunk(3, 0, a), chunk(3, 1, b),
                         chunk(3, 2, c)}
        << QList<Handover>{{abc, true}};
    QTest::newRow("a file of another digest than announced: refused")
        << QList<Action>{begin(QCryptographicHash::hash("other", QCryptographicHash::Md5).toHex()),
                         chunk(3, 0, a), chunk(3, 1, b), chunk(3, 2, c)}
        << QList<Handover>{{"refused", false}};
    QTest::newRow("the same copy twice without a digest")
        << QList<Action>{begin(), chunk(3, 0, a), chunk(3, 1, b), chunk(3, 1, b), chunk(3, 2, c)}
        << QList<Handover>{{abc, true}};
    QTest::newRow("missing 1,3 then the retry completes")
        << QList<Action>{begin(),           chunk(5, 0, a), chunk(5, 2, c), chunk(5, 4, e),
                         awaitHandovers(1), chunk(5, 3, d), chunk(5, 1, b)}
        << QList<Handover>{{"1,3", false}, {a + b + c + d + e, true}};
    // The chunks are held by index: the gaps before the first, between and
    // after the last held chunk are listed.
    QTest::newRow("missing at both ends")
        << QList<Action>{begin(),        chunk(6, 2, c), chunk(6, 3, d), awaitHandovers(1),
                         chunk(6, 0, a), chunk(6, 1, b), chunk(6, 5, e), chunk(6, 4, d)}
        << QList<Handover>{{"0,1,4,5", false}, {a + b + c + d + d + e, true}};
    QTest::newRow("one chunk") << QList<Action>{begin(), chunk(1, 0, "only")}
                               << QList<Handover>{{"only", true}};
    QTest::newRow("empty payloads") << QList<Action>{begin(), chunk(2, 1, ""), chunk(2, 0, "")}
                                    << QList<Handover>{{"", true}};
    QTest::newRow("index not below the count is not stored")
        << QList<Action>{begin(), chunk(2, 5, "junk"), chunk(2, 0, a), chunk(2, 1, b)}
        << QList<Handover>{{a + b, true}};
    QTest::newRow("reset drops the earlier transfer")
        << QList<Action>{begin(), chunk(2, 0, "old0"), awaitSteps(1), begin(), chunk(2, 1, b), chunk(2, 0, a)}
        << QList<Handover>{{a + b, true}};
}

void TstUdpThread::transfer()
{
    QFETCH(QList<Action>, script);
    QFETCH(QList<Handover>, expected);
    Collector collector;
    run(script, collector, expected.size());
    QCOMPARE(collector.handovers, expected);
}

void TstUdpThread::rejected_data()
{
    QTest::addColumn<QList<Action>>("script");
    QTest::addColumn<QList<Handover>>("expected");
    const QByteArray a("aaaa"), b("bbbb"), c("cc");
    const QByteArray abc = a + b + c;
    const QByteArray abcDigest = QCryptographicHash::hash(abc, QCryptographicHash::Md5).toHex();

    // Regressions: each of these once handed over an empty or wrong file.
    QTest::newRow("short datagram is ignored")
        << QList<Action>{begin(), raw("\x01\x00\x00")} << QList<Handover>{};
    QTest::newRow("empty datagram is ignored") << QList<Action>{begin(), raw("")} << QList<Handover>{};
    QTest::newRow("short datagram amid a transfer")
        << QList<Action>{begin(), chunk(2, 0, a), raw(QByteArray("\x05\x00\x00\x00\x00\x00\x00", 7)),
                         chunk(2, 1, b)}
        << QList<Handover>{{a + b, true}};
    QTest::newRow("count 0 is ignored") << QList<Action>{begin(), chunk(0, 0, a)} << QList<Handover>{};
    QTest::newRow("count with top bit is ignored")
        << QList<Action>{begin(), chunk(0x80000001u, 0, a)} << QList<Handover>{};
    QTest::newRow("count above the cap is ignored")
        << QList<Action>{begin(), chunk(0x7ffffff0u, 0, a), chunk(65537, 0, a)} << QList<Handover>{};
    QTest::newRow("index with top bit is not chunk 0")
        << QList<Action>{begin(), chunk(2, 0x80000000u, "bad"), chunk(2, 0, a), chunk(2, 1, b)}
        << QList<Handover>{{a + b, true}};
    QTest::newRow("no transfer outstanding") << QList<Action>{chunk(1, 0, a)} << QList<Handover>{};
    QTest::newRow("cancelled transfer")
        << QList<Action>{begin(), cancel(), chunk(1, 0, a)} << QList<Handover>{};
    QTest::newRow("another sender's chunks are ignored")
        << QList<Action>{begin(), chunk(2, 0, "evil", From::Stranger), chunk(9, 3, "evil", From::Stranger),
                         chunk(2, 0, a), chunk(2, 1, b)}
        << QList<Handover>{{a + b, true}};
    QTest::newRow("only a stranger sends")
        << QList<Action>{begin(), chunk(1, 0, a, From::Stranger)} << QList<Handover>{};
    // With the node's digest, chunks of another count are kept apart from
    // the file's, and the bytes decide.
    QTest::newRow("chunks of other counts are kept apart")
        << QList<Action>{begin(abcDigest), chunk(3, 0, a),   chunk(2, 1, "zz"),
                         chunk(3, 1, b),   chunk(9, 0, "x"), chunk(3, 2, c)}
        << QList<Handover>{{abc, true}};
    // Regressions: a forged first chunk announcing 65,536 chunks fixed the
    // count, every real chunk was refused and the login timed out; later 61
    // forged chunks of count 60000 still outweighed the 14 of the file.
    QTest::newRow("forged count before the real chunks")
        << QList<Action>{begin(abcDigest), chunk(65536, 0, "evil"), chunk(3, 0, a), chunk(3, 1, b),
                         chunk(3, 2, c)}
        << QList<Handover>{{abc, true}};
    QList<Action> flood{begin(abcDigest)};
    for (int i = 0; i < 61; ++i)
        flood << chunk(60000, quint32(i), "evil");
    flood << chunk(3, 0, a) << chunk(3, 2, c) << awaitHandovers(1) << chunk(3, 1, b);
    QTest::newRow("more forged chunks than the file has")
        << flood << QList<Handover>{{"1", false}, {abc, true}};
    QTest::newRow("a stray count amid the transfer does not restart it")
        << QList<Action>{begin(abcDigest), chunk(3, 0, a),   chunk(3, 1, b),
                         chunk(7, 5, "x"), chunk(7, 6, "x"), chunk(3, 2, c)}
        << QList<Handover>{{abc, true}};
    // Without a digest nothing tells the node's chunks from a forger's:
    // chunks of two counts refuse the transfer, even when one of them is a
    // whole file of one chunk.
    QTest::newRow("chunks of two counts without a digest: refused")
        << QList<Action>{begin(), chunk(1, 0, "forged"), chunk(3, 0, a), chunk(3, 1, b), chunk(3, 2, c)}
        << QList<Handover>{{"refused", false}};
    QTest::newRow("a chunk after the file is ignored")
        << QList<Action>{begin(), chunk(1, 0, a), awaitHandovers(1), chunk(1, 0, b)}
        << QList<Handover>{{a, true}};
}

void TstUdpThread::rejected()
{
    transfer();
}

void TstUdpThread::progressIsHeldOverCount()
{
    // Every chunk of the burst reports, a repeat with the same value as
    // before it; datagrams that are ignored report nothing.
    Collector collector;
    run({begin(), chunk(4, 0, "a"), chunk(4, 0, "a"), chunk(4, 2, "c"), raw("xx"),
         chunk(4, 1, "b", From::Stranger), chunk(4, 3, "d"), chunk(4, 1, "b")},
        collector, 1);
    QCOMPARE(collector.steps, (QList<float>{0.25f, 0.25f, 0.5f, 0.75f, 1.0f}));
    QCOMPARE(collector.handovers, (QList<Handover>{{"abcd", true}}));
}

void TstUdpThread::largePackNeedsARetryPass()
{
    // Regression: with thousands of chunks coming faster than one wake-up
    // reads, the download socket stopped reading for good; the first pass
    // ended in a list of missing chunks and the chunks sent again were never
    // read. The node leaves one chunk in a hundred out of the first pass and
    // keeps at most `window` chunks in flight (more than one wake-up reads,
    // fewer than the receive buffer holds); on every list of missing chunks
    // it sends those, until the file is whole.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    const int count = 6000;
    const int window = 3 * DatagramBudget::perWake;
    auto payload = [](int i) { return QByteArray::number(i).leftJustified(100, '.'); };
    const QByteArray expected = joined(count, payload);

    Collector collector;
    UDPThread thread;
    collector.listenTo(thread);
    thread.start();
    StopOnExit stop{thread};
    QTRY_VERIFY(thread.isListening());
    thread.beginTransfer(node.localAddress());
    const QHostAddress to(QStringLiteral("192.0.2.1"));

    QList<int> queue;
    for (int i = 0; i < count; ++i) {
        if (i % 100 != 37)
            queue << i;
    }
    int next = 0;
    int sent = 0;
    int stepsBefore = 0;
    int retryPasses = 0;
    for (;;) {
        if (next < queue.size() && sent - (collector.steps.size() - stepsBefore) < window) {
            const int i = queue.at(next++);
            const QByteArray datagram = header(count, quint32(i)) + payload(i);
            QCOMPARE(node.writeDatagram(datagram, to, UDPThread::port), qint64(datagram.size()));
            ++sent;
            continue;
        }
        // A chunk taken in frees room in the window; a chunk the kernel
        // dropped frees none, and the silence after the pass lists it.
        const int steps = collector.steps.size();
        const int handovers = collector.handovers.size();
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return collector.steps.size() > steps || collector.handovers.size() > handovers; },
                10000),
            qPrintable(QStringLiteral("the thread went quiet with %1 chunks in flight after %2 retry passes")
                           .arg(sent - (steps - stepsBefore))
                           .arg(retryPasses)));
        if (collector.handovers.size() == handovers)
            continue;
        const Handover last = collector.handovers.last();
        if (last.complete) {
            QCOMPARE(last.data.size(), expected.size());
            QVERIFY(last.data == expected);
            break;
        }
        ++retryPasses;
        queue.clear();
        for (const QByteArray &index : last.data.split(','))
            queue << index.toInt();
        QVERIFY(!queue.isEmpty());
        next = 0;
        sent = 0;
        stepsBefore = collector.steps.size();
    }
    QVERIFY(retryPasses >= 1);
}

// Regression: a login could send its download request while the download
// thread had not yet bound its port, and the node's first chunks were lost.
// The thread is held before its bind: the request waits, and goes out once
// the port is bound.
void TstUdpThread::requestWaitsForTheDownloadPort()
{
    NodeContext context;
    DatagramRecorder recorder;
    NodeWire wire;
    wire.setSink(&recorder);
    wire.setContext(&context);
    ProjectModel model;
    UDPThread thread;
    LoginFlow flow(&context, &wire, &model, &thread);

    QSemaphore gate;
    connect(
        &thread, &QThread::started, &thread, [&gate] { gate.acquire(); }, Qt::DirectConnection);
    thread.start();
    StopOnExit stop{thread};
    // Let the thread go however the test leaves.
    struct Open {
        QSemaphore &gate;
        ~Open() { gate.release(); }
    } open{gate};

    QVERIFY(flow.start(QStringLiteral("op"), QStringLiteral("pw"), QStringLiteral("192.0.2.1"), QString()));
    recorder.clear();
    flow.discoveryAnswer("{b;7;1,0}", QHostAddress(QStringLiteral("192.0.2.2")));
    QCOMPARE(flow.requestedFile(), QStringLiteral("pic.dat"));
    QVERIFY(!thread.isSettled());
    QCOMPARE(recorder.sent().size(), 0);

    gate.release();
    QTRY_COMPARE(recorder.sent().size(), 1);
    QVERIFY(thread.isListening());
    QCOMPARE(recorder.sent().at(0).text(),
             QStringLiteral("{DownloadFile;7;pic.dat;192.0.2.1,5000,7000,1000}"));
    QCOMPARE(recorder.sent().at(0).to(), QStringLiteral("192.0.2.2:41234"));
}

void TstUdpThread::burstWhileBusyArrivesWhole()
{
    // Regression: the download socket's queue held about 25 chunks of 7008
    // bytes, so a burst of a node that met a thread kept from running for a
    // few milliseconds (a loaded machine) lost most of itself and needed
    // retry passes. A burst of 100 chunks sent while the thread cannot read
    // arrives whole.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    {
        // The kernel caps the queue at its own limit: with a limit below
        // this, the burst cannot show the point.
        const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
        int asked = UDPThread::receiveBufferBytes;
        ::setsockopt(probe, SOL_SOCKET, SO_RCVBUF, &asked, sizeof(asked));
        int got = 0;
        socklen_t length = sizeof(got);
        ::getsockopt(probe, SOL_SOCKET, SO_RCVBUF, &got, &length);
        ::close(probe);
        if (got < 2 * 1024 * 1024)
            QSKIP("the kernel holds a socket's receive queue below 2 MB (net.core.rmem_max)");
    }
    const int count = 100;
    const int size = 7000;
    auto payload = [](int i) { return QByteArray(size, char('A' + i % 26)); };
    const QByteArray expected = joined(count, payload);

    Collector collector;
    UDPThread thread;
    collector.listenTo(thread);
    LoopHold hold;
    hold.moveToThread(&thread);
    thread.start();
    StopOnExit stop{thread};
    // Lets the thread go on when the test leaves, failed or not.
    struct Resume {
        QSemaphore &resume;
        ~Resume() { resume.release(); }
    } resumeOnExit{hold.resume};
    QTRY_VERIFY(thread.isListening());
    thread.beginTransfer(node.localAddress());
    // The thread's event loop is held while the node sends the whole burst.
    QVERIFY(QMetaObject::invokeMethod(&hold, "hold", Qt::QueuedConnection));
    QVERIFY(hold.busy.tryAcquire(1, 5000));
    const QHostAddress to(QStringLiteral("192.0.2.1"));
    for (int i = 0; i < count; ++i) {
        const QByteArray datagram = header(count, quint32(i)) + payload(i);
        QCOMPARE(node.writeDatagram(datagram, to, UDPThread::port), qint64(datagram.size()));
    }
    hold.resume.release();
    QTRY_COMPARE_WITH_TIMEOUT(collector.handovers.size(), 1, 5000);
    QCOMPARE(collector.steps.size(), count);
    QVERIFY(collector.handovers.first().complete);
    QVERIFY(collector.handovers.first().data == expected);
}

QTEST_GUILESS_MAIN(TstUdpThread)
#include "tst_udpthread.moc"
