// Runs in the client namespace of tests/harness/e2e-run, whose peer
// 192.0.2.2 answers no echo request. A meter pings the live 127.0.0.1 every
// 100 ms throughout, so ICMP packets keep reaching every raw socket.
//   check: one reachability check of 192.0.2.2, repeated
//   load:  a project with three meters pinging every 100 ms (two of them the
//          silent host), then the next load, timed, repeated
//   flood: a meter's answer port flooded from the client's own namespace for
//          3 s while every reading costs the main thread 20 us; G is the
//          longest gap of a 5 ms timer of the main thread beyond its period,
//          R the readings still delivered after the flood ended
// The last line reads
//   "meter-bench: check_max_ms=C load_max_ms=L flood_gap_ms=G after_flood=R"
// and the program fails when a check takes over 600 ms, a load over
// 1000 ms or a flood gap over 200 ms.
#include "FakeLoaderDownload.h"
#include "IcmpProbe.h"
#include "MeterHub.h"
#include "MulticastSocket.h"
#include "PreviewSet.h"
#include "ProjectLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
const QString LocalIp = QStringLiteral("192.0.2.1");
const QString Silent = QStringLiteral("192.0.2.2");
constexpr qint64 CheckLimitMs = 600;
constexpr qint64 LoadLimitMs = 1000;
constexpr qint64 FloodGapLimitMs = 200;
const QString Group = QStringLiteral("224.169.1.71");
constexpr quint16 AnswerPort = 60008;

QVariantMap ping(const QString &host, int period)
{
    return {{"ip", host}, {"port", "0"}, {"hex", "0"}, {"time", QString::number(period)}, {"data", "ping"}};
}

QByteArray project(const QStringList &hosts)
{
    QString meters;
    for (int i = 0; i < hosts.size(); ++i)
        meters +=
            QStringLiteral("Listen{\r\nUUID=m%1\r\nCmd{\r\nIP=%2\r\nPort=0\r\nTime=100\r\nData=ping\r\n}\r\n"
                           "Cmd{\r\nIP=\r\nPort=0\r\n}\r\n}\r\n")
                .arg(i)
                .arg(hosts.at(i));
    return QStringLiteral("UI{\r\nUISize=1920x1080\r\nPage{\r\nID=1\r\nName=One\r\n%1}\r\n}\r\n")
        .arg(meters)
        .toLatin1();
}
// Stands in for the core object's slot: each reading costs 20 us.
class BusyReceiver : public QObject
{
    Q_OBJECT
public:
    int readings = 0;
public slots:
    void listenValue(QString, int)
    {
        ++readings;
        QElapsedTimer spin;
        spin.start();
        while (spin.nsecsElapsed() < 20000) {
        }
    }
};

struct FloodResult {
    qint64 gapMs = 0;
    int afterFlood = 0;
    int during = 0;
};

FloodResult flood()
{
    BusyReceiver receiver;
    MeterHub meter(&receiver);
    meter.add(
        "flood", {{"ip", LocalIp}, {"port", "9"}, {"hex", "0"}, {"time", "0"}, {"data", "q"}},
        {{"ip", Group}, {"port", QString::number(AnswerPort)}, {"hex", "0"}, {"key", "&v"}, {"data", "&v"}},
        LocalIp);
    // In its group once it has had its time to join.
    QElapsedTimer settle;
    settle.start();
    while (!settle.hasExpired(300))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::atomic<bool> stop{false};
    std::thread flooder([&] {
        QUdpSocket s;
        s.bind(QHostAddress(LocalIp), 0);
        MulticastSocket::setMulticastInterface(&s, LocalIp);
        MulticastSocket::setMulticastLoopback(&s, true);
        int i = 0;
        while (!stop)
            s.writeDatagram(QByteArray::number(++i % 1000), QHostAddress(Group), AnswerPort);
    });
    FloodResult result;
    QElapsedTimer tick;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tick.isValid())
            result.gapMs = std::max(result.gapMs, tick.elapsed() - 5);
        tick.start();
    });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(3000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    stop = true;
    flooder.join();
    result.during = receiver.readings;
    // What is still on its way arrives within a second.
    clock.restart();
    while (!clock.hasExpired(1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    timer.stop();
    result.afterFlood = receiver.readings - result.during;
    meter.shutdown();
    std::printf("flood: %d answers read, %d readings during the flood, %d after it, longest gap %lld ms\n",
                meter.answersRead(), result.during, result.afterFlood, result.gapMs);
    return result;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MeterHub live;
    live.add("live", ping("127.0.0.1", 100), {}, LocalIp);

    qint64 checkMax = 0;
    for (int i = 0; i < 10; ++i) {
        IcmpProbe probe;
        QElapsedTimer clock;
        clock.start();
        const IcmpProbe::Result r = probe.check(Silent);
        const qint64 took = clock.elapsed();
        checkMax = std::max(checkMax, took);
        std::printf("check %d: %lld ms, %s\n", i, took,
                    r == IcmpProbe::Result::NoReply ? "no reply" : "UNEXPECTED");
    }

    ProjectModel model;
    // The meters' owner as the core object has it, nobody taking readings.
    PreviewSet media(nullptr, LocalIp);
    FakeLoaderDownload download;
    download.account = FakeLoaderDownload::openAccount(model);
    ProjectLoader loader(model, download, download, download, media);
    const QByteArray three = project({Silent, Silent, QStringLiteral("127.0.0.1")});
    qint64 loadMax = 0;
    loader.loadProject(three);
    for (int i = 0; i < 5; ++i) {
        // Checks of the silent host under way in both of its meters.
        QThread::msleep(1300);
        QElapsedTimer clock;
        clock.start();
        loader.loadProject(three);
        const qint64 took = clock.elapsed();
        loadMax = std::max(loadMax, took);
        std::printf("load %d: %lld ms\n", i, took);
    }
    media.stopMeters();
    media.deleteMeters();
    live.shutdown();

    const FloodResult f = flood();

    std::printf("meter-bench: check_max_ms=%lld load_max_ms=%lld flood_gap_ms=%lld after_flood=%d\n",
                checkMax, loadMax, f.gapMs, f.afterFlood);
    return checkMax <= CheckLimitMs && loadMax <= LoadLimitMs && f.gapMs <= FloodGapLimitMs ? 0 : 1;
}

#include "meter_bench.moc"
