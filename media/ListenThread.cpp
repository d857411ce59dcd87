#include "ListenThread.h"

#include "HandOver.h"
#include "Log.h"
#include "MulticastSocket.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

namespace
{
// Fixed numbers of this class's diagnostic lines.
constexpr int LineJoin = 42;
constexpr int LinePeriod = 49;
constexpr int LineExec = 58;
constexpr int LineAudioOpening = 78;
constexpr int LineAudioQuery = 84;
constexpr int LineAnswer = 126;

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
    return port > 0 && port <= 65535 ? quint16(port) : 0;
}
} // namespace

ListenThread::ListenThread(QObject *parent) : QThread(parent) {}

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
    quit();
    QThread::msleep(20);
    wait();
    start();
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
        QObject::connect(thread, SIGNAL(recvStep(QString, int)), receiver, SLOT(listenValue(QString, int)),
                         Qt::QueuedConnection);
    thread->uuid = uuid;
    thread->localIp = localIp;
    thread->setMaps(sendMap, recvMap);
    thread->start();
    return thread;
}

void ListenThread::stopAll(const QList<ListenThread *> &threads)
{
    for (ListenThread *t : threads) {
        if (t) {
            t->requestInterruption();
            t->quit();
        }
    }
    for (ListenThread *t : threads) {
        if (t)
            t->wait();
    }
}

void ListenThread::run()
{
    const HandOver::AtExit handOver(this); // to the destructor, after wait()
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

    exec();

    logLine(LineExec, "run") << "exec";
    timer->stop();
    delete timer;
    timer = nullptr;
    socket->abort();
    socket->close();
    delete socket;
    socket = nullptr;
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
    HandOver::release(this); // queued to the receiver, which acquires in its slot
    emit recvStep(uuid, result == IcmpProbe::Result::Reply ? 1 : 0);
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
        logLine(LineAnswer, "UDPSocketRecev") << received;
        HandOver::release(this); // queued to the receiver, which acquires in its slot
        emit recvStep(uuid, answer.valueOf(received));
    }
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
