#include "AppStartup.h"
#include "FakeEncoder.h"
#include "HandOver.h"
#include "LogLines.h"
#include "MosaicLayout.h"
#include "MyImageProvider.h"
#include "MyThread.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"
#include "ProcessStatus.h"
#include "ReceiverPool.h"
#include "jpg_data.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QUdpSocket>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <vector>

// The receiver against a fake encoder on the namespace's loopback: the
// client's address 192.0.2.1 sends as the encoder, 127.0.0.1 as a stranger.
namespace
{

const QString LocalIp = QStringLiteral("192.0.2.1");
const QString StrangerIp = QStringLiteral("127.0.0.1");

QImage solid(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The picture shrunk by a whole factor, each pixel the mean of the square it
// covers, as a smooth scale by that factor gives. Computed here: QImage's
// smooth scale spreads its work over Qt's thread pool, whose hand-overs the
// thread checker cannot follow.
QImage shrunk(const QImage &image, int factor)
{
    QImage out(image.width() / factor, image.height() / factor, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb p = image.pixel(x * factor + dx, y * factor + dy);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            }
            const int n = factor * factor;
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    }
    return out;
}

bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}

} // namespace

class TstMyThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chunkedFrameReachesProvider();
    void otherSenderIgnored();
    void twoGroupsOnOnePortDoNotCross();
    void lostChunksLogAndRecover();
    void countdownLeavesAndJoins();
    void mosaicTilesAndTileKeepsGroup();
    void quitDuringFlood();
    void stopAllEndsEveryThread();
    void quitRightAfterStartThenStartAgain();
    void restartReturnsWhileThePoolThreadIsBusy();
    void twoReceiversOfOneIdKeepTheirOwnFrames();
    void decodesAtTheSizeAskedFor();
    void framesNobodyAskedForArePassedOver();
    void framesTooLargeToShowAreDroppedAndLoggedOnce();
    void aFrameThatDoesNotDecodeCostsOnlyItsSignal_data();
    void aFrameThatDoesNotDecodeCostsOnlyItsSignal();
    void twoThousandSignalsOnABoundedPool();

private:
    // Appends a store record; all records come before the first thread.
    void addRecord(const QString &name);
    MyThread *startThread(const QString &id, const QString &group, int port, int tickMs = 2000,
                          const QStringList &mosaic = QStringList(), int type = 0,
                          const QString &source = QString());
    QImage picture(const QString &id, const QSize &requested = QSize());

    std::unique_ptr<MyImageProvider> provider;
    std::vector<MyThread *> threads;
};

void TstMyThread::initTestCase()
{
    NetnsGuard::require();
    LogLines::install();
    provider.reset(new MyImageProvider());
}

void TstMyThread::init()
{
    LogLines::clear();
}

void TstMyThread::cleanup()
{
    // As the loader does: every thread is stopped before the store changes.
    for (MyThread *t : threads) {
        t->quit();
        QVERIFY(t->wait(5000));
        delete t;
    }
    threads.clear();
    PreviewStore::clear();
}

void TstMyThread::addRecord(const QString &name)
{
    PreviewStore::append(name);
}

MyThread *TstMyThread::startThread(const QString &id, const QString &group, int port, int tickMs,
                                   const QStringList &mosaic, int type, const QString &source)
{
    auto *t = new MyThread();
    if (!mosaic.isEmpty())
        t->setMutiMsg(mosaic, type);
    t->localIp = LocalIp;
    t->setTickInterval(tickMs);
    t->setParam(source.isEmpty() ? id : source, QString::number(port), id, group);
    threads.push_back(t);
    t->start();
    return t;
}

QImage TstMyThread::picture(const QString &id, const QSize &requested)
{
    QSize size;
    return provider->requestImage(QStringLiteral("ip:") + id + QStringLiteral("/0.5"), &size, requested);
}

void TstMyThread::chunkedFrameReachesProvider()
{
    const QString id = QStringLiteral("192.0.2.1-0");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.1"), 6100);
    QTRY_VERIFY(t->isJoined());

    const QImage before = picture(id);
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.1"), 6100);
    QVERIFY(encoder.open());
    const QByteArray jpeg = FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(256, 144), 3), 95);
    QVERIFY(FakeEncoder::chunks(jpeg).size() > 3);
    QCOMPARE(encoder.sendFrame(jpeg), FakeEncoder::chunks(jpeg).size());
    QTRY_COMPARE(t->completedFrames(), quint64(1));

    const QImage got = picture(id);
    QCOMPARE(got.size(), QSize(256, 144));
    QVERIFY(got != before);
    const QImage expected = FakeEncoder::testPicture(QSize(256, 144), 3);
    for (const QPoint p : {QPoint(5, 140), QPoint(128, 10), QPoint(250, 70)})
        QVERIFY2(near(got.pixel(p), QColor(expected.pixel(p))),
                 qPrintable(QStringLiteral("pixel %1,%2").arg(p.x()).arg(p.y())));
}

void TstMyThread::otherSenderIgnored()
{
    const QString id = QStringLiteral("192.0.2.1-1");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.2"), 6101);
    QTRY_VERIFY(t->isJoined());

    FakeEncoder stranger(StrangerIp, QStringLiteral("239.30.0.2"), 6101);
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.2"), 6101);
    QVERIFY(stranger.open());
    QVERIFY(encoder.open());
    // The stranger's frame first, whole; then the encoder's.
    stranger.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red)), 300);
    encoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::blue)), 300);
    QTRY_COMPARE(t->completedFrames(), quint64(1));
    // And a stranger's frame after it changes nothing either.
    stranger.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red)), 300);
    encoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::blue)), 300);
    QTRY_COMPARE(t->completedFrames(), quint64(2));
    QTest::qWait(100);
    QCOMPARE(t->completedFrames(), quint64(2));
    QVERIFY(near(picture(id).pixel(32, 32), Qt::blue));
    QCOMPARE(LogLines::countWith(QStringLiteral("error:")), 0);
}

void TstMyThread::twoGroupsOnOnePortDoNotCross()
{
    const QString a = QStringLiteral("192.0.2.1-2"), b = QStringLiteral("192.0.2.1-3");
    addRecord(a);
    addRecord(b);
    MyThread *ta = startThread(a, QStringLiteral("239.30.0.3"), 6102);
    MyThread *tb = startThread(b, QStringLiteral("239.30.0.4"), 6102);
    QTRY_VERIFY(ta->isJoined() && tb->isJoined());

    FakeEncoder toA(LocalIp, QStringLiteral("239.30.0.3"), 6102);
    FakeEncoder toB(LocalIp, QStringLiteral("239.30.0.4"), 6102);
    QVERIFY(toA.open() && toB.open());
    for (int i = 0; i < 3; ++i) {
        toA.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red)), 500);
        toB.sendFrame(FakeEncoder::toJpeg(solid(QSize(96, 96), Qt::green)), 500);
    }
    QTRY_COMPARE(ta->completedFrames(), quint64(3));
    QTRY_COMPARE(tb->completedFrames(), quint64(3));
    QTest::qWait(100);
    QCOMPARE(ta->completedFrames(), quint64(3));
    QCOMPARE(tb->completedFrames(), quint64(3));
    QCOMPARE(picture(a).size(), QSize(64, 64));
    QVERIFY(near(picture(a).pixel(10, 10), Qt::red));
    QCOMPARE(picture(b).size(), QSize(96, 96));
    QVERIFY(near(picture(b).pixel(10, 10), Qt::green));
    // Interleaved chunks of two groups would show up as chunk errors.
    QCOMPARE(LogLines::countWith(QStringLiteral("error:")), 0);
}

void TstMyThread::lostChunksLogAndRecover()
{
    const QString id = QStringLiteral("192.0.2.1-4");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.5"), 6103);
    QTRY_VERIFY(t->isJoined());
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.5"), 6103);
    QVERIFY(encoder.open());

    const QByteArray first = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red));
    const QByteArray second = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::green));
    const QList<QByteArray> a = FakeEncoder::chunks(first, (first.size() + 3) / 4);
    const QList<QByteArray> b = FakeEncoder::chunks(second, (second.size() + 3) / 4);
    QCOMPARE(a.size(), 4);
    QCOMPARE(b.size(), 4);

    // Chunks 0, 1, 3: the frame is lost with one error line; the next is whole.
    encoder.sendDatagram(a.at(0));
    encoder.sendDatagram(a.at(1));
    encoder.sendDatagram(a.at(3));
    encoder.sendDatagram(QByteArray("\x01\x00\x00", 3)); // short: dropped at the edge
    for (const QByteArray &d : b)
        encoder.sendDatagram(d);
    QTRY_COMPARE(t->completedFrames(), quint64(1));
    QVERIFY(near(picture(id).pixel(32, 32), Qt::green));
    QTRY_COMPARE(LogLines::countWith(QStringLiteral("[Line: 222 processPendingDatagram")), 1);
    QVERIFY(LogLines::countWith(QStringLiteral("error: 4 3 1")) == 1);

    // Chunks 0, 1, 2 without the last: the next frame's chunk 0 starts it.
    encoder.sendDatagram(a.at(0));
    encoder.sendDatagram(a.at(1));
    encoder.sendDatagram(a.at(2));
    for (const QByteArray &d : b)
        encoder.sendDatagram(d);
    QTRY_COMPARE(t->completedFrames(), quint64(2));
    QTRY_COMPARE(LogLines::countWith(QStringLiteral("[Line: 222")), 2);
}

void TstMyThread::countdownLeavesAndJoins()
{
    const QString id = QStringLiteral("192.0.2.1-5");
    addRecord(id);
    // A short tick: four ticks without a request take 200 ms here.
    MyThread *t = startThread(id, QStringLiteral("239.30.0.6"), 6104, 50);
    QTRY_VERIFY(t->isJoined());
    QTRY_VERIFY_WITH_TIMEOUT(!t->isJoined(), 3000);
    QTRY_COMPARE(LogLines::countWith(QStringLiteral("[Line: 245 onT_reconnectTimeout")), 1);
    QVERIFY(LogLines::countWith(QStringLiteral("leave true _tmp->framebuffer: 0")) == 1);

    // Out of the group, frames no longer arrive.
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.6"), 6104);
    QVERIFY(encoder.open());
    const QByteArray jpeg = FakeEncoder::toJpeg(solid(QSize(32, 32), Qt::blue));
    encoder.sendFrame(jpeg);
    QTest::qWait(150);
    QCOMPARE(t->completedFrames(), quint64(0));

    // A request joins again at the next tick.
    picture(id);
    QTRY_VERIFY_WITH_TIMEOUT(t->isJoined(), 3000);
    QTRY_COMPARE(LogLines::countWith(QStringLiteral("[Line: 257 onT_reconnectTimeout")), 1);
    QVERIFY(LogLines::countWith(QStringLiteral("join true _tmp->framebuffer: 3")) == 1);
    encoder.sendFrame(jpeg);
    QTRY_COMPARE(t->completedFrames(), quint64(1));
}

void TstMyThread::mosaicTilesAndTileKeepsGroup()
{
    const QStringList ids{QStringLiteral("10.0.0.1-IPC"), QStringLiteral("10.0.0.2-IPC"),
                          QStringLiteral("10.0.0.3-IPC"), QStringLiteral("10.0.0.4-IPC")};
    for (const QString &id : ids)
        addRecord(id);
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QImage mosaic(1280, 720, QImage::Format_RGB32);
    QPainter painter(&mosaic);
    for (int j = 0; j < 4; ++j)
        painter.fillRect(MosaicLayout::tileRect(4, j), colours.at(j));
    painter.end();

    // The first camera's thread, with the relay's address as source.
    MyThread *t = startThread(ids.first(), QStringLiteral("239.30.0.7"), 6105, 50, ids, 4, LocalIp);
    QTRY_VERIFY(t->isJoined());
    // Its decoding weighs on the pool as several previews do.
    const QVector<int> loads = ReceiverPool::loads();
    QCOMPARE(std::accumulate(loads.cbegin(), loads.cend(), 0), MyThread::MosaicLoad);
    FakeEncoder relay(LocalIp, QStringLiteral("239.30.0.7"), 6105);
    QVERIFY(relay.open());
    relay.sendFrame(FakeEncoder::toJpeg(mosaic, 90));
    QTRY_COMPARE(t->completedFrames(), quint64(1));
    for (int j = 0; j < 4; ++j) {
        const QImage tile = picture(ids.at(j));
        QCOMPARE(tile.size(), QSize(640, 360));
        QVERIFY2(near(tile.pixel(320, 180), colours.at(j)), qPrintable(ids.at(j)));
    }

    // Only the last tile is on screen: the mosaic keeps coming well past
    // the four ticks after which the first camera's record alone would leave.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600) {
        picture(ids.last());
        QTest::qWait(40);
        QVERIFY(t->isJoined());
    }
    QCOMPARE(LogLines::countWith(QStringLiteral("[Line: 245")), 0);
    // Off screen too: the group is left.
    QTRY_VERIFY_WITH_TIMEOUT(!t->isJoined(), 3000);
}

void TstMyThread::quitDuringFlood()
{
    const QString id = QStringLiteral("192.0.2.1-6");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.8"), 6106, 50);
    QTRY_VERIFY(t->isJoined());

    // Senders that flood the group with small one-chunk frames as fast as
    // they can, faster than one receiver decodes them.
    std::atomic<bool> stop{false};
    const QByteArray jpeg = FakeEncoder::toJpeg(solid(QSize(160, 90), Qt::gray));
    std::vector<QThread *> floods;
    for (int i = 0; i < 3; ++i) {
        floods.push_back(QThread::create([&] {
            // Released after the encoder is gone: the test's stack is
            // handed back once the flood is waited for.
            const HandOver::AtExit handOver(&stop);
            FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.8"), 6106);
            encoder.open();
            while (!stop.load())
                encoder.sendFrame(jpeg);
        }));
        floods.back()->start();
    }
    // The floods end with the test, also when a check fails on the way.
    const auto endFloods = qScopeGuard([&] {
        stop.store(true);
        for (QThread *flood : floods) {
            flood->wait();
            HandOver::acquire(&stop); // QThread::wait() hands the flood's last touch over
            delete flood;
        }
    });
    QTRY_VERIFY(t->completedFrames() > 100);
    // Keep it asked for; the timer still runs, the thread stays joined.
    for (int i = 0; i < 5; ++i) {
        picture(id);
        QTest::qWait(40);
    }
    QVERIFY(t->isJoined());

    // The thread ends while the floods go on; how fast is a benchmark's
    // question, the wait only guards against a hang.
    t->quit();
    QVERIFY(t->wait(30000));
}

void TstMyThread::stopAllEndsEveryThread()
{
    QList<MyThread *> list;
    // Every record before the first thread starts, as the loader does: a
    // running receiver walks the store.
    for (int k = 0; k < 8; ++k)
        addRecord(QStringLiteral("192.0.2.1-%1").arg(10 + k));
    for (int k = 0; k < 8; ++k)
        list << nullptr
             << startThread(QStringLiteral("192.0.2.1-%1").arg(10 + k),
                            QStringLiteral("239.30.1.%1").arg(k + 1), 6107);
    for (MyThread *t : list)
        QTRY_VERIFY(!t || t->isJoined());
    MyThread::stopAll(list);
    for (MyThread *t : list)
        QVERIFY(!t || t->isFinished());
}

void TstMyThread::quitRightAfterStartThenStartAgain()
{
    const QString id = QStringLiteral("192.0.2.1-20");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.12"), 6111);
    // Before the pool thread has opened it: the close is queued behind the
    // opening, a second quit adds nothing.
    t->quit();
    t->quit();
    QVERIFY(t->wait(5000));
    QVERIFY(t->isFinished());
    QVERIFY(!t->isJoined());
    QCOMPARE(MyThread::runningCount(), 0);

    // The same receiver opens again and receives.
    t->start();
    QTRY_VERIFY(t->isJoined());
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.12"), 6111);
    QVERIFY(encoder.open());
    encoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::blue)));
    QTRY_COMPARE(t->completedFrames(), quint64(1));
    QVERIFY(near(picture(id).pixel(32, 32), Qt::blue));
}

void TstMyThread::restartReturnsWhileThePoolThreadIsBusy()
{
    // After the command sockets were made anew every receiver closes and
    // opens again in its pool thread: while that thread is busy (here held
    // in the receiver's own opening) the restart is queued, and the caller
    // does not wait for it.
    const QString id = QStringLiteral("192.0.2.1-21");
    addRecord(id);
    auto *t = new MyThread();
    t->localIp = LocalIp;
    t->setParam(id, QStringLiteral("6112"), id, QStringLiteral("239.30.0.13"));
    threads.push_back(t);
    QSemaphore gate;
    std::atomic<bool> held{false};
    std::atomic<int> opened{0};
    const QMetaObject::Connection opening = connect(
        t, &MyThread::started, t,
        [&] {
            if (++opened == 1) {
                held = true;
                gate.tryAcquire(1, 10000);
                held = false;
            }
        },
        Qt::DirectConnection);
    const auto release = qScopeGuard([&] {
        gate.release();
        QTRY_VERIFY(!held);
        disconnect(opening);
    });
    t->start();
    QTRY_VERIFY(held);
    // The first opening's socket.
    const QList<ProcessStatus::UdpSocket> first = ProcessStatus::udpSockets(6112);
    QCOMPARE(first.size(), 1);
    t->restartThread();
    QVERIFY2(held, "the restart waited for the pool thread");
    QVERIFY(t->isRunning());

    gate.release();
    // Opened again on a socket of its own, in its group, and receiving; no
    // second start.
    QTRY_VERIFY(!held);
    const auto reopened = [&first] {
        const QList<ProcessStatus::UdpSocket> now = ProcessStatus::udpSockets(6112);
        return now.size() == 1 && now.at(0).inode != first.at(0).inode;
    };
    QTRY_VERIFY2(reopened(), "the receiver still has the socket of its first opening");
    QTRY_VERIFY(t->isJoined());
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.13"), 6112);
    QVERIFY(encoder.open());
    encoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::green)));
    QTRY_COMPARE(t->completedFrames(), quint64(1));
    QVERIFY(near(picture(id).pixel(32, 32), Qt::green));
    QCOMPARE(opened.load(), 1);
    QCOMPARE(MyThread::runningCount(), 1);
}

void TstMyThread::twoReceiversOfOneIdKeepTheirOwnFrames()
{
    // Two input signals of one id: two records of one name and two
    // receivers whose sockets both get every chunk of the group. Each puts
    // the frames together on its own; the picture goes to the first record,
    // the one the provider answers. (In the thread sanitizer build a shared
    // frame buffer shows up as a data race here.)
    const QString id = QStringLiteral("192.0.2.1-30");
    addRecord(id);
    addRecord(id);
    // The two go to two pool threads, so that anything they shared would be
    // written from two threads at once: with at least two idle threads, the
    // first receiver takes the first and the second the next.
    ReceiverPoolThread *a = ReceiverPool::acquire(ReceiverPool::LoadPerThread);
    ReceiverPoolThread *b = ReceiverPool::acquire(ReceiverPool::LoadPerThread);
    QVERIFY(a != b);
    ReceiverPool::release(a, ReceiverPool::LoadPerThread);
    ReceiverPool::release(b, ReceiverPool::LoadPerThread);
    MyThread *first = startThread(id, QStringLiteral("239.30.0.9"), 6108);
    MyThread *second = startThread(id, QStringLiteral("239.30.0.9"), 6108);
    QTRY_VERIFY(first->isJoined() && second->isJoined());
    const QVector<int> loads = ReceiverPool::loads();
    QCOMPARE(int(std::count(loads.cbegin(), loads.cend(), 1)), 2);

    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.9"), 6108);
    QVERIFY(encoder.open());
    const int frames = 20;
    for (int f = 0; f < frames; ++f) {
        const QByteArray jpeg = FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(256, 144), f), 90);
        QVERIFY(FakeEncoder::chunks(jpeg, 600).size() > 3);
        encoder.sendFrame(jpeg, 600);
    }
    QTRY_COMPARE(first->completedFrames(), quint64(frames));
    QTRY_COMPARE(second->completedFrames(), quint64(frames));
    QCOMPARE(LogLines::countWith(QStringLiteral("error:")), 0);

    const QImage got = picture(id);
    QCOMPARE(got.size(), QSize(256, 144));
    const QImage expected = FakeEncoder::testPicture(QSize(256, 144), frames - 1);
    for (const QPoint p : {QPoint(5, 140), QPoint(128, 10), QPoint(250, 70)})
        QVERIFY(near(got.pixel(p), QColor(expected.pixel(p))));
    QVERIFY(PreviewStore::at(1)->image.isNull());
    QVERIFY(PreviewStore::at(0)->buffer.isEmpty());
}

void TstMyThread::decodesAtTheSizeAskedFor()
{
    const QString id = QStringLiteral("192.0.2.1-31");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.10"), 6109);
    QTRY_VERIFY(t->isJoined());
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.10"), 6109);
    QVERIFY(encoder.open());
    const QImage source = FakeEncoder::testPicture(QSize(640, 360), 7);
    const QByteArray jpeg = FakeEncoder::toJpeg(source, 95);
    quint64 sent = 0;
    auto frame = [&] {
        encoder.sendFrame(jpeg);
        ++sent;
        QTRY_COMPARE(t->completedFrames(), sent);
    };

    // A tile of 150 x 80: a quarter of the frame covers it. The size asked
    // for reaches the decoder with the next frame.
    picture(id, QSize(150, 80));
    frame();
    frame();
    QImage got = picture(id, QSize(150, 80));
    QCOMPARE(got.size(), QSize(160, 90));
    const QImage expected = shrunk(source, source.width() / got.width());
    for (const QPoint p : {QPoint(3, 85), QPoint(80, 5), QPoint(155, 45)})
        QVERIFY2(near(got.pixel(p), QColor(expected.pixel(p))),
                 qPrintable(QStringLiteral("pixel %1,%2").arg(p.x()).arg(p.y())));

    // A window on the wall asks for the full picture while the tile still
    // shows: the larger request wins at once.
    picture(id);
    frame();
    frame();
    QCOMPARE(picture(id, QSize(150, 80)).size(), QSize(640, 360));
}

void TstMyThread::framesNobodyAskedForArePassedOver()
{
    const QString id = QStringLiteral("192.0.2.1-33");
    addRecord(id);
    auto *t = new MyThread();
    t->localIp = LocalIp;
    // Every request counts as a poll here, however slow the machine.
    t->setPollWindow(600000);
    t->setParam(id, QStringLiteral("6112"), id, QStringLiteral("239.30.0.13"));
    threads.push_back(t);
    t->start();
    QTRY_VERIFY(t->isJoined());
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.13"), 6112);
    QVERIFY(encoder.open());
    const QByteArray red = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red));
    const QByteArray green = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::green));
    const QByteArray blue = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::blue));

    // Asked for: the frame is decoded.
    picture(id);
    encoder.sendFrame(red);
    QTRY_COMPARE(t->completedFrames(), quint64(1));
    QCOMPARE(t->passedOverFrames(), quint64(0));
    // Nobody asked since: the next frame is received but not decoded.
    encoder.sendFrame(green);
    QTRY_COMPARE(t->completedFrames(), quint64(2));
    QCOMPARE(t->passedOverFrames(), quint64(1));
    QVERIFY(near(picture(id).pixel(32, 32), Qt::red));
    // That request has the frame after it decoded, and shown.
    encoder.sendFrame(blue);
    QTRY_COMPARE(t->completedFrames(), quint64(3));
    QCOMPARE(t->passedOverFrames(), quint64(1));
    QVERIFY(near(picture(id).pixel(32, 32), Qt::blue));
}

void TstMyThread::framesTooLargeToShowAreDroppedAndLoggedOnce()
{
    const QString id = QStringLiteral("192.0.2.1-32");
    addRecord(id);
    MyThread *t = startThread(id, QStringLiteral("239.30.0.11"), 6110);
    QTRY_VERIFY(t->isJoined());
    FakeEncoder encoder(LocalIp, QStringLiteral("239.30.0.11"), 6110);
    QVERIFY(encoder.open());

    encoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::green)));
    QTRY_COMPARE(t->completedFrames(), quint64(1));

    // The frame header claims 40000 x 30000 pixels (4.8 GB decoded); the
    // data behind it is a small picture's.
    QByteArray huge = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red));
    const int sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    huge[sof + 5] = char(30000 >> 8);
    huge[sof + 6] = char(30000 & 0xFF);
    huge[sof + 7] = char(40000 >> 8);
    huge[sof + 8] = char(40000 & 0xFF);
    for (int i = 0; i < 3; ++i)
        encoder.sendFrame(huge);
    encoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::blue)));
    QTRY_COMPARE(t->completedFrames(), quint64(2));

    QCOMPARE(LogLines::countWith(QStringLiteral("[Line: 224 processPendingDatagram")), 1);
    QCOMPARE(LogLines::countWith(QStringLiteral("frame too large: \"192.0.2.1-32\" 40000 30000")), 1);
    const QImage got = picture(id);
    QCOMPARE(got.size(), QSize(64, 64));
    QVERIFY(near(got.pixel(32, 32), Qt::blue));
}

void TstMyThread::aFrameThatDoesNotDecodeCostsOnlyItsSignal_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("good");
    QTest::addColumn<int>("port");
    QTest::newRow("0 x 0") << 0 << 0 << QStringLiteral("192.0.2.1-34") << QStringLiteral("192.0.2.1-35")
                           << 6113;
    QTest::newRow("65535 a side") << 65535 << 65535 << QStringLiteral("192.0.2.1-36")
                                  << QStringLiteral("192.0.2.1-37") << 6114;
}

void TstMyThread::aFrameThatDoesNotDecodeCostsOnlyItsSignal()
{
    // Two signals served by one pool thread, so by one decoder. A frame of
    // one whose header the decoder gives up on is dropped: that signal keeps
    // its last good picture, the other's frames still show.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, bad);
    QFETCH(QString, good);
    QFETCH(int, port);
    addRecord(bad);
    addRecord(good);
    MyThread *broken = startThread(bad, QStringLiteral("239.30.0.14"), port);
    // Every other pool thread carries a load while the second receiver
    // starts, so that it joins the first one's thread.
    QVector<ReceiverPoolThread *> fillers;
    while (fillers.size() + 1 < ReceiverPool::threadCount())
        fillers << ReceiverPool::acquire(1);
    MyThread *healthy = startThread(good, QStringLiteral("239.30.0.15"), port);
    const QVector<int> loads = ReceiverPool::loads();
    for (ReceiverPoolThread *filler : qAsConst(fillers))
        ReceiverPool::release(filler, 1);
    QVERIFY2(loads.contains(2), "the two receivers share a pool thread");
    QTRY_VERIFY(broken->isJoined() && healthy->isJoined());

    FakeEncoder brokenEncoder(LocalIp, QStringLiteral("239.30.0.14"), port);
    FakeEncoder healthyEncoder(LocalIp, QStringLiteral("239.30.0.15"), port);
    QVERIFY(brokenEncoder.open());
    QVERIFY(healthyEncoder.open());
    brokenEncoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::red)));
    healthyEncoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::green)));
    QTRY_COMPARE(broken->completedFrames(), quint64(1));
    QTRY_COMPARE(healthy->completedFrames(), quint64(1));

    // A small frame of two datagrams whose header claims width x height.
    QByteArray frame = FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::yellow));
    const int sof = frame.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    frame[sof + 5] = char(height >> 8);
    frame[sof + 6] = char(height & 0xFF);
    frame[sof + 7] = char(width >> 8);
    frame[sof + 8] = char(width & 0xFF);
    // Frames handled, whether shown or dropped.
    auto handled = [broken] { return broken->completedFrames() + broken->undecodableFrames(); };
    QCOMPARE(brokenEncoder.sendFrame(frame, frame.size() / 2 + 1), 2);
    QTRY_COMPARE(handled(), quint64(2));

    const QColor colours[] = {Qt::blue, Qt::cyan, Qt::magenta};
    quint64 sent = 1;
    for (const QColor &colour : colours) {
        healthyEncoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), colour)));
        ++sent;
        QTRY_COMPARE(healthy->completedFrames(), sent);
        QVERIFY2(near(picture(good).pixel(32, 32), colour), qPrintable(colour.name()));
        QVERIFY(near(picture(bad).pixel(32, 32), Qt::red));
        brokenEncoder.sendFrame(frame, frame.size() / 2 + 1);
    }
    QTRY_COMPARE(handled(), quint64(5));
    QVERIFY(near(picture(bad).pixel(32, 32), Qt::red));
    // Its own next good frame shows again; the drops were logged once.
    brokenEncoder.sendFrame(FakeEncoder::toJpeg(solid(QSize(64, 64), Qt::white)));
    QTRY_COMPARE(handled(), quint64(6));
    QCOMPARE(broken->undecodableFrames(), quint64(4));
    QVERIFY(near(picture(bad).pixel(32, 32), Qt::white));
    QCOMPARE(LogLines::countWith(QStringLiteral("frame does not decode:")), 1);
    QCOMPARE(LogLines::countWith(QStringLiteral("[Line: 225 processPendingDatagram")), 1);
}

void TstMyThread::twoThousandSignalsOnABoundedPool()
{
    // A project of 2,000 input signals: every receiver opens and joins its
    // group, a bounded pool of threads serves them all, and the few signals
    // that are live show their pictures.
    const int n = 2000;
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit all = limit;
    all.rlim_cur = limit.rlim_max;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &all), 0);
    if (MyThread::capacity() < n + 100)
        QSKIP("the hard open-file limit of this machine holds fewer than 2,000 receivers");
    // The client starts under the usual soft limit of 1,024 open files and
    // raises it to the hard limit itself.
    rlimit usual = limit;
    usual.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &usual), 0);
    AppStartup::raiseOpenFileLimit();
    QVERIFY2(MyThread::capacity() >= n + 100, qPrintable(QString::number(MyThread::capacity())));
    auto idOf = [](int k) { return QStringLiteral("192.0.2.1-%1").arg(1000 + k); };
    auto groupOf = [](int k) { return QStringLiteral("239.31.%1.%2").arg(k / 200).arg(k % 200 + 1); };
    for (int k = 0; k < n; ++k)
        addRecord(idOf(k));
    QList<MyThread *> list;
    for (int k = 0; k < n; ++k)
        list << startThread(idOf(k), groupOf(k), 6120, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(list.cbegin(), list.cend(), [](MyThread *t) { return t->isJoined(); }), 60000);
    QCOMPARE(MyThread::runningCount(), n);
    QVERIFY(ReceiverPool::threadCount() <= ReceiverPool::maxThreads());
    // Not a thread per signal: the whole process runs a few dozen at most.
    const int threadsNow = ProcessStatus::threads();
    QVERIFY2(threadsNow > 0 && threadsNow < 100, qPrintable(QString::number(threadsNow)));

    const QVector<int> live{0, 1, 777, 1500, n - 1};
    std::vector<std::unique_ptr<FakeEncoder>> encoders;
    for (const int k : live) {
        encoders.emplace_back(new FakeEncoder(LocalIp, groupOf(k), 6120));
        QVERIFY(encoders.back()->open());
    }
    const int frames = 5;
    for (int f = 0; f < frames; ++f) {
        for (int e = 0; e < live.size(); ++e) {
            const QImage source = FakeEncoder::testPicture(QSize(256, 144), f + e);
            encoders.at(size_t(e))->sendFrame(FakeEncoder::toJpeg(source, 90), 800);
        }
    }
    for (int e = 0; e < live.size(); ++e) {
        MyThread *t = list.at(live.at(e));
        QTRY_COMPARE(t->completedFrames(), quint64(frames));
        const QImage got = picture(idOf(live.at(e)));
        QCOMPARE(got.size(), QSize(256, 144));
        const QImage expected = FakeEncoder::testPicture(QSize(256, 144), frames - 1 + e);
        for (const QPoint p : {QPoint(5, 140), QPoint(128, 10), QPoint(250, 70)})
            QVERIFY(near(got.pixel(p), QColor(expected.pixel(p))));
    }
    // Nothing reached a signal that was not sent to.
    QCOMPARE(list.at(2)->completedFrames(), quint64(0));
    QCOMPARE(list.at(n - 2)->completedFrames(), quint64(0));
    QCOMPARE(LogLines::countWith(QStringLiteral("error:")), 0);

    MyThread::stopAll(list);
    for (MyThread *t : list)
        QVERIFY(t->isFinished());
    QCOMPARE(MyThread::runningCount(), 0);
}

QTEST_MAIN(TstMyThread)
#include "tst_mythread.moc"
