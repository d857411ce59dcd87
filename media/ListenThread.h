#pragma once

#include "IcmpProbe.h"
#include "ListenTemplate.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>

class QTimer;
class QUdpSocket;

// The level-meter thread of one Listen widget. On its timer it sends the
// query of its first command block to a device (or checks whether the host
// answers ICMP echo when the query is "ping"), listens on the port of its
// second command block, in that block's multicast group, for the device's
// answers, cuts the value out of each by the answer template and reports it
// with recvStep, emitted in the thread that owns the object (the GUI thread).
//
// Readings are coalesced: the worker keeps only the newest reading not yet
// delivered, and at most one delivery per meter is on its way to the owning
// thread, at most one per DeliverySpacingMs (a GUI frame). A flood of answers
// thus costs the GUI thread one update per meter and frame, never one per
// datagram. The answers' diagnostic lines are bounded the same way: at most
// LoggedAnswersPerSecond a second, then one line with the count left out.
//
// Use, from the GUI thread:
//   auto *t = new ListenThread;
//   connect recvStep to the receiver;
//   t->uuid = id; t->localIp = localIp;
//   t->setMaps(query, reply);
//   t->start();
//   ...
//   t->stop();       // returns at once; delete it once finished() came
//   ListenThread::stopAll(threads);   // at exit: stops, then waits
// launch() does the first five steps.
class ListenThread : public QThread
{
    Q_OBJECT
public:
    explicit ListenThread(QObject *parent = nullptr);
    ~ListenThread() override;

    void setMaps(const QVariantMap &sendMap, const QVariantMap &recvMap);
    // Closes the socket and opens it again, in the worker thread, as a start
    // would: the group is joined anew and the queries begin again. Returns at
    // once; a thread that is not running is started.
    void restartThread();
    // Asks the thread to stop and returns at once: a reachability check
    // under way is cut short, and no reading is delivered any more. The
    // thread ends on its own (finished()).
    void stop();
    // One reachability check, in the calling thread.
    bool pingHost(const QString &address);

    int keyPos() const { return answer.keyPos(); }
    int tailLen() const { return answer.tailLen(); }

    // Creates and starts the thread of one meter, its recvStep connected by
    // name to the receiver's slot listenValue(QString,int).
    static ListenThread *launch(const QString &uuid, const QVariantMap &sendMap, const QVariantMap &recvMap,
                                QObject *receiver, const QString &localIp);
    // Each meter holds a thread of its own, with its event loop's wake-up
    // descriptor, its socket and, during a reachability check, an ICMP
    // socket.
    static constexpr int DescriptorsPerMeter = 3;
    static constexpr int MaxMeters = 1024;
    // Descriptors left to the rest of the client.
    static constexpr int ReservedDescriptors = 256;
    // How many meters the client can poll: MaxMeters, fewer when the soft
    // open-file limit holds fewer.
    static int capacity();

    // Stops every thread of the list, then waits for each, so that they end
    // together (at exit). Null entries are skipped.
    static void stopAll(const QList<ListenThread *> &threads);

    // The widget's id, sent with every value.
    QString uuid;
    // The local address: groups are joined, and multicast queries sent, on
    // the interface that owns it.
    QString localIp;

    // At most this many answers are handled per wake-up of the thread, so
    // that a flood cannot keep the timer or quit from running.
    static constexpr int MaxDatagramsPerWake = 64;
    // The shortest time between two deliveries of one meter's reading.
    static constexpr int DeliverySpacingMs = 16;
    // Answers written to the log per second; the rest are only counted.
    static constexpr int LoggedAnswersPerSecond = 10;

    // Answers read from the socket so far (any thread).
    int answersRead() const { return answersRead_.load(); }

signals:
    void recvStep(QString uuid, int value);

protected:
    void run() override;

private slots:
    void UDPSocketRecev();
    void timeOutSlot();

private:
    // Worker thread: the socket and the timer of one run, made and dropped.
    void open();
    void close();
    void reopen();
    void beginVORNEAudio();
    void sendQuery(const QByteArray &query);
    // Worker thread: the newest reading, handed on by deliver().
    void report(int value);
    // Owning thread: emits the newest reading, or waits out the spacing.
    void deliver();
    // Worker thread: the answer's diagnostic line, within the bound.
    void logAnswer(const QByteArray &received);
    void logAnswersLeftOut();

    QUdpSocket *socket = nullptr;
    QTimer *timer = nullptr;
    QVariantMap sendMap;
    QVariantMap recvMap;
    ListenTemplate answer;
    IcmpProbe probe;
    QByteArray datagram;
    std::atomic<int> answersRead_{0};

    // Between the worker and the owning thread, under readingLock.
    QMutex readingLock;
    int newestReading = 0;
    bool deliveryPending = false;
    // An object of the worker thread while its event loop runs, under
    // readingLock: what a restart is posted to.
    QObject *workerContext = nullptr;
    // Owning thread only.
    bool stopped = false;
    QTimer *spacing = nullptr;
    QElapsedTimer lastDelivery;
    // Worker thread only.
    QElapsedTimer logWindow;
    int loggedInWindow = 0;
    int answersLeftOut = 0;
};
