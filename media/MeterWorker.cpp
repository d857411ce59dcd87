/*
 * Runs the level meters of one worker thread. Meters with the same group, port and local address
 * share one UDP socket, and each meter has its own query timer. add() opens or reuses the socket,
 * records the meter's answer template once per channel and starts its queries through begin().
 * Each tick either sends a query datagram or, for ping meters, hands a reachability check to the
 * shared check pool; checkDone() then frees the meter for its next check. Answers are read from
 * each socket in bounded batches, and every answer is cut once per template into MeterReadings.
 */
#include "MeterWorker.h"

#include "HandOver.h"
#include "IcmpProbe.h"
#include "Log.h"
#include "MeterReadings.h"
#include "MulticastSocket.h"
#include "PlatformLayer.h"

#include <QHostAddress>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>
#include <QUdpSocket>

#include <sys/resource.h>

namespace
{
// Fixed numbers of the meters' diagnostic lines.
constexpr int LineJoin = 42;
constexpr int LinePeriod = 49;
constexpr int LineExec = 58;
constexpr int LineAudioOpening = 78;
constexpr int LineAudioQuery = 84;
constexpr int LineAnswer = 126;

constexpr int ReceiveBufferBytes = 100000;
// Larger than any UDP payload, so readDatagram never has to cut a datagram short.
constexpr int DatagramCapacity = 65536;
// A meter whose "time" is below 1 sends one query, this long after its start, and no more.
constexpr int SingleQueryDelayMs = 100;
// The gap between an audio request's opening and its query.
constexpr int AudioStepPauseMs = 10;

QString text(const QVariantMap &map, const char *key)
{
    return ListenTemplate::textValue(map, QLatin1String(key));
}

int number(const QVariantMap &map, const char *key)
{
    return ListenTemplate::intValue(map, QLatin1String(key));
}

quint16 portOf(const QVariantMap &map)
{
    // Only the low 16 bits are kept; for example, 70000 becomes 4464.
    return quint16(number(map, "port") & 0xffff);
}
} // namespace

QString MeterSetup::socketKey(const QVariantMap &recvMap, const QString &localIp)
{
    return text(recvMap, "ip") + QLatin1Char('|') + QString::number(portOf(recvMap)) + QLatin1Char('|') +
           localIp;
}

struct MeterWorker::Socket {
    QString key;
    QString group;
    quint16 port = 0;
    QString localIp;
    // Taken from the meter that opened the socket and attached to every reading cut from its
    // answers.
    int generation = 0;
    QUdpSocket *socket = nullptr;
    // The answer templates of the socket's meters, one per channel.
    QVector<QPair<int, ListenTemplate>> templates;
    // Counts each meter added on this socket, including meters that share a channel.
    int meters = 0;
};

struct MeterWorker::Meter {
    MeterSetup setup;
    Socket *socket = nullptr;
    QTimer *timer = nullptr;
    QTimer *audioStep = nullptr;
    // Set from the hand-over of a CheckRun until checkDone(), so that checks of one meter never
    // overlap.
    bool checking = false;
};

MeterWorker::MeterWorker(MeterReadings &readings, QThreadPool &checks) : readings_(readings), checks_(checks)
{
}

void MeterWorker::lowerThisThread()
{
    // Per thread on this system: the kernel keeps a niceness for each.
    const auto tid = id_t(PlatformLayer::currentThreadId());
    // Raises niceness only, and never lowers a value that is already higher.
    if (::getpriority(PRIO_PROCESS, tid) < Niceness)
        ::setpriority(PRIO_PROCESS, tid, Niceness);
}

MeterWorker::~MeterWorker()
{
    clear();
}

void MeterWorker::add(const MeterSetup &setup)
{
    // Allocated once, on the first meter, and reused for every datagram read.
    if (datagram_.isEmpty())
        datagram_.resize(DatagramCapacity);
    const QString key = MeterSetup::socketKey(setup.recvMap, setup.localIp);
    Socket *s = sockets_.value(key);
    if (!s) {
        s = openSocket(key, setup.recvMap, setup.localIp);
        // Later meters on the same key keep this generation.
        s->generation = setup.generation;
    }
    bool known = false;
    // A second meter on the same answer channel reuses the first meter's template, and its own
    // recvMap is not used to cut answers.
    for (const auto &t : qAsConst(s->templates))
        known = known || t.first == setup.answerChannel;
    if (!known)
        s->templates.append({setup.answerChannel, ListenTemplate(setup.recvMap)});
    ++s->meters;

    auto *m = new Meter;
    m->setup = setup;
    m->socket = s;
    m->timer = new QTimer(this);
    // The lambda holds a raw pointer to the meter; clear() deletes the timer together with the
    // meter, so the timer cannot fire on a deleted meter.
    connect(m->timer, &QTimer::timeout, this, [this, m] { tick(m); });
    m->audioStep = new QTimer(this);
    m->audioStep->setSingleShot(true);
    connect(m->audioStep, &QTimer::timeout, this, [this, m] { audioSecondStep(m); });
    meters_.insert(setup.id, m);
    begin(m);
}

MeterWorker::Socket *MeterWorker::openSocket(const QString &key, const QVariantMap &recvMap,
                                             const QString &localIp)
{
    auto *s = new Socket;
    s->key = key;
    s->group = text(recvMap, "ip");
    s->port = portOf(recvMap);
    s->localIp = localIp;
    bindSocket(s);
    sockets_.insert(key, s);
    return s;
}

void MeterWorker::bindSocket(Socket *s)
{
    s->socket = new QUdpSocket(this);
    MulticastSocket::bindWildcard(s->socket, s->port);
    // Options only take once the socket is bound.
    MulticastSocket::setReceiveBuffer(s->socket, ReceiveBufferBytes);
    MulticastSocket::setMulticastInterface(s->socket, s->localIp);
    const QHostAddress groupAddress(s->group);
    // Only an IPv4 multicast group is joined; for any other address the socket stays bound to the
    // wildcard port, and the result is only logged.
    const bool joined = groupAddress.protocol() == QAbstractSocket::IPv4Protocol &&
                        groupAddress.isMulticast() &&
                        MulticastSocket::joinGroup(s->socket, groupAddress, s->localIp);
    connect(s->socket, &QUdpSocket::readyRead, this, [this, s] { readAnswers(s); });
    logLine(LineJoin, "run") << "joinMulticastGroup" << s->group << joined;
    // Balanced by closeSocket(), which decrements this only when a socket exists.
    ++readings_.socketsOpen;
}

void MeterWorker::closeSocket(Socket *s)
{
    // An already closed socket is skipped, so closing twice leaves the counter correct.
    if (!s->socket)
        return;
    logLine(LineExec, "run") << "exec";
    s->socket->abort();
    s->socket->close();
    delete s->socket;
    s->socket = nullptr;
    --readings_.socketsOpen;
}

void MeterWorker::clear()
{
    for (Meter *m : qAsConst(meters_)) {
        // Set before the delete, because a queued or running CheckRun shares this flag and then
        // stops without reporting.
        m->setup.stopped->store(true);
        delete m->timer;
        delete m->audioStep;
        delete m;
    }
    meters_.clear();
    for (Socket *s : qAsConst(sockets_)) {
        closeSocket(s);
        delete s;
    }
    sockets_.clear();
}

void MeterWorker::reopen()
{
    // Generation and templates stay as they are; only the sockets are bound again.
    for (Socket *s : qAsConst(sockets_)) {
        closeSocket(s);
        bindSocket(s);
    }
    for (Meter *m : qAsConst(meters_)) {
        // Stopped first, so that an audio pause still pending cannot send a second query after
        // begin() sends its own.
        m->timer->stop();
        m->audioStep->stop();
        begin(m);
    }
}

void MeterWorker::begin(Meter *m)
{
    const QVariantMap &sendMap = m->setup.sendMap;
    if (ListenTemplate::isAudioLevelQuery(sendMap)) {
        // The two-step request: its opening now, the query itself a pause
        // later, then the timed queries.
        const QString opening = ListenTemplate::audioLevelOpening(text(sendMap, "data"));
        // The line is paid from the log budget of that address, by its length.
        if (readings_.allowLine(text(sendMap, "ip"), opening.size()))
            logLine(LineAudioOpening, "beginVORNEAudio") << opening;
        sendQuery(m, opening.toLatin1());
        m->audioStep->start(AudioStepPauseMs);
        return;
    }
    audioSecondStep(m);
}

void MeterWorker::audioSecondStep(Meter *m)
{
    const QVariantMap &sendMap = m->setup.sendMap;
    if (ListenTemplate::isAudioLevelQuery(sendMap)) {
        const QString query = text(sendMap, "data");
        if (readings_.allowLine(text(sendMap, "ip"), query.size()))
            logLine(LineAudioQuery, "beginVORNEAudio") << query;
        sendQuery(m, query.toLatin1());
    }
    // For example, time 500 queries every 500 ms, while time 0 gives one single-shot query after
    // 100 ms.
    const int period = number(sendMap, "time");
    if (period < 1) {
        m->timer->setSingleShot(true);
        m->timer->start(SingleQueryDelayMs);
    } else {
        if (readings_.allowLine(text(sendMap, "ip"), 0))
            logLine(LinePeriod, "run") << "sendMap" << period;
        m->timer->setSingleShot(false);
        m->timer->start(period);
    }
}

void MeterWorker::sendQuery(Meter *m, const QByteArray &query)
{
    const QHostAddress to(text(m->setup.sendMap, "ip"));
    // Nothing is sent when the address does not parse or the socket is closed.
    if (to.isNull() || !m->socket->socket)
        return;
    m->socket->socket->writeDatagram(query, to, portOf(m->setup.sendMap));
}

void MeterWorker::tick(Meter *m)
{
    if (ListenTemplate::isPing(m->setup.sendMap))
        check(m);
    else
        sendQuery(m, ListenTemplate::queryBytes(m->setup.sendMap));
}

// One reachability check on a thread of the check pool. It is made whole in
// the worker's thread before the hand-over to the pool, which only holds its
// pointer, so everything it holds counts as written before the check reads it.
class MeterWorker::CheckRun : public QRunnable
{
public:
    CheckRun(MeterWorker *worker, const MeterSetup &setup)
        : worker_(worker), readings_(&worker->readings_), id_(setup.id), generation_(setup.generation),
          channel_(setup.checkChannel), host_(text(setup.sendMap, "ip")), stopped_(setup.stopped)
    {
    }

    void run() override
    {
        // Pairs with HandOver::release(run) in check() before any field is read.
        HandOver::acquire(this);
        // A meter stopped while its check waited for a thread sends nothing.
        if (!stopped_->load()) {
            lowerThisThread();
            IcmpProbe probe;
            probe.setStopFlag(stopped_.get());
            const IcmpProbe::Result result = probe.check(host_);
            // A check cut short by a stop has no reading to give.
            if (!stopped_->load())
                readings_->report(generation_, channel_, result == IcmpProbe::Result::Reply ? 1 : 0);
        }
        // Copied into locals so the queued lambda does not reach into this runnable, which the
        // pool may delete once run() returns.
        MeterWorker *worker = worker_;
        const int id = id_;
        // Queued, so checkDone() runs in the worker's thread, where meters_ lives.
        QMetaObject::invokeMethod(
            worker, [worker, id] { worker->checkDone(id); }, Qt::QueuedConnection);
        HandOver::release(readings_); // to the hub's wait for the checks
    }

private:
    // The worker outlives the checks: its hub waits for them first.
    MeterWorker *const worker_;
    MeterReadings *const readings_;
    const int id_;
    const int generation_;
    const int channel_;
    const QString host_;
    const std::shared_ptr<std::atomic<bool>> stopped_;
};

MeterWorker::PostedCall::PostedCall(std::function<void(MeterWorker *)> run)
    : QEvent(kind()), run(std::move(run))
{
}

QEvent::Type MeterWorker::PostedCall::kind()
{
    // Registered on the first call only, so every PostedCall carries the same type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool MeterWorker::event(QEvent *e)
{
    if (e->type() != PostedCall::kind())
        return QObject::event(e);
    auto *posted = static_cast<PostedCall *>(e);
    HandOver::acquire(posted);
    posted->run(this); // may delete this worker: nothing of it is touched after
    return true;
}

void MeterWorker::check(Meter *m)
{
    // A tick while the meter's check is still running is dropped.
    if (m->checking)
        return;
    m->checking = true;
    auto *run = new CheckRun(this, m->setup);
    HandOver::release(run);
    checks_.start(run);
}

void MeterWorker::checkDone(int id)
{
    // Looked up by id, because the meter may have been cleared while its check ran.
    if (Meter *m = meters_.value(id))
        m->checking = false;
}

void MeterWorker::readAnswers(Socket *s)
{
    // Bounded, so that the timers and posted calls get their turn in a
    // flood; what is left wakes the socket again at once.
    QUdpSocket *socket = s->socket;
    for (int handled = 0; handled < MaxDatagramsPerWake && socket->hasPendingDatagrams(); ++handled) {
        QHostAddress from;
        const qint64 size = socket->readDatagram(datagram_.data(), datagram_.size(), &from);
        // A read error ends this batch.
        if (size < 0)
            break;
        ++readings_.answersRead;
        // No copy is made; this is valid only until the next read overwrites datagram_.
        const QByteArray received = QByteArray::fromRawData(datagram_.constData(), int(size));
        if (readings_.allowLine(from.toString(), size))
            logLine(LineAnswer, "UDPSocketRecev") << received;
        for (const auto &t : qAsConst(s->templates)) {
            // Each template gets its own value; for example, a socket with channels 3 and 7 makes
            // two reports per datagram and adds 2 to valuesCut.
            readings_.report(s->generation, t.first, t.second.valueOf(received));
            valuesCut.fetch_add(1, std::memory_order_relaxed);
        }
    }
}
