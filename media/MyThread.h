#pragma once

#include <QAtomicInteger>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include "PreviewCountdown.h"

#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

class JpegDecoder;
class QSocketNotifier;
class QTimer;
class QUdpSocket;
struct jpg_data;

// The preview receiver of one input signal. It receives the signal's JPEG
// preview, cut into numbered chunks, from a multicast group, puts each frame
// together and decodes it into the signal's record of the preview store,
// from which the image provider serves QML. In mosaic mode (the first camera
// of a transmit node) it cuts the 640 x 360 tiles of the node's mosaic frame
// into the records of all the cameras of the group.
//
// It stays in its group only while QML asks for its pictures: see
// PreviewCountdown.
//
// Use, from the thread that owns the object (the GUI thread):
//   auto *t = new MyThread;
//   t->setMutiMsg(ids, type);          // mosaic mode only
//   t->localIp = localIp;
//   t->setParam(source, portText, signalId, group);
//   t->start();                        // after every store record exists
//   ...
//   t->quit(); t->wait(); delete t;    // before the store changes
class MyThread : public QThread
{
    Q_OBJECT
public:
    explicit MyThread(QObject *parent = nullptr);
    ~MyThread() override;

    void setMutiMsg(const QStringList &list, int type);
    void setParam(const QString &source, const QString &portText, const QString &name, const QString &group);
    void restartThread();

    // Tells every thread of the list to quit, then waits for each, so that
    // they end together; null entries are skipped. For the loader's teardown
    // and the exit.
    static void stopAll(const QList<MyThread *> &threads);

    // The period of the countdown tick; 2000 ms unless a test or a
    // benchmark shortens it. Set before start.
    void setTickInterval(int ms) { tickInterval = ms; }
    // Frames completed and stored since the start (decoded or not); for
    // tests and benchmarks.
    quint64 completedFrames() const { return completed.loadAcquire(); }
    // Whether the socket is a member of the group now.
    bool isJoined() const { return joinedFlag.loadAcquire() != 0; }

    // Local address to receive on; the loader copies the core object's.
    QString localIp;

    // At most this many datagrams are handled per wake-up of the thread, so
    // that a flood cannot keep the timer or quit from running.
    static constexpr int MaxDatagramsPerWake = 64;
    // Datagrams taken from the socket in one system call.
    static constexpr int BatchSize = 16;

signals:
    void showimage(jpg_data *data);

protected:
    void run() override;

private slots:
    void processPendingDatagram();
    void onT_reconnectTimeout();

private:
    bool joinGroup();
    void leaveGroup();
    void findRecords();
    void takeDatagram(const char *data, qint64 size);
    void storeFrame(const QByteArray &frame);
    void logTooLarge();
    void storeTiles();

    QUdpSocket *socket = nullptr;
    QStringList mutiList;
    int mutiType = 0;
    QString srcIp;
    QString name;
    QString groupIp;
    int port = 0;
    QHostAddress sender;
    quint16 senderPort = 0;
    QImage mosaicImage;
    // Single mode: the pictures the next frames are decoded into, taking
    // turns, so that the one the GUI may still hold is not written to.
    QImage spares[2];
    int nextSpare = 0;
    // The size the next frame is decoded at: what the record's requests ask
    // for (invalid: the full picture).
    QSize wanted;
    // The frame under way, this thread's own: another receiver of the same
    // id shares the record but never this.
    QByteArray frameBuffer;
    int frameSeq = -1;
    // Created and used in the worker thread.
    std::unique_ptr<JpegDecoder> decoder;
    // Whether a frame too large to show has been logged for this signal.
    bool tooLargeLogged = false;
    // Room for one batch of datagrams read in one call.
    QByteArray batchStorage;
    std::vector<mmsghdr> batch;
    std::vector<iovec> batchVectors;
    std::vector<sockaddr_in> batchSenders;
    quint32 srcIpv4 = 0;
    bool mutiMode = false;
    QTimer *timer = nullptr;
    bool joined = false;

    int tickInterval = 2000;
    // The sender address accepted, parsed once; null when srcIp is not an
    // address in its usual dotted form, so that nothing matches.
    QHostAddress srcAddress;
    // Store records, looked up once at the start: the list does not change
    // while receivers run. `own` is the first record named `name`;
    // `tileRecords[j]` every record named by the j-th mosaic id.
    jpg_data *own = nullptr;
    QVector<QVector<jpg_data *>> tileRecords;
    PreviewCountdown countdown;
    // The socket's second descriptor, read in batches, and its notifier.
    int readFd = -1;
    QSocketNotifier *notifier = nullptr;
    QAtomicInteger<quint64> completed{0};
    QAtomicInt joinedFlag{0};
};
