// The client's side of the flood benchmark: the real core object and main
// window on Xvfb log in to the fake node of the peer namespace and open the
// wall page; a small item that turns all the time keeps the window painting
// every frame. Then the peer changes the wall panel's windows N times a
// second for S seconds, each change announced to the command group. The
// figures: the longest gap between two swapped frames during the flood and
// during a quiet spell before and one after it (the floor: the same four
// windows drawn without the flood), the resident memory before the flood and
// after the quiet spell after it, and whether the wall ends on the node's
// window list. The last two lines read
//   flood-bench-floor: quiet_gap_ms=Q gap_ratio=G/Q
//   flood-bench: max_gap_ms=G rss_growth=R wall_ok=1
// (R: growth as a fraction of the memory before the flood). With --multi R
// the client instead takes one window list of 128 windows that each name
// the project's multi-signal of R x R tiles and ends with
//   flood-bench-multi-one: rows=R rss_mb=A gap_ms=B built=1
// (A: growth of the resident memory in MB from before the list to 5 s
// after its blocks were built; B: the longest gap between two frames in
// that time). The heap's
// figures at the same three points tell a growth of what the program holds
// from freed memory the C library keeps resident. With --log the client
// logs as an operator's log setting makes it, and the log's size after the
// run is given; with --memtrace the resident size and the heap's figures
// every 250 ms from the quiet spell before the flood on go to the error
// output.
#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "Log.h"
#include "MyImageProvider.h"
#include "NetnsGuard.h"
#include "QuickItems.h"
#include "WallE2eProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

namespace
{

QString argValue(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Resident memory of this process in KiB.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// The heap in KiB: the blocks in use (inside the heap and mapped on their
// own), and the freed memory the allocator keeps inside its heaps.
struct Heap {
    qint64 inUse = 0;
    qint64 kept = 0;
};

Heap heapNow()
{
    const struct mallinfo2 m = mallinfo2();
    return {qint64((m.uordblks + m.hblkhd) / 1024), qint64(m.fordblks / 1024)};
}

// CPU time of the calling thread in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds (checked every 20 ms) or `ms` pass.
bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QQuickItem *wallView(QQuickWindow *window)
{
    return QuickItems::visibleOfType(window->contentItem(), "VScreen");
}

// "source,x,y,w,h" of each window of a "{GetWindows;P;...}" answer.
QStringList nodeWindows(const QByteArray &answer)
{
    QString text = QString::fromLatin1(answer);
    if (!text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return {QStringLiteral("(no answer)")};
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(';'));
    QStringList out;
    for (int i = 2; i < parts.size(); ++i) {
        const QStringList f = parts.at(i).split(QLatin1Char(','));
        out << QStringList{f.value(0), f.value(2), f.value(3), f.value(4), f.value(5)}.join(QLatin1Char(','));
    }
    return out;
}

// The longest gap between two frames stamped in [from, to] (the frame
// before `from` counts as the start of the first gap).
qint64 maxGap(const QVector<qint64> &frames, qint64 from, qint64 to, int *count)
{
    qint64 gap = 0;
    qint64 last = -1;
    int n = 0;
    for (qint64 f : frames) {
        if (f < from) {
            last = f;
            continue;
        }
        if (f > to)
            break;
        if (last >= 0)
            gap = qMax(gap, f - last);
        last = f;
        ++n;
    }
    if (last >= 0)
        gap = qMax(gap, to - last);
    *count = n;
    return gap;
}

// A quiet spell of the event loop: its span on the clock, the GUI thread's
// CPU time in it, and the frames swapped in it with the longest gap.
struct Spell {
    qint64 from = 0;
    qint64 to = 0;
    double cpuMs = 0;
    int frames = 0;
    qint64 gap = 0;
};

// Runs the event loop for ms with nothing sent.
Spell quietSpell(const QVector<qint64> &frames, const QElapsedTimer &clock, int ms)
{
    Spell spell;
    spell.from = clock.elapsed();
    const double cpu0 = threadCpuMs();
    runFor(ms);
    spell.cpuMs = threadCpuMs() - cpu0;
    spell.to = clock.elapsed();
    spell.gap = maxGap(frames, spell.from, spell.to, &spell.frames);
    return spell;
}

} // namespace

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    AppStartup::useApplicationDirectory();
    AppStartup::installFontSubstitutes();
    const QStringList args = app.arguments();
    const QString peer = argValue(args, QStringLiteral("--peer"), QStringLiteral("192.0.2.2"));
    const QString local = argValue(args, QStringLiteral("--local"), QStringLiteral("192.0.2.1"));
    const quint16 controlPort =
        quint16(argValue(args, QStringLiteral("--control-port"), QStringLiteral("7200")).toInt());
    const int rate = argValue(args, QStringLiteral("--rate"), QStringLiteral("2000")).toInt();
    const int seconds = argValue(args, QStringLiteral("--seconds"), QStringLiteral("10")).toInt();
    // Each quiet spell (before and after the flood) lasts half the flood:
    // together they are as long as the flood.
    const int quietMs = argValue(args, QStringLiteral("--quiet"), QString::number(seconds * 500)).toInt();
    // --trace: each gap of more than 50 ms during the flood, with the wall
    // reports that fell into it, goes to the error output.
    const bool trace = args.contains(QStringLiteral("--trace"));
    QVector<QPair<qint64, QByteArray>> events;

    // No settings, cached project or pack of an earlier run.
    for (const char *name : {"control.ini", "config_host.cfg", "pic.dat"})
        QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") +
                      QString::fromLatin1(name));

    // --log: the client's own log is on, in a log directory of this run,
    // and its size after the run is a figure of its own.
    const bool withLog = args.contains(QStringLiteral("--log"));
    if (withLog) {
        QDir(QStringLiteral("log")).removeRecursively();
        QDir().mkpath(QStringLiteral("log"));
    }

    auto *api = new ImServerApi();
    if (withLog)
        enableLog = true;
    if (enableLog)
        qInstallMessageHandler(logMessageHandler);
    QVector<qint64> frames;
    frames.reserve(1 << 16);
    QElapsedTimer clock;
    clock.start();
    int result = 1;
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = AppStartup::loadMainWindow(engine, api, new MyImageProvider());
        if (!window) {
            std::fprintf(stderr, "flood-bench: no main window\n");
            return 1;
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&] { frames.append(clock.elapsed()); },
            Qt::DirectConnection);

        // The window list the client shows, from its reports to QML.
        QStringList shown;
        QObject::connect(api, &ImServerApi::callQmlClearBlock, [&](const QString &) {
            shown.clear();
            if (trace)
                events.append({clock.elapsed(), "clear"});
        });
        QObject::connect(api, &ImServerApi::callQmlAddBlock, [&](const QString &, const QVariantMap &m) {
            shown << QStringList{m.value(QStringLiteral("src_ip")).toString(),
                                 m.value(QStringLiteral("x")).toString(),
                                 m.value(QStringLiteral("y")).toString(),
                                 m.value(QStringLiteral("w")).toString(),
                                 m.value(QStringLiteral("h")).toString()}
                         .join(QLatin1Char(','));
            if (trace)
                events.append({clock.elapsed(), "add"});
        });

        if (!runUntil([&] { return window->isExposed() && window->property("pagesReady").toBool(); },
                      10000)) {
            std::fprintf(stderr, "flood-bench: the window or its page area is not shown\n");
            return 1;
        }
        api->ServerLogin(WallE2eProject::user(), WallE2eProject::password(), local, QString());
        QObject *panel = nullptr;
        if (!runUntil(
                [&] {
                    panel = window->findChild<QObject *>(QStringLiteral("panel1"));
                    return panel && panel->property("visible").toBool() &&
                           panel->property("opacity").toDouble() >= 1.0 && wallView(window);
                },
                30000)) {
            std::fprintf(stderr, "flood-bench: the wall page did not open\n");
            return 1;
        }

        // Something on screen changes every frame, so a frame is due every
        // refresh and a gap is time the GUI thread was busy.
        QQmlComponent spinner(&engine);
        spinner.setData("import QtQuick 2.15\n"
                        "Rectangle { width: 24; height: 24; color: \"#e06020\"; z: 1000\n"
                        "  RotationAnimation on rotation { from: 0; to: 360; duration: 1000;"
                        " loops: Animation.Infinite } }\n",
                        QUrl());
        auto *spin = qobject_cast<QQuickItem *>(spinner.create());
        if (!spin) {
            std::fprintf(stderr, "flood-bench: %s\n", qPrintable(spinner.errorString()));
            return 1;
        }
        spin->setParentItem(window->contentItem());

        // ---- --multi R: one window list of 128 windows, each with a window
        // id of its own naming the project's multi-signal of R x R tiles,
        // set on the node, which announces it; the client asks and the
        // node's answer builds the blocks.
        const int multiRows = argValue(args, QStringLiteral("--multi"), QStringLiteral("0")).toInt();
        if (multiRows > 0) {
            QUdpSocket setter;
            setter.bind(QHostAddress(local), 0);
            runFor(1000);
            const Spell quiet = quietSpell(frames, clock, qMin(quietMs, 3000));
            const qint64 rssBefore = residentKiB();
            const int index = WallE2eProject::multiSignalIndex(multiRows);
            // Each window the top-left tile of a multi-signal block; the
            // blocks cover the panel in 16 x 8 cells of 240 x 270 wall
            // pixels, or with --stacked all cover the whole panel.
            const bool stacked = args.contains(QStringLiteral("--stacked"));
            QByteArray list = "{SetWindows;" + WallE2eProject::panelId().toLatin1();
            const int windows = 128;
            for (int i = 0; i < windows; ++i) {
                const int x = stacked ? 0 : (i % 16) * 240;
                const int y = stacked ? 0 : (i / 16) * 270;
                const int w = (stacked ? 3840 : 240) / multiRows;
                const int h = (stacked ? 2160 : 270) / multiRows;
                list += ";192.0.2.2-1,rtsp://192.0.2.2/main," + QByteArray::number(x) + ',' +
                        QByteArray::number(y) + ',' + QByteArray::number(w) + ',' + QByteArray::number(h) +
                        ',' + QByteArray::number(index) + '_' + QByteArray::number(1600000000000LL + i);
            }
            list += '}';
            const qint64 sentAt = clock.elapsed();
            setter.writeDatagram(list, QHostAddress(peer), FakeControl::nodePort);
            const bool built = runUntil(
                [&] {
                    QQuickItem *view = wallView(window);
                    return view && view->property("blockarray").toList().size() == windows;
                },
                20000);
            const qint64 builtAt = clock.elapsed();
            // The pictures refresh every 50 ms from here on: what they hold
            // shows within a few seconds.
            runFor(5000);
            const qint64 endAt = clock.elapsed();
            const qint64 rssAfter = residentKiB();
            int n = 0;
            const qint64 gap = maxGap(frames, sentAt, endAt, &n);
            // Each gap of more than 50 ms, from the list on, to the error output.
            for (int i = 1; i < frames.size(); ++i) {
                if (frames.at(i) >= sentAt && frames.at(i) - frames.at(i - 1) > 50)
                    std::fprintf(stderr, "multi gap %lld ms from %lld ms after the list\n",
                                 frames.at(i) - frames.at(i - 1), frames.at(i - 1) - sentAt);
            }
            int live = 0;
            if (QQuickItem *view = wallView(window)) {
                for (const QVariant &b : view->property("blockarray").toList())
                    live += b.value<QObject *>()->property("liveCount").toInt();
            }
            window->grabWindow().save(QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/flood-multi-%1x%1.png").arg(multiRows));
            setter.writeDatagram("quit", QHostAddress(peer), controlPort);
            std::printf(
                "multi %dx%d: %s in %lld ms, %d live pictures; memory before %lld KiB, after %lld KiB; "
                "quiet gap %lld ms\n",
                multiRows, multiRows, built ? "128 blocks built" : "blocks NOT built", builtAt - sentAt, live,
                rssBefore, rssAfter, quiet.gap);
            std::printf("flood-bench-multi-one: rows=%d rss_mb=%.1f gap_ms=%lld built=%d\n", multiRows,
                        double(rssAfter - rssBefore) / 1024.0, gap, built ? 1 : 0);
            std::fflush(stdout);
            api->stopWorkers();
            return built ? 0 : 1;
        }
        // ---- the wall shows four windows before the quiet spell, as it
        // will through the flood, so that both draw the same scene
        QUdpSocket control;
        control.bind(QHostAddress(local), 0);
        FakeControl node;
        node.open(QHostAddress(peer), FakeControl::nodePort);
        const QByteArray getWindows = "{GetWindows;" + WallE2eProject::panelId().toLatin1() + "}";
        control.writeDatagram("{SetWindows;" + WallE2eProject::panelId().toLatin1() +
                                  ";192.0.2.2-1,rtsp://192.0.2.2/main,0,0,960,540"
                                  ";192.0.2.2-2,rtsp://192.0.2.2/main2,1920,0,960,540"
                                  ";192.0.2.2-1,rtsp://192.0.2.2/main,0,1080,960,540"
                                  ";192.0.2.2-2,rtsp://192.0.2.2/main2,1920,1080,960,540}",
                              QHostAddress(peer), FakeControl::nodePort);
        const QStringList seeded = nodeWindows(node.ask(getWindows));
        if (seeded.size() != 4 || !runUntil([&] { return shown == seeded; }, 10000)) {
            std::fprintf(stderr, "flood-bench: the wall did not show the first windows\n");
            return 1;
        }
        runFor(1000);
        window->grabWindow().save(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/flood-before.png"));
        runFor(500);

        // ---- quiet spell before: half of the floor
        struct MemorySample {
            qint64 at;
            qint64 resident;
            Heap heap;
        };
        QVector<MemorySample> memorySamples;
        QTimer memoryTimer;
        if (args.contains(QStringLiteral("--memtrace"))) {
            QObject::connect(&memoryTimer, &QTimer::timeout, [&] {
                memorySamples.append({clock.elapsed(), residentKiB(), heapNow()});
            });
            memoryTimer.start(250);
        }
        const Spell quiet = quietSpell(frames, clock, quietMs);
        const qint64 rssBefore = residentKiB();
        const Heap heapBefore = heapNow();

        // ---- the flood
        QByteArray done;
        QObject::connect(&control, &QUdpSocket::readyRead, [&] {
            while (control.hasPendingDatagrams())
                done = control.receiveDatagram(256).data();
        });
        const qint64 floodFrom = clock.elapsed();
        const double floodCpu0 = threadCpuMs();
        control.writeDatagram("flood " + QByteArray::number(rate) + ' ' + QByteArray::number(seconds),
                              QHostAddress(peer), controlPort);
        if (!runUntil([&] { return done.startsWith("done"); }, seconds * 1000 + 30000)) {
            std::fprintf(stderr, "flood-bench: the peer did not end its flood\n");
            return 1;
        }
        const qint64 floodTo = clock.elapsed();
        const double floodCpu = threadCpuMs() - floodCpu0;
        int floodFrames = 0;
        const qint64 floodGap = maxGap(frames, floodFrom, floodTo, &floodFrames);
        const qint64 rssFlood = residentKiB();
        const Heap heapFlood = heapNow();
        if (trace) {
            std::fprintf(stderr, "flood from %lld to %lld ms\n", floodFrom, floodTo);
            int e = 0;
            for (int i = 1; i < frames.size(); ++i) {
                if (frames.at(i) < floodFrom || frames.at(i) > floodTo ||
                    frames.at(i) - frames.at(i - 1) <= 50)
                    continue;
                QByteArray inside;
                while (e < events.size() && events.at(e).first <= frames.at(i)) {
                    if (events.at(e).first >= frames.at(i - 1))
                        inside += ' ' + events.at(e).second + '@' + QByteArray::number(events.at(e).first);
                    ++e;
                }
                std::fprintf(stderr, "gap %lld ms at %lld:%s\n", frames.at(i) - frames.at(i - 1),
                             frames.at(i - 1), inside.constData());
            }
        }

        // ---- the wall ends on the node's list
        const QStringList held = nodeWindows(node.ask(getWindows));
        const qint64 settleFrom = clock.elapsed();
        const bool wallOk = runUntil(
            [&] {
                QQuickItem *view = wallView(window);
                return shown == held && view && view->property("blockarray").toList().size() == held.size();
            },
            10000);
        const qint64 settledMs = clock.elapsed() - settleFrom;

        // ---- quiet spell after: the other half of the floor, and the
        // client settles
        const Spell after = quietSpell(frames, clock, quietMs);
        const qint64 rssAfter = residentKiB();
        const Heap heapAfter = heapNow();
        memoryTimer.stop();
        window->grabWindow().save(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/flood-after.png"));
        control.writeDatagram("quit", QHostAddress(peer), controlPort);

        const qint64 floorGap = qMax(quiet.gap, after.gap);
        const double growth = rssBefore > 0 ? double(rssAfter - rssBefore) / double(rssBefore) : -1;
        std::printf("flood: %s over %.1f s (%d per second asked)\n", done.constData(),
                    double(floodTo - floodFrom) / 1000.0, rate);
        std::printf(
            "frames: quiet before %d in %lld ms, longest gap %lld ms; flood %d in %lld ms, longest gap "
            "%lld ms; quiet after %d in %lld ms, longest gap %lld ms\n",
            quiet.frames, quiet.to - quiet.from, quiet.gap, floodFrames, floodTo - floodFrom, floodGap,
            after.frames, after.to - after.from, after.gap);
        // The GUI thread's CPU time per swapped frame: drawing costs the
        // same in both, so the difference is the flood's work.
        std::printf(
            "GUI thread CPU: quiet %.2f ms a frame (%.0f %% busy), flood %.2f ms a frame (%.0f %% busy)\n",
            (quiet.cpuMs + after.cpuMs) / qMax(1, quiet.frames + after.frames),
            100.0 * (quiet.cpuMs + after.cpuMs) /
                double(qMax<qint64>(1, quiet.to - quiet.from + after.to - after.from)),
            floodCpu / qMax(1, floodFrames), 100.0 * floodCpu / double(qMax<qint64>(1, floodTo - floodFrom)));
        std::printf("memory: before %lld KiB, end of flood %lld KiB, after settling %lld KiB (%+.1f %%)\n",
                    rssBefore, rssFlood, rssAfter, growth * 100.0);
        std::printf("heap: in use before %lld KiB, end of flood %lld KiB, after settling %lld KiB; freed and "
                    "kept by the allocator before %lld KiB, end of flood %lld KiB, after settling %lld KiB\n",
                    heapBefore.inUse, heapFlood.inUse, heapAfter.inUse, heapBefore.kept, heapFlood.kept,
                    heapAfter.kept);
        for (const MemorySample &m : memorySamples)
            std::fprintf(stderr,
                         "memory at %lld ms: resident %lld KiB, heap in use %lld KiB, kept %lld KiB\n", m.at,
                         m.resident, m.heap.inUse, m.heap.kept);
        std::printf("wall: node holds %d windows, client shows %d, %s %lld ms after the flood\n",
                    int(held.size()), int(shown.size()), wallOk ? "equal" : "DIFFERENT", settledMs);
        if (!wallOk) {
            std::printf("  node:   %s\n  client: %s\n", qPrintable(held.join(QLatin1Char(' '))),
                        qPrintable(shown.join(QLatin1Char(' '))));
        }
        std::printf("flood-bench-floor: quiet_gap_ms=%lld gap_ratio=%.2f\n", floorGap,
                    floorGap > 0 ? double(floodGap) / double(floorGap) : 0.0);
        std::printf("flood-bench: max_gap_ms=%lld rss_growth=%.3f wall_ok=%d\n", floodGap, growth,
                    wallOk ? 1 : 0);
        if (withLog) {
            qint64 bytes = 0;
            const QFileInfoList logs = QDir(QStringLiteral("log")).entryInfoList(QDir::Files);
            for (const QFileInfo &file : logs)
                bytes += file.size();
            std::printf("log: %lld bytes in %d files\n", bytes, int(logs.size()));
        }
        std::fflush(stdout);
        result = 0;
    }
    api->stopWorkers();
    return result;
}
