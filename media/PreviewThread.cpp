#include "PreviewThread.h"

#include "HandOver.h"
#include "MulticastSocket.h"
#include "PreviewStore.h"
#include "jpg_data.h"

#include <QDebug>
#include <QHostAddress>
#include <QUdpSocket>

#include <mutex>

namespace
{
constexpr int ReceiveBufferBytes = 100000;
constexpr int DatagramCapacity = 65536;

// The sender's dotted IPv4 address, also when the socket reports it in its
// IPv4-mapped IPv6 form; empty for any other address.
QString dottedIpv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : QString();
}
} // namespace

PreviewThread::PreviewThread(QObject *parent) : QThread(parent) {}

PreviewThread::~PreviewThread()
{
    if (isRunning()) {
        quit();
        wait();
    }
    // run() has ended (or never ran): its last writes are handed over.
    HandOver::acquire(this);
}

void PreviewThread::restartThread()
{
    quit();
    QThread::msleep(20);
    wait();
    // run() has ended: its last writes are handed over to the next run.
    HandOver::acquire(this);
    start();
}

void PreviewThread::run()
{
    const HandOver::AtExit handOver(this); // to the destructor, after wait()
    socket = new QUdpSocket();
    MulticastSocket::bindWildcard(socket, port_);
    MulticastSocket::setReceiveBuffer(socket, ReceiveBufferBytes);
    datagram.resize(DatagramCapacity);
    connect(socket, &QUdpSocket::readyRead, this, &PreviewThread::processPendingDatagram,
            Qt::DirectConnection);
    connect(socket, &QAbstractSocket::errorOccurred, this, &PreviewThread::socketError);

    exec();

    socket->abort();
    socket->close();
    delete socket;
    socket = nullptr;
    assemblies.clear();
}

void PreviewThread::processPendingDatagram()
{
    for (int handled = 0; handled < MaxDatagramsPerWake && socket->hasPendingDatagrams(); ++handled) {
        QHostAddress sender;
        const qint64 size = socket->readDatagram(datagram.data(), datagram.size(), &sender);
        if (size < 0)
            break;
        const QString name = dottedIpv4(sender);
        if (name.isEmpty())
            continue;
        std::lock_guard<std::mutex> locker(*jpgMutex);
        jpg_data *record = PreviewStore::findFirst(name);
        if (!record)
            continue;
        QByteArray frame;
        if (assemblies[name].feed(datagram.constData(), size, &frame))
            record->frame = frame;
    }
}

void PreviewThread::socketError(QAbstractSocket::SocketError s)
{
    qDebug() << "PreviewThread" << s;
}
