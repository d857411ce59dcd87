#include "MonitorThread.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

namespace
{
const QHostAddress NodeGroup(QStringLiteral("224.168.1.1"));
constexpr quint16 NodePort = 41234;
constexpr int DatagramCapacity = 65536;
} // namespace

MonitorThread::MonitorThread(QObject *parent) : QObject(parent)
{
    socket = new QUdpSocket(this);
    connect(socket, &QUdpSocket::readyRead, this, &MonitorThread::UDPSocketRecev, Qt::QueuedConnection);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &MonitorThread::timeOutSlot);
}

void MonitorThread::timeOutSlot()
{
    socket->writeDatagram(QByteArrayLiteral("{GetNodes}"), NodeGroup, NodePort);
}

void MonitorThread::UDPSocketRecev()
{
    QByteArray discard(DatagramCapacity, '\0');
    while (socket->hasPendingDatagrams()) {
        if (socket->readDatagram(discard.data(), discard.size()) < 0)
            break;
    }
}
