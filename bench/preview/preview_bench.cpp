// The client side of the preview benchmark: the real receiver threads with
// the real preview store, and a GUI-thread loop that asks the image provider
// for every signal's picture at 20 Hz, as the 50 ms preview tiles do. The
// encoders are played by preview_bench_sender in the peer namespace.
#include "BenchControl.h"
#include "BenchPictures.h"
#include "JpegDecoder.h"
#include "MyImageProvider.h"
#include "MyThread.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"
#include "ReceiverPool.h"
#include "ReceiverPoolThread.h"
#include "jpg_data.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <vector>

using BenchControl::argValue;

namespace
{

// The CPU time of every thread of the receiver pool so far.
std::vector<qint64> poolCpuNs()
{
    std::vector<qint64> times;
    for (ReceiverPoolThread *thread : ReceiverPool::threads())
        times.push_back(thread->cpuTimeNs());
    return times;
}

qint64 ownCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// One request to the sender and its answer, repeated until it comes.
QByteArray ask(QUdpSocket &control, const QHostAddress &peer, quint16 port, const QByteArray &request,
               const QByteArray &answerVerb, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    control.writeDatagram(request, peer, port);
    qint64 lastSend = 0;
    while (clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (control.hasPendingDatagrams()) {
            QByteArray answer(int(control.pendingDatagramSize()), '\0');
            control.readDatagram(answer.data(), answer.size());
            if (answer.startsWith(answerVerb))
                return answer;
        }
        // "go" is not repeated: the sender is busy streaming.
        if (answerVerb != "done" && clock.elapsed() - lastSend > 1000) {
            control.writeDatagram(request, peer, port);
            lastSend = clock.elapsed();
        }
    }
    return QByteArray();
}

// The floor's decode: Qt's image reader on the frame's bytes, as the
// receivers once did it.
bool readerDecode(const QByteArray &frame, QImage *into)
{
    QBuffer device;
    device.setData(frame);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "JPG");
    return reader.read(into);
}

// CPU time of one decode of the streams' own JPEG bytes, in one thread with
// Qt's image reader: the floor of the receivers' cost per frame.
double floorNsPerDecode(const QSize &size)
{
    std::vector<QByteArray> jpegs;
    for (int v = 0; v < BenchPictures::Variants; ++v)
        jpegs.push_back(BenchPictures::jpeg(size, v));
    QImage picture;
    for (const QByteArray &j : jpegs) // warm the reader and the caches
        readerDecode(j, &picture);
    const int rounds = size.width() >= 640 ? 400 : 1600;
    const qint64 start = ownCpuNs();
    qint64 pixels = 0;
    for (int i = 0; i < rounds; ++i) {
        readerDecode(jpegs[size_t(i % jpegs.size())], &picture);
        pixels += picture.width();
    }
    const qint64 spent = ownCpuNs() - start;
    return pixels > 0 ? double(spent) / rounds : 0.0;
}

// The decoders alone on the streams' bytes, one thread, no network: Qt's
// reader, and the receivers' decoder at full size and at the tile's size.
void decodeOnly(const QSize &size, const QSize &tile)
{
    std::vector<QByteArray> jpegs;
    for (int v = 0; v < BenchPictures::Variants; ++v)
        jpegs.push_back(BenchPictures::jpeg(size, v));
    const int rounds = 2000;
    QImage picture;
    auto measure = [&](auto &&decode) {
        for (const QByteArray &j : jpegs)
            decode(j);
        const qint64 start = ownCpuNs();
        for (int i = 0; i < rounds; ++i)
            decode(jpegs[size_t(i % jpegs.size())]);
        return double(ownCpuNs() - start) / rounds / 1000.0;
    };
    JpegDecoder decoder;
    const double reader = measure([&](const QByteArray &j) { readerDecode(j, &picture); });
    const double full = measure([&](const QByteArray &j) { decoder.decode(j, QSize(), &picture); });
    const double scaled = measure([&](const QByteArray &j) { decoder.decode(j, tile, &picture); });
    std::printf(
        "decode only, %dx%d: reader %.1f us, decoder full %.1f us, decoder at %dx%d %.1f us (%dx%d)\n",
        size.width(), size.height(), reader, full, tile.width(), tile.height(), scaled, picture.width(),
        picture.height());
    std::fflush(stdout);
}

// The receivers' decoder at the tile's size in n threads, each decoding one
// frame every 1/fps seconds, without any network: not the floor, but it
// shows how much of the receivers' cost per frame is the machine (caches
// gone cold between frames, cores shared and waking up) rather than the
// receiving.
double pacedDecodeUs(const QSize &size, const QSize &tile, int n, int fps, int seconds)
{
    std::vector<QByteArray> jpegs;
    for (int v = 0; v < BenchPictures::Variants; ++v)
        jpegs.push_back(BenchPictures::jpeg(size, v));
    QAtomicInteger<qint64> spent{0};
    QAtomicInteger<qint64> decodes{0};
    std::vector<QThread *> workers;
    for (int k = 0; k < n; ++k) {
        workers.push_back(QThread::create([&, k] {
            JpegDecoder decoder;
            QImage picture;
            QElapsedTimer clock;
            clock.start();
            const qint64 periodNs = 1000000000LL / qMax(1, fps);
            qint64 mine = 0, count = 0;
            for (qint64 f = 0; clock.nsecsElapsed() < qint64(seconds) * 1000000000LL; ++f) {
                const qint64 wait = f * periodNs + periodNs * k / qMax(1, n) - clock.nsecsElapsed();
                if (wait > 0)
                    QThread::usleep(quint64(wait / 1000));
                const qint64 start = ownCpuNs();
                decoder.decode(jpegs[size_t(k % jpegs.size())], tile, &picture);
                mine += ownCpuNs() - start;
                ++count;
            }
            spent.fetchAndAddRelaxed(mine);
            decodes.fetchAndAddRelaxed(count);
        }));
        workers.back()->start();
    }
    for (QThread *w : workers) {
        w->wait();
        delete w;
    }
    return decodes.loadRelaxed() ? double(spent.loadRelaxed()) / double(decodes.loadRelaxed()) / 1000.0 : 0.0;
}

struct RunResult {
    quint64 lost = 0;
    quint64 sent = 0;
    double ratio = 0;
    double p99Ms = 0;
    double perFrameUs = 0;
    double floorUs = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

RunResult runOnce(QUdpSocket &control, const QHostAddress &peer, quint16 controlPort, const QString &local,
                  int n, int fps, int seconds, const QSize &size, const QSize &tile,
                  MyImageProvider &provider, bool verbose)
{
    RunResult result;
    const quint16 port = 6000;
    const QByteArray prepared =
        ask(control, peer, controlPort,
            "prepare " + QByteArray::number(n) + ' ' + QByteArray::number(fps) + ' ' +
                QByteArray::number(seconds) + ' ' + QByteArray::number(size.width()) + ' ' +
                QByteArray::number(size.height()) + ' ' + QByteArray::number(port),
            "prepared", 60000);
    if (prepared.isEmpty()) {
        std::printf("run n=%d: the sender did not answer\n", n);
        return result;
    }
    const QList<QByteArray> info = prepared.split(' ');

    // The store as the loader fills it: every record before the first thread.
    const QString source = peer.toString();
    QStringList ids;
    for (int k = 0; k < n; ++k) {
        ids << BenchPictures::signalId(source, k);
        PreviewStore::append(ids.last());
    }
    std::vector<MyThread *> threads;
    for (int k = 0; k < n; ++k) {
        auto *t = new MyThread();
        t->localIp = local;
        t->setParam(ids.at(k), QString::number(port), ids.at(k), BenchPictures::groupOf(k));
        threads.push_back(t);
    }
    for (MyThread *t : threads)
        t->start();

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool all =
            std::all_of(threads.begin(), threads.end(), [](MyThread *t) { return t->isJoined(); });
        if (all || clock.elapsed() > 10000)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The tiles' refresh: every signal's picture at 20 Hz.
    std::vector<qint64> requestNs;
    requestNs.reserve(size_t(n) * size_t(fps + 1) * size_t(seconds + 2) * 20 / fps);
    QTimer refresh;
    refresh.setInterval(50);
    int round = 0;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        QSize out;
        ++round;
        for (const QString &id : qAsConst(ids)) {
            QElapsedTimer t;
            t.start();
            const QImage picture = provider.requestImage(
                QStringLiteral("ip:") + id + QStringLiteral("/") + QString::number(round), &out, tile);
            requestNs.push_back(t.nsecsElapsed());
            Q_UNUSED(picture);
        }
    });
    refresh.start();

    // The receivers' CPU: every thread of the pool that serves them.
    const std::vector<qint64> cpuStart = poolCpuNs();
    std::vector<quint64> completedStart, passedStart;
    for (MyThread *t : threads) {
        completedStart.push_back(t->completedFrames());
        passedStart.push_back(t->passedOverFrames());
    }

    const QByteArray done = ask(control, peer, controlPort, "go", "done", (seconds + 30) * 1000);
    // Let the last frames land.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    qint64 cpu = 0;
    quint64 completedTotal = 0, passedTotal = 0;
    std::vector<quint64> completed;
    const std::vector<qint64> cpuEnd = poolCpuNs();
    for (size_t k = 0; k < cpuStart.size(); ++k)
        cpu += cpuEnd[k] - cpuStart[k];
    for (size_t k = 0; k < threads.size(); ++k) {
        completed.push_back(threads[k]->completedFrames() - completedStart[k]);
        completedTotal += completed.back();
        passedTotal += threads[k]->passedOverFrames() - passedStart[k];
    }
    refresh.stop();

    const QList<QByteArray> sentWords = done.split(' ');
    quint64 sentTotal = 0;
    std::printf("run n=%d size=%dx%d fps=%d seconds=%d jpeg_bytes=%s chunks_per_frame=%s\n", n, size.width(),
                size.height(), fps, seconds, info.value(1).constData(), info.value(2).constData());
    for (int k = 0; k < n; ++k) {
        const quint64 sent = sentWords.value(k + 1).toULongLong();
        const quint64 got = completed[size_t(k)];
        const quint64 lost = sent > got ? sent - got : 0;
        sentTotal += sent;
        result.lost += lost;
        if (verbose || lost)
            std::printf("  stream %3d sent=%llu completed=%llu lost=%llu\n", k,
                        static_cast<unsigned long long>(sent), static_cast<unsigned long long>(got),
                        static_cast<unsigned long long>(lost));
    }

    for (MyThread *t : threads)
        t->quit();
    for (MyThread *t : threads) {
        t->wait();
        delete t;
    }
    PreviewStore::clear();

    // The floor right after the product, in the same run.
    const double floorNs = floorNsPerDecode(size);
    const double perFrameNs = completedTotal ? double(cpu) / double(completedTotal) : 0.0;
    result.sent = sentTotal;
    result.perFrameUs = perFrameNs / 1000.0;
    result.floorUs = floorNs / 1000.0;
    result.ratio = floorNs > 0 ? perFrameNs / floorNs : 0.0;
    std::sort(requestNs.begin(), requestNs.end());
    const qint64 p99 =
        requestNs.empty() ? 0 : requestNs[std::min(requestNs.size() - 1, requestNs.size() * 99 / 100)];
    result.p99Ms = double(p99) / 1e6;
    std::printf("  total sent=%llu completed=%llu lost=%llu\n", static_cast<unsigned long long>(sentTotal),
                static_cast<unsigned long long>(completedTotal),
                static_cast<unsigned long long>(result.lost));
    std::printf("  receiver_cpu_per_frame_us=%.1f reader_decode_us=%.1f cpu_ratio=%.2f request_p99_ms=%.3f "
                "passed_over=%.3f "
                "cpu_per_decoded_us=%.1f requests=%zu\n",
                result.perFrameUs, result.floorUs, result.ratio, result.p99Ms,
                completedTotal ? double(passedTotal) / double(completedTotal) : 0.0,
                completedTotal > passedTotal ? double(cpu) / double(completedTotal - passedTotal) / 1000.0
                                             : 0.0,
                requestNs.size());
    std::fflush(stdout);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // Multicast of this size must never reach a real network.
    NetnsGuard::require();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QHostAddress peer(argValue(args, QStringLiteral("--peer"), QStringLiteral("192.0.2.2")));
    const QString local = argValue(args, QStringLiteral("--local"), QStringLiteral("192.0.2.1"));
    const quint16 controlPort =
        quint16(argValue(args, QStringLiteral("--control-port"), QStringLiteral("7100")).toInt());
    const int fps = argValue(args, QStringLiteral("--fps"), QStringLiteral("25")).toInt();
    const int seconds = argValue(args, QStringLiteral("--seconds"), QStringLiteral("6")).toInt();
    const int n = argValue(args, QStringLiteral("--streams"), QStringLiteral("64")).toInt();
    const int reps = qMax(1, argValue(args, QStringLiteral("--reps"), QStringLiteral("5")).toInt());
    const QString label = argValue(args, QStringLiteral("--label"), QStringLiteral("preview-bench"));
    const QString sizeText = argValue(args, QStringLiteral("--size"), QStringLiteral("256x144"));
    const QSize size(sizeText.section(QLatin1Char('x'), 0, 0).toInt(),
                     sizeText.section(QLatin1Char('x'), 1, 1).toInt());
    // The size the tiles show the previews at, which the picture requests
    // carry; 0x0 asks for the full picture, as a window on the wall does.
    const QString tileText = argValue(args, QStringLiteral("--tile"), QStringLiteral("128x72"));
    QSize tile(tileText.section(QLatin1Char('x'), 0, 0).toInt(),
               tileText.section(QLatin1Char('x'), 1, 1).toInt());
    if (tile.width() <= 0 && tile.height() <= 0)
        tile = QSize();

    decodeOnly(size, tile);
    std::printf("paced decode, %d threads at %d fps, at %dx%d: %.1f us per frame\n", n, fps, tile.width(),
                tile.height(), pacedDecodeUs(size, tile, n, fps, 3));
    std::fflush(stdout);

    QUdpSocket control;
    control.bind(QHostAddress(local), 0);
    MyImageProvider provider;

    // Product and floor take turns, rep after rep; the figures are medians.
    std::vector<double> ratios, p99s, perFrame, floors;
    quint64 lost = 0, sent = 0;
    for (int rep = 0; rep < reps; ++rep) {
        std::printf("rep %d of %d, tile %dx%d:\n", rep + 1, reps, tile.width(), tile.height());
        const RunResult r =
            runOnce(control, peer, controlPort, local, n, fps, seconds, size, tile, provider, false);
        ratios.push_back(r.ratio);
        p99s.push_back(r.p99Ms);
        perFrame.push_back(r.perFrameUs);
        floors.push_back(r.floorUs);
        lost += r.lost;
        sent += r.sent;
    }
    control.writeDatagram("quit", peer, controlPort);
    std::printf(
        "median of %d: receiver_cpu_per_frame_us=%.1f reader_decode_us=%.1f cpu_ratio=%.2f (min %.2f max "
        "%.2f) request_p99_ms=%.3f sent=%llu lost=%llu\n",
        reps, median(perFrame), median(floors), median(ratios),
        *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
        median(p99s), static_cast<unsigned long long>(sent), static_cast<unsigned long long>(lost));
    if (label == QLatin1String("preview-bench"))
        std::printf("preview-bench: n=%d lost=%llu cpu_ratio=%.2f request_p99_ms=%.3f\n", n,
                    static_cast<unsigned long long>(lost), median(ratios), median(p99s));
    else
        std::printf("%s: n=%d lost=%llu\n", qPrintable(label), n, static_cast<unsigned long long>(lost));
    return 0;
}
