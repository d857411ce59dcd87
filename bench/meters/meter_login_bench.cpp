// The client's side of the meters' login benchmark: the real core object
// and main window on Xvfb log in to the fake node of the peer namespace,
// which serves the sample project with its level meter replaced by N meters
// that all ask the peer's level device (192.0.2.2:6200) every 500 ms and
// listen in one group and port (224.169.1.71:60008), where the device
// answers every query.
//   1. N = 1: a login, then three logouts each followed by a second login,
//      timed from the logout to the last meter made (median t1);
//   2. N = 1024: a logout and login into the large project, G the longest
//      gap between ticks of a 1 ms timer of the GUI thread from the login
//      click until 10 s after, T the client's threads at the end of those
//      10 s;
//   3. N = 1024: three logouts and second logins timed as in 1 (median tN).
// The last line reads
//   "meter-bench-1024: gui_gap_ms=G relogin_ratio=R threads=T"
// with R = tN / t1. A login that does not end within 30 s counts as 30 s.
#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "ProcessStatus.h"
#include "ProjectBuilder.h"
#include "ProjectLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{
constexpr int LargeProject = 1024;
constexpr int LoginLimitMs = 30000;
constexpr int WatchMs = 10000;

// Runs the event loop until done() holds or ms have passed.
bool waitFor(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The sample project with its level meter replaced by `meters` meters on
// the peer's level device, in a grid over the first page.
QByteArray meterProject(int meters)
{
    QByteArray project = ProjectLoader::sampleProject();
    const int from = project.indexOf("Listen{\r\nLayer=0\r\n");
    const int to = project.indexOf("Page{\r\nID=2\r\n");
    if (from < 0 || to < from)
        return QByteArray();
    // The block ends with its own closing line and that of the page.
    const int end = project.lastIndexOf("}\r\n}\r\n", to);
    if (end < from)
        return QByteArray();
    QByteArray blocks;
    for (int i = 0; i < meters; ++i) {
        const int x = 10 + (i % 64) * 29;
        const int y = 100 + (i / 64) * 60;
        blocks +=
            "Listen{\r\nLayer=0\r\nMin=0\r\nMax=100\r\nMode=1\r\nIP=192.0.2.2\r\nUUID=m" +
            QByteArray::number(i) + "\r\nText_en=0\r\nBkRect{\r\nPos=" + QByteArray::number(x) + ',' +
            QByteArray::number(y) +
            ",20x50\r\nMode=1\r\nPic=\r\nEgWidth=1\r\nEgClr=88,199,238\r\nClr=19,248,58\r\n"
            "Clr2=228,180,31\r\nTrans=100\r\nLayer=0\r\n}\r\n"
            "Cmd{\r\nIP=192.0.2.2\r\nPort=6200\r\nTcp=0\r\nHex=0\r\nTime=500\r\nIPStr=192.0.2.2\r\nKey=\r\n"
            "Data={GetAoData;100;224.169.1.71,60008}\r\n}\r\n"
            "Cmd{\r\nIP=224.169.1.71\r\nPort=60008\r\nTcp=0\r\nHex=0\r\nTime=0\r\nIPStr=224.169.1.71\r\n"
            "Key=&value\r\nData={GetAoData;&value}\r\n}\r\n}\r\n";
    }
    project.replace(from, end + 3 - from, blocks);
    return project;
}

class Bench
{
public:
    ~Bench()
    {
        main.close();
        if (api)
            api->stopWorkers();
        delete api;
    }

    bool setUp()
    {
        if (!fake.openNode() || !fake.reset() || !small.isValid() || !large.isValid() || !data.isValid())
            return false;
        smallServed = ProjectBuilder::serve(small.path(), meterProject(1));
        largeServed = ProjectBuilder::serve(large.path(), meterProject(LargeProject));
        if (smallServed.isEmpty() || largeServed.isEmpty() || !fake.set(smallServed))
            return false;
        api = new ImServerApi(nullptr, data.path());
        if (!main.open(api, QSize(1280, 720)))
            return false;
        main.item("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
        main.item("tf_sIp")->setProperty("text", QString());
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            if (sampling && tick.isValid())
                worstGap = std::max(worstGap, tick.nsecsElapsed());
            tick.start();
        });
        ticker.start(1);
        return true;
    }

    bool serve(int meters) { return fake.set(meters == 1 ? smallServed : largeServed); }

    // The time in ms from the click to the last of `meters` meters made;
    // LoginLimitMs when it did not come.
    double login(int meters)
    {
        QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
        QElapsedTimer clock;
        clock.start();
        if (!main.login(QStringLiteral("operator"), QStringLiteral("secret")))
            return LoginLimitMs;
        const bool done = waitFor(
            [&] {
                if (loggedIn.isEmpty() || !loggedIn.first().first().toBool())
                    return false;
                QQuickItem *area = main.item("panel1");
                return area && MainWindowFixture::widgetCount(area, "listenarray") == meters;
            },
            LoginLimitMs);
        return done ? double(clock.elapsed()) : double(LoginLimitMs);
    }

    // A logout, then a login, timed together.
    double relogin(int meters)
    {
        QElapsedTimer clock;
        clock.start();
        if (!QMetaObject::invokeMethod(main.window(), "logOut"))
            return LoginLimitMs;
        const double took = login(meters);
        return took >= LoginLimitMs ? double(LoginLimitMs) : double(clock.elapsed());
    }

    // The logout and login into the large project, watched.
    double watchedLogin(int meters, double *loginMs)
    {
        if (!QMetaObject::invokeMethod(main.window(), "logOut"))
            return -1;
        worstGap = 0;
        tick.start();
        sampling = true;
        QElapsedTimer clock;
        clock.start();
        *loginMs = login(meters);
        waitFor([] { return false; }, int(std::max<qint64>(0, WatchMs - clock.elapsed())));
        sampling = false;
        return double(worstGap) / 1e6;
    }

private:
    FakeControl fake;
    QTemporaryDir small;
    QTemporaryDir large;
    QTemporaryDir data;
    QByteArray smallServed;
    QByteArray largeServed;
    ImServerApi *api = nullptr;
    MainWindowFixture main;
    QTimer ticker;
    QElapsedTimer tick;
    qint64 worstGap = 0;
    bool sampling = false;
};
} // namespace

int main(int argc, char **argv)
{
    NetnsGuard::require();
    AppStartup::installFontSubstitutes();
    QApplication app(argc, argv);
    Bench bench;
    if (!bench.setUp()) {
        std::fprintf(stderr, "meter login bench: set-up failed\n");
        return 1;
    }
    const double first = bench.login(1);
    std::printf("login, 1 meter: %.0f ms\n", first);
    QList<double> small;
    for (int i = 0; i < 3; ++i) {
        small << bench.relogin(1);
        std::printf("logout and login, 1 meter: %.0f ms\n", small.last());
        std::fflush(stdout);
    }
    if (!bench.serve(LargeProject))
        return 1;
    double loginMs = 0;
    const double gap = bench.watchedLogin(LargeProject, &loginMs);
    const int threads = ProcessStatus::threads();
    std::printf("logout and login, %d meters: %.0f ms; longest GUI gap in 10 s %.1f ms; %d threads\n",
                LargeProject, loginMs, gap, threads);
    std::fflush(stdout);
    QList<double> large;
    for (int i = 0; i < 3; ++i) {
        large << bench.relogin(LargeProject);
        std::printf("logout and login, %d meters: %.0f ms\n", LargeProject, large.last());
        std::fflush(stdout);
    }
    const double ratio = median(large) / median(small);
    std::printf("meter-bench-1024: gui_gap_ms=%.1f relogin_ratio=%.2f threads=%d\n", gap, ratio, threads);
    std::fflush(stdout);
    return 0;
}
