#include "ListenThread.h"

#include "HandOver.h"
#include "Log.h"
#include "MulticastSocket.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <sys/resource.h>

namespace
{
// Fixed numbers of this class's diagnostic lines.
constexpr int LineJoin = 42;
constexpr int LinePeriod = 49;
constexpr int LineExec = 58;
constexpr int LineAudioOpening = 78;
constexpr int LineAudioQuery = 84;
constexpr int LineAnswer = 126;
constexpr int LineAnswersLeftOut = 128;
constexpr int LogWindowMs = 1000;

constexpr int ReceiveBufferBytes = 100000;
constexpr int DatagramCapacity = 65536;
constexpr int SingleQueryDelayMs = 100;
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
    const int port = number(map, "port");
    return quint16(port & 0xffff);
}
} // namespace

ListenThread::ListenThread(QObject *parent) : QThread(parent), spacing(new QTimer(this))
{
    spacing->setSingleShot(true);
    connect(spacing, &QTimer::timeout, this, &ListenThread::deliver);
}

ListenThread::~ListenThread()
{
    // The loader stops the threads before it deletes them; this only guards
    // a thread destroyed some other way.
    if (isRunning()) {
        requestInterruption();
        quit();
        wait();
    }
    // run() has ended (or never ran): its last writes are handed over.
    HandOver::acquire(this);
    qDebug() << "udpthread closed";
}

void ListenThread::setMaps(const QVariantMap &sendMap, const QVariantMap &recvMap)
{
    this->sendMap = sendMap;
    this->recvMap = recvMap;
    answer = ListenTemplate(recvMap);
}

void ListenThread::restartThread()
{
    {
        QMutexLocker locker(&readingLock);
        if (workerContext && !stopped) {
            // Runs in the worker thread once it is free; a thread that ends
            // first drops it with its context.
            QMetaObject::invokeMethod(
                workerContext, [this] { reopen(); }, Qt::QueuedConnection);
            return;
        }
    }
    // Not yet in its event loop: it opens afresh anyway. Being stopped: it
    // ends. Ended: it starts again.
    if (isRunning())
        return;
    stopped = false;
    start();
}

void ListenThread::stop()
{
    stopped = true;
    requestInterruption();
    quit();
}

bool ListenThread::pingHost(const QString &address)
{
    return probe.pingHost(address);
}

ListenThread *ListenThread::launch(const QString &uuid, const QVariantMap &sendMap,
                                   const QVariantMap &recvMap, QObject *receiver, const QString &localIp)
{
    auto *thread = new ListenThread();
    if (receiver)
        QObject::connect(thread, SIGNAL(recvStep(QString, int)), receiver, SLOT(listenValue(QString, int)));
    thread->uuid = uuid;
    thread->localIp = localIp;
    thread->setMaps(sendMap, recvMap);
    thread->start();
    return thread;
}

int ListenThread::capacity()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return MaxMeters;
    if (limit.rlim_cur <= rlim_t(ReservedDescriptors))
        return 0;
    const rlim_t held = (limit.rlim_cur - rlim_t(ReservedDescriptors)) / DescriptorsPerMeter;
    return int(std::min<rlim_t>(held, MaxMeters));
}

void ListenThread::stopAll(const QList<ListenThread *> &threads)
{
    for (ListenThread *t : threads) {
        if (t)
            t->stop();
    }
    for (ListenThread *t : threads) {
        if (t)
            t->wait();
    }
}

void ListenThread::run()
{
    const HandOver::AtExit handOver(this); // to the destructor, after wait()
    QObject context;
    open();
    {
        QMutexLocker locker(&readingLock);
        workerContext = &context;
    }
    exec();
    {
        QMutexLocker locker(&readingLock);
        workerContext = nullptr;
    }
    logLine(LineExec, "run") << "exec";
    close();
}

void ListenThread::open()
{
    socket = new QUdpSocket();
    MulticastSocket::bindWildcard(socket, portOf(recvMap));
    // Options only take once the socket is bound.
    MulticastSocket::setReceiveBuffer(socket, ReceiveBufferBytes);
    MulticastSocket::setMulticastInterface(socket, localIp);
    datagram.resize(DatagramCapacity);

    const QString group = text(recvMap, "ip");
    const QHostAddress groupAddress(group);
    const bool joined = groupAddress.protocol() == QAbstractSocket::IPv4Protocol &&
                        groupAddress.isMulticast() &&
                        MulticastSocket::joinGroup(socket, groupAddress, localIp);

    connect(socket, &QUdpSocket::readyRead, this, &ListenThread::UDPSocketRecev, Qt::DirectConnection);
    timer = new QTimer();
    connect(timer, &QTimer::timeout, this, &ListenThread::timeOutSlot, Qt::DirectConnection);
    logLine(LineJoin, "run") << "joinMulticastGroup" << group << joined;

    if (ListenTemplate::isAudioLevelQuery(sendMap))
        beginVORNEAudio();

    const int period = number(sendMap, "time");
    if (period < 1) {
        timer->setSingleShot(true);
        timer->start(SingleQueryDelayMs);
    } else {
        logLine(LinePeriod, "run") << "sendMap" << period;
        timer->start(period);
    }
}

void ListenThread::close()
{
    logAnswersLeftOut();
    timer->stop();
    delete timer;
    timer = nullptr;
    socket->abort();
    socket->close();
    delete socket;
    socket = nullptr;
}

void ListenThread::reopen()
{
    // A stop asked for meanwhile wins: the loop ends at its next turn.
    if (isInterruptionRequested())
        return;
    close();
    open();
}

void ListenThread::sendQuery(const QByteArray &query)
{
    const QHostAddress to(text(sendMap, "ip"));
    if (to.isNull())
        return;
    socket->writeDatagram(query, to, portOf(sendMap));
}

void ListenThread::timeOutSlot()
{
    if (!ListenTemplate::isPing(sendMap)) {
        sendQuery(ListenTemplate::queryBytes(sendMap));
        return;
    }
    const IcmpProbe::Result result = probe.check(text(sendMap, "ip"));
    // A check cut short by a stop request has no reading to give.
    if (isInterruptionRequested())
        return;
    report(result == IcmpProbe::Result::Reply ? 1 : 0);
}

void ListenThread::UDPSocketRecev()
{
    // Bounded, so that the timer and quit get their turn in a flood; what is
    // left wakes the thread again at once.
    for (int handled = 0; handled < MaxDatagramsPerWake && socket->hasPendingDatagrams(); ++handled) {
        const qint64 size = socket->readDatagram(datagram.data(), datagram.size());
        if (size < 0)
            break;
        const QByteArray received = QByteArray::fromRawData(datagram.constData(), int(size));
        logAnswer(received);
        report(answer.valueOf(received));
        ++answersRead_;
    }
}

void ListenThread::report(int value)
{
    {
        QMutexLocker locker(&readingLock);
        newestReading = value;
        if (deliveryPending)
            return;
        deliveryPending = true;
    }
    QMetaObject::invokeMethod(this, &ListenThread::deliver, Qt::QueuedConnection);
}

void ListenThread::deliver()
{
    // One delivery per frame at most; the pending flag stays set meanwhile,
    // so that the worker posts nothing more.
    if (lastDelivery.isValid() && !lastDelivery.hasExpired(DeliverySpacingMs)) {
        spacing->start(int(qMax<qint64>(1, DeliverySpacingMs - lastDelivery.elapsed())));
        return;
    }
    int value;
    {
        QMutexLocker locker(&readingLock);
        value = newestReading;
        deliveryPending = false;
    }
    lastDelivery.start();
    // A meter being stopped reports nothing more.
    if (stopped || isInterruptionRequested())
        return;
    emit recvStep(uuid, value);
}

void ListenThread::logAnswer(const QByteArray &received)
{
    if (!logWindow.isValid() || logWindow.hasExpired(LogWindowMs)) {
        logAnswersLeftOut();
        logWindow.start();
        loggedInWindow = 0;
    }
    if (loggedInWindow < LoggedAnswersPerSecond) {
        ++loggedInWindow;
        logLine(LineAnswer, "UDPSocketRecev") << received;
    } else {
        ++answersLeftOut;
    }
}

void ListenThread::logAnswersLeftOut()
{
    if (answersLeftOut > 0)
        logLine(LineAnswersLeftOut, "UDPSocketRecev") << answersLeftOut << "answers not logged";
    answersLeftOut = 0;
}

void ListenThread::beginVORNEAudio()
{
    const QString query = text(sendMap, "data");
    const QString opening = ListenTemplate::audioLevelOpening(query);
    logLine(LineAudioOpening, "beginVORNEAudio") << opening;
    sendQuery(opening.toLatin1());
    QThread::msleep(AudioStepPauseMs);
    logLine(LineAudioQuery, "beginVORNEAudio") << query;
    sendQuery(query.toLatin1());
}
