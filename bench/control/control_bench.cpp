// The client's side of the control benchmark: the real core object and main
// window on Xvfb log in to the fake node of the peer namespace, which serves
// the sample project with these changes: the "light1" button is momentary,
// without a Time, and drives the peer's stamping device (192.0.2.2:6100);
// the "allon" button drives the same device with Time=3000 before each of
// its three payloads; the "audiomx" matrix has 16 x 16 crosspoints whose
// scripts go over TCP to 192.0.2.81, where no host answers; the "wallA"
// panel is a 3 x 3 wall of outputs on the node's address; the "light2"
// button is momentary, without a Time, and writes to the peer's TCP device
// (192.0.2.2:6101), which reports what it reads as the stamping device does.
//
// Each repetition measures, in turn:
//   A  press to datagram at the device, the client idle: the press is due
//      at a set moment (a precise timer), the device stamps the arrival on
//      the same monotonic clock;
//   B  the same while allon's Time=3000 script runs and a background
//      picture is uploaded to the 3 x 3 wall;
//   C  the longest gap between ticks of a 1 ms timer in the GUI thread from
//      the click on the matrix's clear button until 3 s later (the clear's
//      256 crosspoint scripts, each a TCP payload that waits out its 200 ms
//      connection to the silent address; those still waiting then carry on
//      into the next repetition on the link's own thread);
//   F  the lateness of each tick of a 1 ms timer in the GUI thread during
//      the idle presses of A: what the machine costs every event;
//   D  press to payload at the live TCP device (light2) while the matrix's
//      TCP payloads still wait for the silent address (its clear is clicked
//      again first); the device stamps what it reads when it reads it.
// After the repetitions, S: 20 quick taps, by turns, of "proj" (its press
// waits 100 ms) and "light3", whose release is the same script; 1 when
// every press reached the device before its own release. Then M: the
// "volume1" slider, aimed at the stamping device with four payloads per
// position, is dragged to and fro with real mouse moves (one per
// millisecond at most) for 2 s, once per repetition; the smallest gap
// between the arrivals of two of its payloads (each paced 5 ms after the
// one before), and P, the median gap of one drag. Then Q: the median gap
// at the device between the payloads of one matrix clear, 256 crosspoint
// scripts (16 x 16) to the stamping device handed to the core in one call
// of the GUI thread, as the matrix's clear button hands them.
// The figures are the 99th percentiles (nearest rank) of A, B, F and D and
// the largest gap C per repetition, and their medians over the repetitions.
// The last line reads
//   control-bench: press_p99_ms=A busy_p99_ms=B tcp_gui_gap_ms=C floor_p99_ms=F
//   shared_release_ok=S tcp_other_device_p99_ms=D slider_min_gap_ms=M
//   slider_median_gap_ms=P matrix_median_gap_ms=Q
// (one line).
#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "ProjectBuilder.h"
#include "ProjectLoader.h"
#include "QuickItems.h"
#include "WidgetDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <time.h>

namespace
{

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The clock of the device's receive stamps.
qint64 realtimeNs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The text of one widget block of the project, from the line that gives
// its key to the next key line; the changes are made inside it only.
bool changeInBlock(QByteArray &project, const QByteArray &uuid,
                   const QList<QPair<QByteArray, QByteArray>> &changes)
{
    const int from = project.indexOf("UUID=" + uuid + "\r\n");
    if (from < 0)
        return false;
    int to = project.indexOf("UUID=", from + 5);
    if (to < 0)
        to = project.size();
    QByteArray block = project.mid(from, to - from);
    for (const auto &change : changes) {
        if (!block.contains(change.first))
            return false;
        block.replace(change.first, change.second);
    }
    project.replace(from, to - from, block);
    return true;
}

QByteArray benchProject()
{
    QByteArray project = ProjectLoader::sampleProject();
    const QByteArray lights = "IP=192.168.1.64\r\nPort=16457\r\n";
    const QByteArray device = "IP=192.0.2.2\r\nPort=6100\r\n";
    // light1's payloads made its own: allon sends light1's bytes too.
    bool ok = changeInBlock(project, "light1",
                            {{"Link=-1\r\nMode=0\r\n", "Link=-1\r\nMode=1\r\n"},
                             {"Time=100\r\n", "Time=0\r\n"},
                             {"Data=A5 01 01 01 5A", "Data=A5 0F 01 01 5A"},
                             {"Data=A5 01 01 00 5A", "Data=A5 0F 01 00 5A"},
                             {lights, device}}) &&
              changeInBlock(project, "allon", {{"Time=100\r\n", "Time=3000\r\n"}, {lights, device}}) &&
              changeInBlock(project, "light2",
                            {{"Link=-1\r\nMode=0\r\n", "Link=-1\r\nMode=1\r\n"},
                             {"Time=100\r\n", "Time=0\r\n"},
                             {"Tcp=0\r\n", "Tcp=1\r\n"},
                             {"Data=A5 01 02 01 5A", "Data=A5 0E 02 01 5A"},
                             {"Data=A5 01 02 00 5A", "Data=A5 0E 02 00 5A"},
                             {lights, "IP=192.0.2.2\r\nPort=6101\r\n"}}) &&
              changeInBlock(project, "audiomx", {{"Tcp=0\r\n", "Tcp=1\r\n"}}) &&
              // light3 and proj share one release script, as a direction
              // pad's buttons share "stop"; proj's press waits 100 ms.
              changeInBlock(project, "light3",
                            {{"Link=-1\r\nMode=0\r\n", "Link=-1\r\nMode=1\r\n"},
                             {"Time=100\r\n", "Time=0\r\n"},
                             {"Data=A5 01 03 00 5A", "Data=A5 0C 00 00 5A"},
                             {"Data=A5 01 03 01 5A", "Data=A5 0D 03 01 5A"},
                             {lights, device}}) &&
              changeInBlock(project, "proj",
                            {{"Link=-1\r\nMode=0\r\n", "Link=-1\r\nMode=1\r\n"},
                             {"Time=100\r\nIPStr=192.168.1.64\r\nKey=\r\nData=A5 01 11 00 5A",
                              "Time=0\r\nIPStr=192.168.1.64\r\nKey=\r\nData=A5 0C 00 00 5A"},
                             {"Data=A5 01 11 01 5A", "Data=A5 0B 04 01 5A"},
                             {lights, device}}) &&
              // The slider's payloads go to the stamping device, four per
              // position, so that its runs follow each other closely.
              changeInBlock(project, "volume1",
                            {{"IP=192.168.1.71\r\nPort=60008\r\n", device},
                             {"Data={SetAoVolume;&value}\r\n",
                              QByteArray("Data={SetAoVolume;&value}\r\n").repeated(4)}}) &&
              project.count("Scale=4x4") == 1;
    // The matrix's size comes before its key.
    project.replace("Scale=4x4", "Scale=16x16");
    // The 2 x 2 wall becomes 3 x 3, every output on the node's address.
    QByteArray wall = "Size=5760x3240\r\nScale=3x3\r\nClone=-1\r\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            wall += "NodeIP=" + QByteArray::number(r) + ',' + QByteArray::number(c) + ",192.0.2.2\r\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            wall += "NodePos=" + QByteArray::number(r) + ',' + QByteArray::number(c) + ',' +
                    QByteArray::number(c * 1920) + ',' + QByteArray::number(r * 1080) + ",1920x1080\r\n";
    const int from = project.indexOf("Size=3840x2160\r\nScale=2x2\r\n");
    const int to = project.indexOf("NodePos=1,1,1920,1080,1920x1080\r\n");
    ok = ok && from > 0 && to > from;
    if (!ok)
        return QByteArray();
    project.replace(from, to + int(strlen("NodePos=1,1,1920,1080,1920x1080\r\n")) - from, wall);
    project.replace("192.168.1.", "192.0.2.");
    return project;
}

// Runs the event loop until done() holds or ms have passed; it never
// sleeps, so the GUI thread's own timing stays what it is.
bool waitFor(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

double percentile99(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const int rank = int(std::ceil(0.99 * values.size()));
    return values.at(qBound(0, rank - 1, values.size() - 1));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

std::atomic<int> prepared{0};
std::atomic<int> uploaded{0};
QtMessageHandler previousHandler = nullptr;

// Notes the upload's progress from its log lines, then logs as before.
void watchLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("[Line: 4835 upLoadBackgroundImage")))
        ++prepared;
    if (message.contains(QLatin1String("[Line: 4687 UploadFile")))
        ++uploaded;
    if (previousHandler)
        previousHandler(type, context, message);
}

class Bench
{
public:
    ~Bench();
    bool setUp();
    // Press-to-datagram times of `presses` taps of light1, in ms.
    QList<double> tapLight(int presses, const std::function<bool()> &goOn = {});
    // The same of a momentary button whose press and release send these
    // bytes.
    QList<double> tap(const QString &uuid, const QByteArray &pressHex, const QByteArray &releaseHex,
                      int presses, const std::function<bool()> &goOn = {});
    // Taps of light2 while the matrix's TCP payloads wait for the silent
    // address.
    QList<double> tcpOtherDevice(int presses);
    // Quick taps of proj and light3, whose release is one shared script:
    // whether every press reached the device before its own release.
    bool sharedRelease(int taps);
    // The gaps at the device between payloads whose bytes begin so, from
    // the arrival `from` on.
    QList<double> gapsMs(int from, const QByteArray &hexPrefix) const;
    // The volume slider dragged to and fro for ms: the gaps between its
    // payloads at the device.
    QList<double> sliderGaps(int ms);
    // A clear of 256 crosspoints to the stamping device: the gaps between
    // its payloads, empty when not all came.
    QList<double> matrixClearGaps();
    // Ticks of the 1 ms timer are recorded while this is on.
    void sampleTicks(bool on)
    {
        sampling = on;
        lastTick = 0;
    }
    double busyRound(QList<double> &latencies);
    double tcpClearGap();
    // The same meter over 3 s with nothing to do: the machine's floor.
    double floorGap();

private:
    QQuickItem *widget(const QString &uuid) const { return main.shownWidget(uuid); }
    bool showPage(const char *pageButton, int index);
    void readReports();

    FakeControl fake;
    QTemporaryDir files;
    QTemporaryDir data;
    ImServerApi *api = nullptr;
    MainWindowFixture main;
    QUdpSocket reports;
    struct Report {
        qint64 ns;
        QByteArray hex;
    };
    QList<Report> arrived;

public:
    QList<double> lateness;
    QList<double> path;
    QList<double> tickLateness;

private:
    QString picture;
    QTimer ticker;
    qint64 lastTick = 0;
    qint64 worstGap = 0;
    bool sampling = false;
};

Bench::~Bench()
{
    // The window goes before the core it shows.
    main.close();
    if (api)
        api->stopWorkers();
    delete api;
}

bool Bench::showPage(const char *pageButton, int index)
{
    QQuickItem *button = widget(QString::fromLatin1(pageButton));
    if (!button || !main.click(button))
        return false;
    const QList<QObject *> pages = MainWindowFixture::widgetList(main.item("panel1"), "pagearray");
    return index < pages.size() &&
           waitFor([&] { return pages.at(index)->property("visible").toBool(); }, 5000);
}

void Bench::readReports()
{
    while (reports.hasPendingDatagrams()) {
        QByteArray line(int(reports.pendingDatagramSize()), '\0');
        reports.readDatagram(line.data(), line.size());
        const int space = line.indexOf(' ');
        arrived.append({line.left(space).toLongLong(), line.mid(space + 1)});
    }
}

bool Bench::setUp()
{
    if (!fake.openNode() || !fake.reset() || !files.isValid() || !data.isValid())
        return false;
    const QByteArray project = benchProject();
    if (project.isEmpty()) {
        std::fprintf(stderr, "control bench: the sample project lacks a widget the bench drives\n");
        return false;
    }
    const QByteArray served = ProjectBuilder::serve(files.path(), project);
    if (served.isEmpty() || !fake.set(served))
        return false;
    if (!reports.bind(QHostAddress(QStringLiteral("192.0.2.1")), 41310))
        return false;
    QObject::connect(&reports, &QUdpSocket::readyRead, [this] { readReports(); });

    // A picture of noise: large pieces, so the upload takes its time.
    QImage noise(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    picture = files.filePath(QStringLiteral("noise.png"));
    if (!noise.save(picture))
        return false;

    // The upload asks for its picture with the program's own file dialog.
    static WidgetDialogs dialogs;
    api = new ImServerApi(nullptr, data.path(), dialogs);
    if (!main.open(api, QSize(1280, 720)))
        return false;
    main.item("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    main.item("tf_sIp")->setProperty("text", QString());
    QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
    if (!main.login(QStringLiteral("operator"), QStringLiteral("secret")) ||
        !waitFor([&] { return !loggedIn.isEmpty(); }, 30000) || !loggedIn.first().first().toBool())
        return false;
    if (!waitFor([&] { return widget(QStringLiteral("volume1")) != nullptr; }, 10000))
        return false;
    if (!showPage("pagebtn3", 2) ||
        !waitFor([&] { return widget(QStringLiteral("light1")) != nullptr; }, 5000))
        return false;

    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [this] {
        const qint64 now = monotonicNs();
        if (lastTick) {
            worstGap = qMax(worstGap, now - lastTick);
            if (sampling)
                tickLateness << double(qMax<qint64>(0, now - lastTick - 1000000)) / 1e6;
        }
        lastTick = now;
    });
    ticker.start(1);
    return true;
}

QList<double> Bench::tapLight(int presses, const std::function<bool()> &goOn)
{
    return tap(QStringLiteral("light1"), "a50f01015a", "a50f01005a", presses, goOn);
}

QList<double> Bench::tcpOtherDevice(int presses)
{
    QQuickItem *matrix = widget(QStringLiteral("audiomx"));
    QQuickItem *clear = nullptr;
    for (QQuickItem *item : QuickItems::below(matrix)) {
        if (item->objectName() == QLatin1String("btClear"))
            clear = item;
    }
    if (!clear || !main.click(clear))
        return {};
    return tap(QStringLiteral("light2"), "a50e02015a", "a50e02005a", presses);
}

bool Bench::sharedRelease(int taps)
{
    const QByteArray release = "a50c00005a";
    for (int i = 0; i < taps; ++i) {
        const bool slow = i % 2 == 0;
        QQuickItem *button = widget(slow ? QStringLiteral("proj") : QStringLiteral("light3"));
        if (!button)
            return false;
        const QByteArray press = slow ? "a50b04015a" : "a50d03015a";
        const QPoint at = QuickItems::centre(button);
        const int from = arrived.size();
        // Released at once: the press of proj is still waiting its 100 ms.
        QTest::mousePress(main.window(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(main.window(), Qt::LeftButton, Qt::NoModifier, at);
        int pressAt = -1;
        int releaseAt = -1;
        const bool both = waitFor(
            [&] {
                for (int k = from; k < arrived.size(); ++k) {
                    if (pressAt < 0 && arrived.at(k).hex == press)
                        pressAt = k;
                    if (releaseAt < 0 && arrived.at(k).hex == release)
                        releaseAt = k;
                }
                return pressAt >= 0 && releaseAt >= 0;
            },
            5000);
        if (!both || releaseAt < pressAt) {
            std::fprintf(stderr, "control bench: tap %d of %s: press at %d, release at %d\n", i,
                         slow ? "proj" : "light3", pressAt, releaseAt);
            return false;
        }
    }
    return true;
}

QList<double> Bench::gapsMs(int from, const QByteArray &hexPrefix) const
{
    QList<double> gaps;
    qint64 last = -1;
    for (int k = from; k < arrived.size(); ++k) {
        if (!arrived.at(k).hex.startsWith(hexPrefix))
            continue;
        if (last >= 0)
            gaps << double(arrived.at(k).ns - last) / 1e6;
        last = arrived.at(k).ns;
    }
    return gaps;
}

QList<double> Bench::sliderGaps(int ms)
{
    if (!showPage("pagebtn1", 0) ||
        !waitFor([&] { return widget(QStringLiteral("volume1")) != nullptr; }, 5000))
        return {};
    QQuickItem *slider = widget(QStringLiteral("volume1"));
    QQuickItem *knob = slider->findChild<QQuickItem *>(QStringLiteral("knobArea"));
    if (!knob)
        return {};
    waitFor([] { return false; }, 500); // the page settles first
    const int from = arrived.size();
    const QPoint start = QuickItems::centre(knob);
    const QPoint left = slider->mapToScene(QPointF(slider->width() * 0.1, slider->height() / 2)).toPoint();
    const QPoint right = slider->mapToScene(QPointF(slider->width() * 0.9, slider->height() / 2)).toPoint();
    QTest::mousePress(main.window(), Qt::LeftButton, Qt::NoModifier, start);
    QElapsedTimer dragging;
    dragging.start();
    QTimer move;
    move.setTimerType(Qt::PreciseTimer);
    int step = 0;
    QObject::connect(&move, &QTimer::timeout, [&] {
        // 200 moves from one end to the other, then back.
        const int at = step++ % 400;
        const double t = at < 200 ? at / 200.0 : (400 - at) / 200.0;
        QTest::mouseMove(main.window(), left + (right - left) * t);
    });
    move.start(1);
    waitFor([&] { return dragging.elapsed() >= ms; }, ms + 1000);
    move.stop();
    QTest::mouseRelease(main.window(), Qt::LeftButton, Qt::NoModifier, left + (right - left) * 0.5);
    waitFor([] { return false; }, 1000); // the last payloads come in
    const QList<double> gaps = gapsMs(from, QByteArray("{SetAoVolume;").toHex());
    std::fprintf(stderr, "control bench: slider drag of %d ms, %d moves: %d payloads at the device\n", ms,
                 step, gaps.size() + 1);
    return gaps;
}

QList<double> Bench::matrixClearGaps()
{
    const QString x = QStringLiteral("192.0.2.2;Out;1;;;");
    const QString y = QStringLiteral("192.0.2.2;In;1;;;");
    constexpr int side = 16;
    const int from = arrived.size();
    // One turn of the GUI thread hands every crosspoint's script over.
    QTimer::singleShot(0, api, [this, x, y] {
        for (int c = 0; c < side; ++c)
            for (int r = 0; r < side; ++r)
                api->ServerMatrixCmd(QStringLiteral("benchmx"),
                                     QStringLiteral("IP=192.0.2.2\r\nPort=6100\r\nTcp=0\r\nHex=0\r\n"
                                                    "Data={MatrixOff;%1;%2}")
                                         .arg(r)
                                         .arg(c),
                                     x, y);
    });
    const QByteArray prefix = QByteArray("{MatrixOff;").toHex();
    if (!waitFor([&] { return gapsMs(from, prefix).size() == side * side - 1; }, 20000))
        return {};
    return gapsMs(from, prefix);
}

QList<double> Bench::tap(const QString &uuid, const QByteArray &pressHex, const QByteArray &releaseHex,
                         int presses, const std::function<bool()> &goOn)
{
    QList<double> latencies;
    QQuickItem *light = widget(uuid);
    if (!light)
        return latencies;
    const QPoint at = QuickItems::centre(light);
    const QByteArray press = pressHex;
    const QByteArray release = releaseHex;
    for (int i = 0; i < presses && (!goOn || goOn()); ++i) {
        const int from = arrived.size();
        // The operator presses at `due`; the press waits for the event loop
        // as an input event would.
        const int delay = 20 + int(QRandomGenerator::global()->bounded(30));
        const qint64 due = realtimeNs() + qint64(delay) * 1000000;
        qint64 handled = 0;
        QTimer::singleShot(delay, Qt::PreciseTimer, [this, at, &handled] {
            handled = realtimeNs();
            QTest::mousePress(main.window(), Qt::LeftButton, Qt::NoModifier, at);
        });
        const auto arrivedAfter = [this, from](const QByteArray &hex) -> qint64 {
            for (int k = from; k < arrived.size(); ++k) {
                if (arrived.at(k).hex == hex)
                    return arrived.at(k).ns;
            }
            return 0;
        };
        if (!waitFor([&] { return arrivedAfter(press) != 0; }, 5000)) {
            std::fprintf(stderr, "control bench: a press did not reach the device\n");
            return latencies;
        }
        latencies << double(arrivedAfter(press) - due) / 1e6;
        // How late the press's timer ran (a busy GUI thread or machine),
        // and the client's own path from the press to the device.
        lateness << double(handled - due) / 1e6;
        path << double(arrivedAfter(press) - handled) / 1e6;
        const int before = arrived.size();
        QTest::mouseRelease(main.window(), Qt::LeftButton, Qt::NoModifier, at);
        if (!waitFor(
                [&] {
                    for (int k = before; k < arrived.size(); ++k)
                        if (arrived.at(k).hex == release)
                            return true;
                    return false;
                },
                5000)) {
            std::fprintf(stderr, "control bench: a release did not reach the device\n");
            return latencies;
        }
    }
    return latencies;
}

double Bench::busyRound(QList<double> &latencies)
{
    QQuickItem *allOn = widget(QStringLiteral("allon"));
    if (!allOn || !main.click(allOn))
        return -1;
    // The file dialog of the upload, answered as soon as it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialog->selectFile(picture);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    answer.start(5);
    const int preparedBefore = prepared;
    const int uploadedBefore = uploaded;
    api->setSelPanel(QStringLiteral("wallA"));
    QTimer::singleShot(0, api, [this] { api->upLoadBackgroundImage(); });
    if (!waitFor([&] { return prepared > preparedBefore; }, 20000)) {
        std::fprintf(stderr, "control bench: the background was not prepared\n");
        return -1;
    }
    answer.stop();
    QElapsedTimer took;
    took.start();
    // Taps while the nine pieces are still going out (allon's payloads go
    // at 3, 6 and 9 s).
    latencies = tapLight(60, [&] { return uploaded < uploadedBefore + 9; });
    const double uploadMs = double(took.elapsed());
    waitFor([&] { return uploaded >= uploadedBefore + 9; }, 60000);
    return uploadMs;
}

double Bench::floorGap()
{
    waitFor([] { return false; }, 50);
    lastTick = 0;
    worstGap = 0;
    waitFor([] { return false; }, 3000);
    return double(worstGap) / 1e6;
}

double Bench::tcpClearGap()
{
    QQuickItem *matrix = widget(QStringLiteral("audiomx"));
    QQuickItem *clear = nullptr;
    for (QQuickItem *item : QuickItems::below(matrix)) {
        if (item->objectName() == QLatin1String("btClear"))
            clear = item;
    }
    if (!clear)
        return -1;
    waitFor([] { return false; }, 50); // a settled loop before the window
    lastTick = 0;
    worstGap = 0;
    QElapsedTimer click;
    click.start();
    main.click(clear);
    std::fprintf(stderr, "control bench: the clear's click took %.1f ms\n",
                 double(click.nsecsElapsed()) / 1e6);
    waitFor([] { return false; }, 3000);
    return double(worstGap) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    NetnsGuard::require();
    AppStartup::installFontSubstitutes();
    previousHandler = qInstallMessageHandler(watchLog);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repsAt = args.indexOf(QStringLiteral("--reps"));
    const int reps = repsAt > 0 && repsAt + 1 < args.size() ? args.at(repsAt + 1).toInt() : 5;
    const int presses = 30;

    Bench bench;
    if (!bench.setUp()) {
        std::fprintf(stderr, "control bench: set-up failed\n");
        return 1;
    }
    QList<double> idle, busy, gap, floorP99, other;
    std::printf("rep  press_p99_ms  busy_p99_ms  busy_presses  upload_ms  tcp_gui_gap_ms  path_p99_ms  "
                "floor_gap_ms  floor_p99_ms  tcp_other_device_p99_ms\n");
    waitFor([] { return false; }, 1000); // the page settles first
    for (int rep = 1; rep <= reps; ++rep) {
        bench.path.clear();
        bench.tickLateness.clear();
        bench.sampleTicks(true);
        const QList<double> a = bench.tapLight(presses);
        bench.sampleTicks(false);
        const double f = percentile99(bench.tickLateness);
        QList<double> b;
        const double uploadMs = bench.busyRound(b);
        const double c = bench.tcpClearGap();
        const double floor = bench.floorGap();
        const QList<double> d = bench.tcpOtherDevice(presses);
        if (a.size() < presses || b.isEmpty() || uploadMs < 0 || c < 0 || d.size() < presses) {
            std::fprintf(stderr, "control bench: repetition %d failed\n", rep);
            return 1;
        }
        QStringList shown;
        for (double v : bench.lateness)
            shown << QString::number(v, 'f', 1);
        std::fprintf(stderr, "control bench: timer lateness (ms): %s\n",
                     qPrintable(shown.join(QLatin1Char(' '))));
        bench.lateness.clear();
        shown.clear();
        for (double v : a)
            shown << QString::number(v, 'f', 1);
        std::fprintf(stderr, "control bench: idle presses (ms): %s\n",
                     qPrintable(shown.join(QLatin1Char(' '))));
        shown.clear();
        for (double v : b)
            shown << QString::number(v, 'f', 1);
        std::fprintf(stderr, "control bench: busy presses (ms): %s\n",
                     qPrintable(shown.join(QLatin1Char(' '))));
        shown.clear();
        for (double v : d)
            shown << QString::number(v, 'f', 1);
        std::fprintf(stderr, "control bench: TCP presses beside a silent device (ms): %s\n",
                     qPrintable(shown.join(QLatin1Char(' '))));
        idle << percentile99(a);
        floorP99 << f;
        other << percentile99(d);
        busy << percentile99(b);
        gap << c;
        std::printf("%3d  %12.2f  %11.2f  %12lld  %9.0f  %14.2f  %11.2f  %12.2f  %12.2f  %23.2f\n", rep,
                    idle.last(), busy.last(), static_cast<long long>(b.size()), uploadMs, c,
                    percentile99(bench.path), floor, f, other.last());
        std::fflush(stdout);
    }
    // After the repetitions: the taps of two buttons sharing a release.
    const int sharedReleaseOk = bench.sharedRelease(20) ? 1 : 0;
    // Then drags of the slider, one per repetition: the smallest gap of all,
    // and the median of the drags' medians.
    double sliderGap = -1;
    QList<double> sliderMedians;
    for (int rep = 1; rep <= reps; ++rep) {
        const QList<double> gaps = bench.sliderGaps(2000);
        if (gaps.isEmpty()) {
            std::fprintf(stderr, "control bench: slider drag %d failed\n", rep);
            return 1;
        }
        const double smallest = *std::min_element(gaps.begin(), gaps.end());
        sliderMedians << median(gaps);
        std::fprintf(stderr, "control bench: slider drag %d: smallest gap %.3f ms, median %.3f ms\n", rep,
                     smallest, sliderMedians.last());
        sliderGap = sliderGap < 0 ? smallest : qMin(sliderGap, smallest);
    }
    // Then a matrix clear per repetition: the median of their medians.
    QList<double> matrixMedians;
    for (int rep = 1; rep <= reps; ++rep) {
        const QList<double> gaps = bench.matrixClearGaps();
        if (gaps.isEmpty()) {
            std::fprintf(stderr, "control bench: matrix clear %d failed\n", rep);
            return 1;
        }
        matrixMedians << median(gaps);
        std::fprintf(stderr, "control bench: matrix clear %d: smallest gap %.3f ms, median %.3f ms\n", rep,
                     *std::min_element(gaps.begin(), gaps.end()), matrixMedians.last());
    }
    std::printf("control-bench: press_p99_ms=%.2f busy_p99_ms=%.2f tcp_gui_gap_ms=%.2f floor_p99_ms=%.2f "
                "shared_release_ok=%d tcp_other_device_p99_ms=%.2f slider_min_gap_ms=%.2f "
                "slider_median_gap_ms=%.2f matrix_median_gap_ms=%.2f\n",
                median(idle), median(busy), median(gap), median(floorP99), sharedReleaseOk, median(other),
                sliderGap, median(sliderMedians), median(matrixMedians));
    std::fflush(stdout);
    return 0;
}
