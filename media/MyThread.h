#pragma once

#include <QAtomicInteger>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include "PreviewCountdown.h"

#include <climits>
#include <condition_variable>
#include <mutex>

class JpegDecoder;
class ReceiverPoolThread;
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
// Receivers do not have a thread each: a bounded pool of receiver threads
// (ReceiverPool) serves them, each thread the sockets of many receivers in
// a loop of its own (ReceiverPoolThread). start() hands the receiver to the
// least busy pool thread, which opens its socket and tick and serves them
// from then on; quit() has that thread close them. The object itself stays
// in the thread that made it. Everything a receiver assembles and decodes is
// its own; only the pool thread serving it touches it.
//
// A frame is decoded outside every lock, at the size read from the signal's
// record just before the decode, so the first frame after a request already
// comes at the size asked for; frames nobody may see are passed over (see
// PollWindowMs).
//
// Use, from the thread that owns the object (the GUI thread):
//   auto *t = new MyThread;
//   t->setMutiMsg(ids, type);          // mosaic mode only
//   t->localIp = localIp;
//   t->setParam(source, portText, signalId, group);
//   t->start();                        // after every store record exists
//   ...
//   t->quit(); t->wait(); delete t;    // before the store changes
class MyThread : public QObject
{
    Q_OBJECT
public:
    explicit MyThread(QObject *parent = nullptr);
    ~MyThread() override;

    void setMutiMsg(const QStringList &list, int type);
    void setParam(const QString &source, const QString &portText, const QString &name, const QString &group);
    // Closes the socket and opens it again in the pool thread, joining the
    // group anew, as a start would; returns at once. A receiver that is not
    // running is started; one being quit stays quit.
    void restartThread();

    // Hands the receiver to a pool thread, which opens it. Does nothing
    // while it runs.
    void start();
    // Asks the pool thread to close the receiver; returns at once.
    void quit();
    // Waits until the receiver is closed (or was never started); false when
    // `ms` ran out first.
    bool wait(unsigned long ms = ULONG_MAX);
    bool isRunning() const;
    bool isFinished() const;

    // Open descriptors one running receiver holds: its socket.
    static constexpr int DescriptorsPerReceiver = 1;
    // Descriptors kept free for everything else the program opens (log,
    // sockets of the core object, pictures, the display connection).
    static constexpr int ReservedDescriptors = 256;
    // How many receivers the soft open-file limit holds, counting the ones
    // running now as held.
    static int capacity();
    // Receivers running now, over all pool threads.
    static int runningCount();

    // Tells every thread of the list to quit, then waits for each, so that
    // they end together; null entries are skipped. For the loader's teardown
    // and the exit.
    static void stopAll(const QList<MyThread *> &threads);

    // The period of the countdown tick; 2000 ms unless a test or a
    // benchmark shortens it. Set before start.
    void setTickInterval(int ms) { tickInterval = ms; }
    // Frames received whole since the start, decoded or passed over (see
    // PollWindowMs); for tests and benchmarks.
    quint64 completedFrames() const { return completed.loadAcquire(); }
    // Of these, the frames passed over undecoded.
    quint64 passedOverFrames() const { return passedOver.loadAcquire(); }
    // Frames received whole that did not decode and were dropped.
    quint64 undecodableFrames() const { return undecodable.loadAcquire(); }

    // While a record has been asked for within this window, someone polls
    // it. A frame that completes when no request has come since the last
    // decoded one is then passed over: a request that comes before the next
    // frame gets the picture before it, one frame older, and that next frame
    // is decoded. Without a request in the window every frame is decoded, as
    // the next request may come at any time. The preview tiles ask 20 times
    // a second; of 25 frames a second about one in five is passed over.
    static constexpr int PollWindowMs = 250;
    // The window; PollWindowMs unless a test sets another. Set before start.
    void setPollWindow(int ms) { pollWindowMs = ms; }
    // Whether the socket is a member of the group now.
    bool isJoined() const { return joinedFlag.loadAcquire() != 0; }

    // A mosaic frame holds the pixels of many previews: its receiver counts
    // as this many for the pool's load.
    static constexpr int MosaicLoad = 8;

    // Local address to receive on; the loader copies the core object's.
    QString localIp;

    // At most this many datagrams are handled per wake-up of the thread, all
    // in one system call, so that a flood cannot keep the tick, quit or the
    // other receivers from running.
    static constexpr int MaxDatagramsPerWake = 64;

signals:
    void showimage(jpg_data *data);
    // Emitted in the pool thread once the receiver is open, and once it is
    // closed.
    void started();
    void finished();

private:
    friend class ReceiverPoolThread;
    // Run in the pool thread.
    void open(ReceiverPoolThread *loop);
    void close();
    void reopen();
    // The socket, its group and tick; run in the pool thread.
    void openSocket();
    void closeSocket();
    // Takes what the socket holds, up to MaxDatagramsPerWake.
    void readDatagrams();
    // The countdown tick.
    void tick();

    bool joinGroup();
    void leaveGroup();
    void findRecords();
    void takeDatagram(const char *data, qint64 size);
    void storeFrame(const QByteArray &frame);
    // Whether a frame completed now can be passed over (see PollWindowMs).
    bool canPassOver(quint64 requests, qint64 lastRequestNs) const;
    void logTooLarge();
    void dropUndecodable();
    void storeTiles();

    // The socket, bound and in the group while it is joined; -1 when closed.
    int fd = -1;
    // The interface the group is joined on (0: the system's choice), looked
    // up once per opening.
    int interfaceIndex = 0;
    QStringList mutiList;
    int mutiType = 0;
    QString srcIp;
    QString name;
    QString groupIp;
    int port = 0;
    QImage mosaicImage;
    // Single mode: the pictures the next frames are decoded into, taking
    // turns, so that the one the GUI may still hold is not written to.
    QImage spares[2];
    int nextSpare = 0;
    // The record's request count when the last frame was decoded, and
    // whether one has been since the opening.
    quint64 requestsAtDecode = 0;
    bool decodedOnce = false;
    // The frame under way, this thread's own: another receiver of the same
    // id shares the record but never this.
    QByteArray frameBuffer;
    int frameSeq = -1;
    // The pool thread's decoder, while the receiver is open.
    JpegDecoder *decoder = nullptr;
    // The pool thread serving the receiver, from start() to its close.
    ReceiverPoolThread *loop = nullptr;
    // Whether a frame too large to show has been logged for this signal.
    bool tooLargeLogged = false;
    // Whether a frame that does not decode has been logged for this signal.
    bool undecodableLogged = false;
    quint32 srcIpv4 = 0;
    bool mutiMode = false;
    bool joined = false;

    int tickInterval = 2000;
    int pollWindowMs = PollWindowMs;
    // The sender address accepted, parsed once; null when srcIp is not an
    // address in its usual dotted form, so that nothing matches.
    QHostAddress srcAddress;
    // Store records, looked up once at the start: the list does not change
    // while receivers run. `own` is the first record named `name`;
    // `tileRecords[j]` every record named by the j-th mosaic id.
    jpg_data *own = nullptr;
    QVector<QVector<jpg_data *>> tileRecords;
    PreviewCountdown countdown;
    QAtomicInteger<quint64> completed{0};
    QAtomicInteger<quint64> passedOver{0};
    QAtomicInteger<quint64> undecodable{0};
    QAtomicInt joinedFlag{0};

    // Life cycle, under stateLock: Idle (never started or closed again),
    // Starting (handed to a pool thread), Running (open). A standard mutex
    // (not QMutex): the thread checker understands it.
    enum class State { Idle, Starting, Running };
    mutable std::mutex stateLock;
    std::condition_variable stateChanged;
    State state = State::Idle;
    bool everStarted = false;
    // Whether the close is queued already: one per start, so that no
    // command for the receiver is left once it is closed.
    bool closing = false;
    // The load counted for the receiver in the pool, from start() on.
    int poolLoad = 1;
};
