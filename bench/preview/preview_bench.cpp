// The client side of the preview benchmark: the real receiver threads with
// the real preview store, and a GUI-thread loop that asks the image provider
// for every signal's picture at 20 Hz, as the 50 ms preview tiles do. The
// encoders are played by preview_bench_sender in the peer namespace.
#include "BenchPictures.h"
#include "FrameAssembler.h"
#include "MyImageProvider.h"
#include "MyThread.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"
#include "jpg_data.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <pthread.h>
#include <time.h>
#include <vector>

namespace
{

// A receiver that remembers its own thread, so that its CPU time can be read
// from outside.
class MeasuredThread : public MyThread
{
public:
    pthread_t handle{};
    QAtomicInt running{0};

protected:
    void run() override
    {
        handle = pthread_self();
        running.storeRelease(1);
        MyThread::run();
        running.storeRelease(0);
    }
};

qint64 threadCpuNs(pthread_t thread)
{
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

qint64 ownCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

QString argValue(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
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

// CPU time of one decode of the streams' own JPEG bytes, in one thread with
// the same reader: the floor of the receivers' cost per frame.
double floorNsPerDecode(const QSize &size)
{
    std::vector<QByteArray> jpegs;
    for (int v = 0; v < BenchPictures::Variants; ++v)
        jpegs.push_back(BenchPictures::jpeg(size, v));
    QImage picture;
    for (const QByteArray &j : jpegs) // warm the reader and the caches
        FrameAssembler::decodeJpeg(j, &picture);
    const int rounds = size.width() >= 640 ? 400 : 1600;
    const qint64 start = ownCpuNs();
    qint64 pixels = 0;
    for (int i = 0; i < rounds; ++i) {
        FrameAssembler::decodeJpeg(jpegs[size_t(i % jpegs.size())], &picture);
        pixels += picture.width();
    }
    const qint64 spent = ownCpuNs() - start;
    return pixels > 0 ? double(spent) / rounds : 0.0;
}

// The same decode, paced as the streams are: n threads, each decoding one
// frame every 1/fps seconds. Not the floor, but it tells how much of the gap
// to the bare loop is the machine (caches gone cold between frames, cores
// waking up) rather than the receivers' own work.
double pacedNsPerDecode(const QSize &size, int n, int fps, int seconds)
{
    std::vector<QByteArray> jpegs;
    for (int v = 0; v < BenchPictures::Variants; ++v)
        jpegs.push_back(BenchPictures::jpeg(size, v));
    QAtomicInteger<qint64> spent{0};
    QAtomicInteger<qint64> decodes{0};
    std::vector<QThread *> workers;
    for (int k = 0; k < n; ++k) {
        workers.push_back(QThread::create([&, k] {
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
                FrameAssembler::decodeJpeg(jpegs[size_t(k % jpegs.size())], &picture);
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
    return decodes.loadRelaxed() ? double(spent.loadRelaxed()) / double(decodes.loadRelaxed()) : 0.0;
}

struct RunResult {
    quint64 lost = 0;
    double ratio = 0;
    double p99Ms = 0;
};

RunResult runOnce(QUdpSocket &control, const QHostAddress &peer, quint16 controlPort, const QString &local,
                  int n, int fps, int seconds, const QSize &size, MyImageProvider &provider)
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
    std::vector<MeasuredThread *> threads;
    for (int k = 0; k < n; ++k) {
        auto *t = new MeasuredThread();
        t->localIp = local;
        t->setParam(ids.at(k), QString::number(port), ids.at(k), BenchPictures::groupOf(k));
        threads.push_back(t);
    }
    for (MeasuredThread *t : threads)
        t->start();

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool all = std::all_of(threads.begin(), threads.end(), [](MeasuredThread *t) {
            return t->running.loadAcquire() && t->isJoined();
        });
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
                QStringLiteral("ip:") + id + QStringLiteral("/") + QString::number(round), &out, QSize());
            requestNs.push_back(t.nsecsElapsed());
            Q_UNUSED(picture);
        }
    });
    refresh.start();

    std::vector<qint64> cpuStart;
    for (MeasuredThread *t : threads)
        cpuStart.push_back(threadCpuNs(t->handle));
    std::vector<quint64> completedStart;
    for (MeasuredThread *t : threads)
        completedStart.push_back(t->completedFrames());

    const QByteArray done = ask(control, peer, controlPort, "go", "done", (seconds + 30) * 1000);
    // Let the last frames land.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    qint64 cpu = 0;
    quint64 completedTotal = 0;
    std::vector<quint64> completed;
    for (size_t k = 0; k < threads.size(); ++k) {
        cpu += threadCpuNs(threads[k]->handle) - cpuStart[k];
        completed.push_back(threads[k]->completedFrames() - completedStart[k]);
        completedTotal += completed.back();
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
        std::printf("  stream %3d sent=%llu completed=%llu lost=%llu\n", k,
                    static_cast<unsigned long long>(sent), static_cast<unsigned long long>(got),
                    static_cast<unsigned long long>(lost));
    }

    for (MeasuredThread *t : threads)
        t->quit();
    for (MeasuredThread *t : threads) {
        t->wait();
        delete t;
    }
    PreviewStore::clear();

    const double floorNs = floorNsPerDecode(size);
    const double pacedNs = pacedNsPerDecode(size, n, fps, 3);
    const double perFrameNs = completedTotal ? double(cpu) / double(completedTotal) : 0.0;
    result.ratio = floorNs > 0 ? perFrameNs / floorNs : 0.0;
    std::sort(requestNs.begin(), requestNs.end());
    const qint64 p99 =
        requestNs.empty() ? 0 : requestNs[std::min(requestNs.size() - 1, requestNs.size() * 99 / 100)];
    result.p99Ms = double(p99) / 1e6;
    std::printf("  total sent=%llu completed=%llu lost=%llu\n", static_cast<unsigned long long>(sentTotal),
                static_cast<unsigned long long>(completedTotal),
                static_cast<unsigned long long>(result.lost));
    std::printf("  receiver_cpu_per_frame_us=%.1f bare_decode_us=%.1f cpu_ratio=%.2f request_p99_ms=%.3f "
                "requests=%zu\n",
                perFrameNs / 1000.0, floorNs / 1000.0, result.ratio, result.p99Ms, requestNs.size());
    std::printf("  paced_decode_us=%.1f (the same decode in %d threads at %d fps) receiver_vs_paced=%.2f\n",
                pacedNs / 1000.0, n, fps, pacedNs > 0 ? perFrameNs / pacedNs : 0.0);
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
    const int seconds = argValue(args, QStringLiteral("--seconds"), QStringLiteral("8")).toInt();
    const QStringList counts =
        argValue(args, QStringLiteral("--streams"), QStringLiteral("16,64,128")).split(QLatin1Char(','));
    const QStringList sizes =
        argValue(args, QStringLiteral("--sizes"), QStringLiteral("640x360,256x144")).split(QLatin1Char(','));

    QUdpSocket control;
    control.bind(QHostAddress(local), 0);
    MyImageProvider provider;

    bool haveGoal = false;
    RunResult goal;
    for (const QString &sizeText : sizes) {
        const QSize size(sizeText.section(QLatin1Char('x'), 0, 0).toInt(),
                         sizeText.section(QLatin1Char('x'), 1, 1).toInt());
        for (const QString &countText : counts) {
            const int n = countText.toInt();
            const RunResult r = runOnce(control, peer, controlPort, local, n, fps, seconds, size, provider);
            if (n == 64 && size == QSize(256, 144)) {
                goal = r;
                haveGoal = true;
            }
        }
    }
    control.writeDatagram("quit", peer, controlPort);
    if (haveGoal)
        std::printf("preview-bench: n=64 lost=%llu cpu_ratio=%.2f request_p99_ms=%.3f\n",
                    static_cast<unsigned long long>(goal.lost), goal.ratio, goal.p99Ms);
    return 0;
}
