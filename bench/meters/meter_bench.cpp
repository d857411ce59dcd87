// Runs in the client namespace of tests/harness/e2e-run, whose peer
// 192.0.2.2 answers no echo request. A meter pings the live 127.0.0.1 every
// 100 ms throughout, so ICMP packets keep reaching every raw socket.
//   check: one reachability check of 192.0.2.2, repeated
//   load:  a project with three meters pinging every 100 ms (two of them the
//          silent host), then the next load, timed, repeated
// The last line reads "meter-bench: check_max_ms=C load_max_ms=L" and the
// program fails when a check takes over 600 ms or a load over 1000 ms.
#include "IcmpProbe.h"
#include "ListenThread.h"
#include "ProjectLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace
{
const QString LocalIp = QStringLiteral("192.0.2.1");
const QString Silent = QStringLiteral("192.0.2.2");
constexpr qint64 CheckLimitMs = 600;
constexpr qint64 LoadLimitMs = 1000;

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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ListenThread *live = ListenThread::launch("live", ping("127.0.0.1", 100), {}, nullptr, LocalIp);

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
    ProjectLoader loader(model);
    QList<ListenThread *> threads;
    loader.hooks.checkAccount = [&] {
        model.userDataList.append(user_data());
        model.currentUser = &model.userDataList.last();
        return true;
    };
    loader.widgets().startMeter = [&](const listen_data &m) {
        threads.append(ListenThread::launch(m.uuid, m.sendMap, m.recvMap, nullptr, LocalIp));
    };
    loader.hooks.stopMeters = [&] { ListenThread::stopAll(threads); };
    loader.hooks.deleteMeters = [&] {
        qDeleteAll(threads);
        threads.clear();
    };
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
    ListenThread::stopAll(threads);
    qDeleteAll(threads);
    ListenThread::stopAll({live});
    delete live;

    std::printf("meter-bench: check_max_ms=%lld load_max_ms=%lld\n", checkMax, loadMax);
    return checkMax <= CheckLimitMs && loadMax <= LoadLimitMs ? 0 : 1;
}
