#include "MonitorThread.h"

#include "DatagramBudget.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

namespace
{
const QHostAddress NodeGroup(QStringLiteral("224.168.1.1"));
constexpr quint16 NodePort = 41234;
} // namespace

MonitorThread::MonitorThread(QObject *parent) : QObject(parent)
{
    socket = new QUdpSocket(this);
    // Read straight from the socket's notification: a queued call could come
    // after the batch before it had read the last datagram, find nothing,
    // and leave the socket's "data pending" mark set, which switches its
    // notifier off for good at the next datagram.
    connect(socket, &QUdpSocket::readyRead, this, &MonitorThread::UDPSocketRecev, Qt::DirectConnection);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &MonitorThread::timeOutSlot);
}

void MonitorThread::timeOutSlot()
{
    socket->writeDatagram(QByteArrayLiteral("{GetNodes}"), NodeGroup, NodePort);
}

void MonitorThread::UDPSocketRecev()
{
    // The answers are dropped unread, one bounded batch per wake-up.
    DatagramBudget::read(socket, 0, [](const QNetworkDatagram &) {});
}
