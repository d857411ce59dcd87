/*
 * Runs every level meter on WorkerThreads worker threads, sending each meter's setup to the worker
 * chosen by its socket key as a posted call. Workers store readings per channel in readings_; the
 * first reading after a take calls wake(), which queues deliver() in the hub's thread. deliver()
 * takes the marked channels, hands each value to every meter of that channel, and emits the due
 * meters in bounded batches spaced by spacing_. clear() starts a new generation so that late
 * readings are dropped, and shutdown() waits for the check pool and the worker threads, pairing
 * HandOver releases with acquires.
 */
#include "MeterHub.h"

#include "HandOver.h"
#include "ListenTemplate.h"
#include "MeterWorker.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>

// Worked through: a soft limit of 1024 gives (1024 - 256) / 1 = 768 meters; a limit of 256 or less
// gives 0; no limit gives MaxMeters.
int MeterHub::capacity()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return MaxMeters;
    if (limit.rlim_cur <= rlim_t(ReservedDescriptors))
        return 0;
    const rlim_t held = (limit.rlim_cur - rlim_t(ReservedDescriptors)) / DescriptorsPerMeter;
    return int(std::min<rlim_t>(held, MaxMeters));
}

MeterHub::MeterHub(QObject *receiver, QObject *parent) : QObject(parent), spacing_(new QTimer(this))
{
    checks_.setMaxThreadCount(CheckThreads);
    spacing_->setSingleShot(true);
    connect(spacing_, &QTimer::timeout, this, &MeterHub::deliver);
    if (receiver)
        connect(this, SIGNAL(recvStep(QString, int)), receiver, SLOT(listenValue(QString, int)));
    // Setups are stamped with this generation, and report() drops readings of any other, so the
    // hub must start in step with readings_.
    generation_ = readings_.generation();
}

void MeterHub::wake()
{
    // May run in a worker thread; the queued call makes deliver() run in the hub's own thread.
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

MeterHub::~MeterHub()
{
    shutdown();
}

int MeterHub::valuesCut() const
{
    int cut = 0;
    for (const MeterWorker *w : qAsConst(workers_))
        cut += w->valuesCut.load(std::memory_order_relaxed);
    return cut;
}

void MeterHub::startWorkers()
{
    // Threads are made only once per run: by the first add() after construction or after
    // shutdown() emptied threads_.
    if (!threads_.isEmpty())
        return;
    for (int i = 0; i < WorkerThreads; ++i) {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("meters %1").arg(i));
        auto *worker = new MeterWorker(readings_, checks_);
        worker->moveToThread(thread);
        threads_.append(thread);
        workers_.append(worker);
        thread->start();
        // The call runs in the new thread, since the worker now lives there.
        post(i, [](MeterWorker *) { MeterWorker::lowerThisThread(); });
    }
}

int MeterHub::workerOf(const QString &socketKey) const
{
    // One socket key always maps to the same worker, so meters sharing a socket share that
    // worker's socket.
    return int(qHash(socketKey) % uint(WorkerThreads));
}

void MeterHub::post(int worker, std::function<void(MeterWorker *)> call)
{
    MeterWorker *w = workers_.at(worker);
    auto *posted = new MeterWorker::PostedCall(std::move(call));
    // Released through HandOver before it is posted, so that the call is handed on to the worker's
    // thread.
    HandOver::release(posted);
    QCoreApplication::postEvent(w, posted);
}

void MeterHub::add(const QString &uuid, const QVariantMap &sendMap, const QVariantMap &recvMap,
                   const QString &localIp)
{
    startWorkers();
    const QString socketKey = MeterSetup::socketKey(recvMap, localIp);
    // Meters of one socket whose templates cut an answer the same way share
    // their readings.
    const ListenTemplate answer(recvMap);
    // For example, socket key S with keyPos 4, tailLen 2 in text mode gives "S|4|2|t"; meters with
    // equal keys share one answer channel.
    const QString channelKey = socketKey + QLatin1Char('|') + QString::number(answer.keyPos()) +
                               QLatin1Char('|') + QString::number(answer.tailLen()) +
                               QLatin1Char(answer.hexMode() ? 'h' : 't');
    // A meter is its index in uuids_, newest_ and due_, which grow together.
    const int meter = uuids_.size();
    int answerChannel = channelOf_.value(channelKey, -1);
    if (answerChannel < 0) {
        answerChannel = readings_.addChannel();
        channelOf_.insert(channelKey, answerChannel);
        // Channels count up from 0 after each clear, as metersOf_ does, so the new channel is
        // metersOf_'s next index.
        metersOf_.resize(answerChannel + 1);
    }
    metersOf_[answerChannel].append(meter);
    // Each meter gets a check channel of its own, whatever its query.
    const int checkChannel = readings_.addChannel();
    metersOf_.resize(checkChannel + 1);
    metersOf_[checkChannel].append(meter);

    uuids_.append(uuid);
    newest_.append(0);
    due_.append(false);

    MeterSetup setup;
    setup.id = nextId_++;
    setup.generation = generation_;
    setup.answerChannel = answerChannel;
    setup.checkChannel = checkChannel;
    setup.sendMap = sendMap;
    setup.recvMap = recvMap;
    setup.localIp = localIp;
    // Shared with the worker; clear() sets it to cut the meter's checks short.
    setup.stopped = std::make_shared<std::atomic<bool>>(false);
    stopFlags_.append(setup.stopped);
    post(workerOf(socketKey), [setup](MeterWorker *w) { w->add(setup); });
}

void MeterHub::clear()
{
    // The checks under way end at their next slice, whatever their worker
    // is doing.
    for (const auto &stopped : qAsConst(stopFlags_))
        stopped->store(true);
    stopFlags_.clear();
    // The new generation tags later setups; readings still arriving from the old one are dropped.
    generation_ = readings_.clear();
    for (int i = 0; i < workers_.size(); ++i)
        post(i, [](MeterWorker *w) { w->clear(); });
    uuids_.clear();
    channelOf_.clear();
    metersOf_.clear();
    newest_.clear();
    due_.clear();
    dueOrder_.clear();
    // Flushes the counts of answer lines left out of the log.
    readings_.reportLeftOut();
}

void MeterHub::restart()
{
    for (int i = 0; i < workers_.size(); ++i)
        post(i, [](MeterWorker *w) { w->reopen(); });
}

void MeterHub::shutdown()
{
    clear();
    // Checks must end before the workers are deleted, since they report into readings_.
    checks_.waitForDone();
    HandOver::acquire(&readings_); // what the last checks did
    for (int i = 0; i < workers_.size(); ++i) {
        // The sockets go in their own thread, then the thread ends.
        post(i, [](MeterWorker *w) {
            delete w;
            HandOver::release(QThread::currentThread()); // to the wait below
            QThread::currentThread()->quit();
        });
    }
    for (QThread *thread : qAsConst(threads_)) {
        thread->wait();
        // Pairs with the release made in the worker thread just before it quit.
        HandOver::acquire(thread);
        delete thread;
    }
    threads_.clear();
    workers_.clear();
    // What the last checks reported, for a generation that has ended.
    readings_.take();
}

void MeterHub::deliver()
{
    // One batch per frame at most.
    if (lastDelivery_.isValid() && !lastDelivery_.hasExpired(DeliverySpacingMs)) {
        // A running timer is left alone, so repeated wakes never push the delivery later.
        if (!spacing_->isActive())
            spacing_->start(int(qMax<qint64>(1, DeliverySpacingMs - lastDelivery_.elapsed())));
        return;
    }
    for (const auto &taken : readings_.take()) {
        // Skips channels the hub no longer maps to meters.
        if (taken.first >= metersOf_.size())
            continue;
        for (int meter : qAsConst(metersOf_.at(taken.first))) {
            newest_[meter] = taken.second;
            // A meter already waiting keeps its place in dueOrder_ and only gets the newer value.
            if (!due_.at(meter)) {
                due_[meter] = true;
                dueOrder_.push_back(meter);
            }
        }
    }
    if (dueOrder_.empty())
        return;
    lastDelivery_.start();
    QElapsedTimer batch;
    batch.start();
    for (int n = 0; n < ReadingsPerFrame && !dueOrder_.empty(); ++n) {
        // At most 256 readings; after at least 16, the batch also stops once 2000 microseconds
        // have passed.
        if (n >= MinReadingsPerBatch && batch.nsecsElapsed() >= qint64(BatchBudgetUs) * 1000)
            break;
        const int meter = dueOrder_.front();
        dueOrder_.pop_front();
        due_[meter] = false;
        // The receiver runs here and may call clear(), which empties uuids_ and dueOrder_.
        emit recvStep(uuids_.at(meter), newest_.at(meter));
        // A receiver that cleared the meters meanwhile ends the batch.
        if (dueOrder_.empty() || meter >= uuids_.size())
            break;
    }
    // Meters left over wait a full spacing for the next batch.
    if (!dueOrder_.empty())
        spacing_->start(DeliverySpacingMs);
}
