#include "FakeLoaderDownload.h"
#include "IcmpProbe.h"
#include "MeterFixture.h"
#include "MeterHub.h"
#include "MeterReceiver.h"
#include "NetnsGuard.h"
#include "PreviewSet.h"
#include "ProbeCalls.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>

// The reachability check against a peer namespace whose kernel answers no
// echo request (icmp_echo_ignore_all=1 there) and whose fake answers each
// one with replies that must not count: another identifier, a reply cut to
// 4 bytes, and, for its second address 192.0.2.3, a right reply sent from
// 192.0.2.2. Meanwhile another meter pings the live 127.0.0.1 every 100 ms,
// so ICMP packets keep arriving on every raw socket.
namespace
{
const QString LocalIp = QStringLiteral("192.0.2.1");
const QString Silent = QStringLiteral("192.0.2.2");
const QString OtherSource = QStringLiteral("192.0.2.3");

void pinger(MeterHub &meters, const QString &uuid, const QString &host, int period)
{
    meters.add(uuid, MeterFixture::query(host, 0, "ping", period), MeterFixture::answer("", 0, "", ""),
               LocalIp);
}

QString listen(const QString &uuid, const QString &host)
{
    return QStringLiteral("Listen{\nUUID=%1\nCmd{\nIP=%2\nPort=0\nHex=0\nTime=100\nKey=\nData=ping\n}\n"
                          "Cmd{\nIP=\nPort=0\nHex=0\nKey=\nData=\n}\n}\n")
        .arg(uuid, host);
}

QByteArray project(const QStringList &meters)
{
    return ProjectFixture::project(
        QStringLiteral("UI{\nUISize=1920x1080\nPage{\nID=1\nName=One\n%1}\n}\n").arg(meters.join(QString())));
}
} // namespace

class TstMetersE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void silentHostGivesZero_data();
    void silentHostGivesZero();
    void secondLoadStopsThePingingMeters();
};

void TstMetersE2E::initTestCase()
{
    NetnsGuard::require();
    if (::geteuid() != 0)
        QSKIP("the raw ICMP socket and the namespace settings need root");
}

void TstMetersE2E::cleanup()
{
    MeterFixture::setPingGroupRange(false);
}

void TstMetersE2E::silentHostGivesZero_data()
{
    QTest::addColumn<bool>("datagramSocket");
    QTest::addColumn<QString>("host");
    QTest::newRow("raw socket, wrong replies") << false << Silent;
    QTest::newRow("raw socket, reply from another address") << false << OtherSource;
    QTest::newRow("datagram socket, wrong replies") << true << Silent;
    QTest::newRow("datagram socket, reply from another address") << true << OtherSource;
}

void TstMetersE2E::silentHostGivesZero()
{
    QFETCH(bool, datagramSocket);
    QFETCH(QString, host);
    QVERIFY(MeterFixture::setPingGroupRange(datagramSocket));
    MeterReceiver receiver;
    QSignalSpy reading(&receiver, &MeterReceiver::reading);
    MeterHub m{&receiver};
    pinger(m, "live", "127.0.0.1", 100);
    QTRY_VERIFY_WITH_TIMEOUT(receiver.valuesOf("live").size() >= 2, 5000);

    // One check, on its own clock and thread: it ends by its deadline
    // although packets keep coming, and none of them counts.
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    std::atomic<int> backend{-1};
    std::atomic<qint64> took{0};
    std::thread check([&] {
        IcmpProbe probe;
        QElapsedTimer clock;
        clock.start();
        result = int(probe.check(host));
        took = clock.elapsed();
        backend = int(probe.lastBackend());
        done = true;
    });
    // A failed wait stops the live meter first, so that even a check that
    // never ends on its own returns before the join.
    auto join = qScopeGuard([&] {
        m.shutdown();
        check.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    QCOMPARE(result.load(), int(IcmpProbe::Result::NoReply));
    QCOMPARE(backend.load(), int(datagramSocket ? IcmpProbe::Backend::Datagram : IcmpProbe::Backend::Raw));
    QVERIFY2(took >= IcmpProbe::TimeoutMs, qPrintable(QString::number(took)));
    qInfo("check of %s took %lld ms", qPrintable(host), took.load());

    // The same through a meter: readings of 0, one per period, while the
    // live meter keeps reading 1. With a receive time-out that restarted at
    // every packet the first reading would never come.
    pinger(m, "silent", host, 100);
    QTRY_VERIFY_WITH_TIMEOUT(receiver.valuesOf("silent").size() >= 2, 5000);
    QVERIFY(!receiver.valuesOf("silent").contains(1));
    QVERIFY(!receiver.valuesOf("live").contains(0));
}

void TstMetersE2E::secondLoadStopsThePingingMeters()
{
    MeterReceiver receiver;
    ProjectModel model;
    // The meters' owner as the core object has it.
    PreviewSet media(&receiver, LocalIp);
    const MeterHub &meters = media.meters();
    FakeLoaderDownload download;
    download.account = FakeLoaderDownload::openAccount(model);
    ProjectLoader loader(model, download, download, download, media);

    QCOMPARE(loader.loadProject(
                 project({listen("a", Silent), listen("b", OtherSource), listen("c", "127.0.0.1")})),
             ProjectLoader::Outcome::ProjectLoaded);
    QCOMPARE(meters.count(), 3);
    // Every meter has read at least once, so checks are under way.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.valuesOf("a").size() >= 2 && receiver.valuesOf("b").size() >= 2 &&
                                 receiver.valuesOf("c").size() >= 2,
                             5000);

    // The checks of the silent hosts are under way when the next load stops
    // their meters; the load does not wait for them, and they end without
    // waiting out their time-out: no poll of theirs begins once they are
    // asked to stop.
    ProbeCalls::resetStopCounts();
    QTRY_VERIFY_WITH_TIMEOUT(ProbeCalls::icmpPolls >= 3, 5000);
    QCOMPARE(loader.loadProject(project({listen("d", "127.0.0.1")})), ProjectLoader::Outcome::ProjectLoaded);
    QCOMPARE(meters.count(), 1);
    QCOMPARE(ProbeCalls::icmpPollsAfterStop.load(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(receiver.valuesOf("d").contains(1), 5000);
    // Nothing of the old meters arrives after the load.
    const int before = receiver.readings.size();
    QTRY_VERIFY_WITH_TIMEOUT(receiver.readings.size() >= before + 2, 5000);
    for (int i = before; i < receiver.readings.size(); ++i)
        QCOMPARE(receiver.readings.at(i).uuid, QStringLiteral("d"));

    media.stopMeters();
    media.deleteMeters();
}

QTEST_GUILESS_MAIN(TstMetersE2E)
#include "tst_meters_e2e.moc"
