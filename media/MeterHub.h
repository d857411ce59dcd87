#pragma once

#include "MeterReadings.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>
#include <QVector>

#include <atomic>
#include <deque>
#include <memory>

class MeterWorker;
class QThread;
class QTimer;

// The level meters of the loaded project. Each meter sends its query to its
// device on its timer (or checks whether the host answers ICMP echo when the
// query is "ping"), listens on the port of its answer template, in that
// template's multicast group, cuts the value out of each answer and reports
// it with recvStep in the GUI thread.
//
// The meters' cost is bounded as a whole, not per meter:
// - they run on WorkerThreads worker threads, their reachability checks on
//   at most CheckThreads check threads, however many meters there are;
// - the meters that listen on one group and port share one socket; an
//   answer is read once and cut once per answer template there, and the
//   meters of one template share its reading (MeterReadings);
// - readings reach the GUI thread coalesced: at most one batch per
//   DeliverySpacingMs (a frame), of at most ReadingsPerFrame readings and
//   BatchBudgetUs of the GUI thread's time, each meter's newest; a meter
//   whose reading is left for the next batch keeps its place, so that every
//   meter gets its turn and its newest value;
// - the answers' diagnostic lines share one log budget.
// The worker and check threads run at a lower priority, so that the rest of the client
// (the login above all) keeps its turn while the meters are busy.
//
// GUI thread only; nothing here waits for a worker but shutdown().
class MeterHub : public QObject, private MeterReadings::Wake
{
    Q_OBJECT
public:
    static constexpr int WorkerThreads = 2;
    static constexpr int CheckThreads = 4;
    static constexpr int DeliverySpacingMs = 16;
    static constexpr int ReadingsPerFrame = 256;
    // A batch also ends once it has taken this long in the GUI thread
    // (each reading goes on to QML there), after at least
    // MinReadingsPerBatch readings.
    static constexpr int BatchBudgetUs = 2000;
    static constexpr int MinReadingsPerBatch = 16;
    static constexpr int MaxMeters = 1024;
    // A meter of a group and port of its own holds a socket.
    static constexpr int DescriptorsPerMeter = 1;
    // Descriptors left to the rest of the client (the checks' sockets, at
    // most CheckThreads at once, among them).
    static constexpr int ReservedDescriptors = 256;
    // How many meters the client can run: MaxMeters, fewer when the soft
    // open-file limit holds fewer.
    static int capacity();

    // recvStep is connected by name to the receiver's slot
    // listenValue(QString,int), when there is a receiver.
    explicit MeterHub(QObject *receiver = nullptr, QObject *parent = nullptr);
    // Shuts down.
    ~MeterHub() override;

    // Starts one meter; it runs until the next clear().
    void add(const QString &uuid, const QVariantMap &sendMap, const QVariantMap &recvMap,
             const QString &localIp);
    // Stops every meter and returns at once: checks under way are cut
    // short, the sockets close in their threads, and no reading of theirs is
    // delivered any more.
    void clear();
    // Every meter closes its socket and opens it again, joining its group
    // anew, and begins its queries again; in the worker threads, without
    // waiting for them.
    void restart();
    // At exit: clears, then waits for every check and worker thread to end.
    // A later add() starts them again.
    void shutdown();

    int count() const { return uuids_.size(); }
    const QStringList &uuids() const { return uuids_; }
    // Answers read from the sockets so far, sockets open (any thread's).
    int answersRead() const { return readings_.answersRead.load(); }
    int socketsOpen() const { return readings_.socketsOpen.load(); }
    // Values cut out of those answers by the worker threads running now.
    int valuesCut() const;
    // The worker threads while they run, and the one that serves a socket
    // (MeterSetup::socketKey), for the tests.
    QList<QThread *> workerThreads() const { return threads_; }
    QThread *workerThreadOf(const QString &socketKey) const { return threads_.value(workerOf(socketKey)); }

signals:
    void recvStep(QString uuid, int value);

private:
    void startWorkers();
    int workerOf(const QString &socketKey) const;
    void post(int worker, std::function<void(MeterWorker *)> call);
    void deliver();
    // The first reading after a take (any thread): the delivery is posted.
    void wake() override;

    MeterReadings readings_{*this};
    QThreadPool checks_;
    QList<QThread *> threads_;
    QList<MeterWorker *> workers_;
    int generation_ = 0;
    int nextId_ = 0;
    // Of the current generation.
    QStringList uuids_;
    QVector<std::shared_ptr<std::atomic<bool>>> stopFlags_;
    // Channels by socket and template, and the meters of each channel.
    QHash<QString, int> channelOf_;
    QVector<QVector<int>> metersOf_;
    // Readings taken from the workers and not yet delivered, each meter's
    // newest, in the order the meters came due.
    QVector<int> newest_;
    QVector<bool> due_;
    std::deque<int> dueOrder_;
    QTimer *spacing_;
    QElapsedTimer lastDelivery_;
    bool deliveryPosted_ = false;
};
