// Measures how long the GUI thread is held while a wall background (a
// 1000 x 500 picture on a 2 x 2 wall of 1920 x 1080 outputs) and then a
// subtitle are uploaded through the paced command queue. A 1 ms timer on the
// GUI thread records the longest gap between its ticks from the call until
// the queue has drained. The datagrams go to a sink that keeps only their
// count and size, so nothing touches a network.
#include "BackgroundUpload.h"
#include "DatagramSink.h"
#include "NodeContext.h"
#include "NodeWire.h"
#include "PacedQueue.h"
#include "SubtitleFrame.h"
#include "SubtitleTool.h"
#include "WallCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace
{
class CountingSink : public DatagramSink
{
public:
    qint64 writeDatagram(UdpChannel, const QByteArray &data, const QHostAddress &, quint16) override
    {
        ++count;
        bytes += data.size();
        return data.size();
    }
    int count = 0;
    qint64 bytes = 0;
};

// Gaps between ticks of a 1 ms timer while a run lasts.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0 && now - last > longest) {
                longest = now - last;
                longestAt = last;
            }
            last = now;
        });
    }
    void start()
    {
        longest = 0;
        // The call that starts the run counts: the first gap runs from here.
        last = 0;
        clock.start();
        timer.start();
    }
    double stop()
    {
        timer.stop();
        // The stretch from the last tick to the end counts as well.
        longest = qMax(longest, clock.nsecsElapsed() - last);
        return double(longest) / 1e6;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;

public:
    qint64 longestAt = 0; // ns from the start to the beginning of the longest gap
};

QImage wallPicture()
{
    // Smooth quarters with some grain: each output's JPEG comes to a few
    // hundred kilobytes.
    QImage image(1000, 500, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 255 / 1000 + int(random.bounded(40))) % 256, (y * 255 / 500) % 256,
                                int(random.bounded(256))));
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.png"));
    if (!wallPicture().save(path))
        return 1;

    CountingSink sink;
    NodeWire wire;
    wire.setSink(&sink);
    PacedQueue queue;
    NodeContext context;
    context.nodes << node_data{QStringLiteral("192.0.2.21"), QStringLiteral("3")};
    context.nodeIndex = 0;
    context.selPanel = QStringLiteral("3");
    const QList<node_data> &nodes = context.nodes;
    const QString &selPanel = context.selPanel;
    QList<matrix_data> matrices;
    QList<panel_data> panels;
    panel_data p;
    p.id = selPanel;
    p.size = QSize(3840, 2160);
    p.splitSize = QSize(2, 2);
    for (int k = 0; k < 4; ++k) {
        p.nodePos << QRect((k % 2) * 1920, (k / 2) * 1080, 1920, 1080);
        p.nodeIp << QStringLiteral("192.0.2.%1").arg(21 + k);
    }
    panels << p;
    wire.setContext(&context);
    WallCommands wall(wire, &context, matrices);

    // The file dialog answers with the picture.
    struct PictureDialogs : BackgroundDialogs {
        QString path;
        QString chooseFile() override { return path; }
        void warn() override {}
    } dialogs;
    dialogs.path = path;
    BackgroundUpload background(wire, queue, panels, selPanel, dialogs);
    SubtitleTool subtitle(wire, queue, wall, panels, nodes, selPanel);

    StallMeter meter;
    QElapsedTimer clock;
    QEventLoop loop;

    // The background is done once its datagrams are queued and the queue
    // has drained.
    bool backgroundQueued = false;
    QObject::connect(&background, &BackgroundUpload::queued, [&] {
        backgroundQueued = true;
        if (queue.idle())
            loop.quit();
    });
    QObject::connect(&queue, &PacedQueue::drained, &loop, [&] {
        if (backgroundQueued)
            loop.quit();
    });
    // The noise floor: the same meter on an idle GUI thread for 2 s (a busy
    // machine preempts the thread now and then whatever it does).
    meter.start();
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    const double idleStall = meter.stop();

    meter.start();
    clock.start();
    background.start();
    const qint64 startReturned = clock.elapsed();
    loop.exec();
    const double backgroundStall = meter.stop();
    const double backgroundAt = double(meter.longestAt) / 1e6;
    const qint64 backgroundMs = clock.elapsed();
    const int backgroundDatagrams = sink.count;
    const qint64 backgroundBytes = sink.bytes;

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(60);
    const QVariantMap map{{QStringLiteral("string"), QStringLiteral("Fire drill at noon in hall B")},
                          {QStringLiteral("font"), font},
                          {QStringLiteral("fontCol"), QColor(QStringLiteral("#71F4F8"))},
                          {QStringLiteral("bkCol"), QColor(Qt::black)},
                          {QStringLiteral("y"), 1200},
                          {QStringLiteral("height"), 120}};
    // The font database and the glyphs of a size are set up on their first
    // use (some 40 ms here), once per program rather than per subtitle.
    SubtitleFrame::render(map.value(QStringLiteral("string")).toString(), font, Qt::white, Qt::black, 120);
    meter.start();
    clock.start();
    subtitle.close(map);
    subtitle.make(map);
    const qint64 makeReturned = clock.elapsed();
    if (!queue.idle())
        loop.exec();
    const double subtitleStall = meter.stop();
    const double subtitleAt = double(meter.longestAt) / 1e6;
    const qint64 subtitleMs = clock.elapsed();

    std::printf("background: %d datagrams, %lld bytes, %lld ms, longest GUI stall %.2f ms at %.1f ms "
                "(start() returned after %lld ms)\n",
                backgroundDatagrams, static_cast<long long>(backgroundBytes),
                static_cast<long long>(backgroundMs), backgroundStall, backgroundAt,
                static_cast<long long>(startReturned));
    std::printf("subtitle: %d datagrams, %lld ms, longest GUI stall %.2f ms at %.1f ms (the calls returned "
                "after %lld ms)\n",
                sink.count - backgroundDatagrams, static_cast<long long>(subtitleMs), subtitleStall,
                subtitleAt, static_cast<long long>(makeReturned));
    std::printf("idle: longest GUI stall %.2f ms in 2 s\n", idleStall);
    const double worst = qMax(backgroundStall, subtitleStall);
    std::printf("upload-bench: max_gui_stall_ms=%.2f idle_stall_ms=%.2f limit_ms=20 %s\n", worst, idleStall,
                worst <= 20.0 ? "ok" : "over");
    return 0;
}
