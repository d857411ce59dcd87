/*
 * Keeps a list of bound UDP sockets, each indexed by its position, and records every datagram they
 * receive in order, with its socket, local port, sender and two read times. Each read drains one
 * socket. For each datagram it stores it, calls the overridable handle(), then emits datagram();
 * it emits arrived() once per read that kept anything. The waits run the event loop on arrived()
 * until the stored list satisfies them.
 */
#include "FakeUdpPeer.h"

#include "MulticastSocket.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

FakeUdpPeer::FakeUdpPeer(QObject *parent) : QObject(parent)
{
    // Calling the clock here starts the shared clock, at the latest, when the first fake is built,
    // not at the first read.
    clockNs();
}

qint64 FakeUdpPeer::clockNs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

bool FakeUdpPeer::bind(const QHostAddress &address, quint16 port, QAbstractSocket::BindMode mode)
{
    auto *socket = new QUdpSocket(this);
    return add(socket, socket->bind(address, port, mode));
}

bool FakeUdpPeer::bindGroup(const QHostAddress &group, quint16 port, const QString &localIp)
{
    auto *socket = new QUdpSocket(this);
    return add(socket, MulticastSocket::bindWildcard(socket, port) &&
                           MulticastSocket::joinGroup(socket, group, localIp));
}

bool FakeUdpPeer::add(QUdpSocket *socket, bool bound)
{
    // A socket that failed to bind is deleted at once and takes no index, so indexes stay equal to
    // the count of successful binds.
    if (!bound) {
        delete socket;
        return false;
    }
    const int index = sockets_.size();
    sockets_ << socket;
    // The index is captured rather than looked up, which holds because sockets are never removed
    // from the list.
    connect(socket, &QUdpSocket::readyRead, this, [this, index] { read(index); });
    return true;
}

quint16 FakeUdpPeer::localPort(int index) const
{
    QUdpSocket *s = socket(index);
    return s ? s->localPort() : 0;
}

bool FakeUdpPeer::send(int socket, const QByteArray &data, const QHostAddress &to, quint16 port)
{
    QUdpSocket *s = this->socket(socket);
    // An index with no socket, or a short or failed write, gives false.
    return s && s->writeDatagram(data, to, port) == data.size();
}

void FakeUdpPeer::read(int index)
{
    QUdpSocket *socket = sockets_.at(index);
    bool any = false;
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram n = socket->receiveDatagram();
        // An invalid datagram ends this read; anything left waits for the next readyRead or
        // readPending().
        if (!n.isValid())
            break;
        Datagram d;
        d.socket = index;
        d.port = socket->localPort();
        d.data = n.data();
        d.sender = n.senderAddress();
        d.senderPort = quint16(n.senderPort());
        d.ns = clockNs();
        d.at = QTime::currentTime();
        datagrams_.append(d);
        any = true;
        handle(d);
        emit datagram(d.port, d.data);
    }
    if (any)
        emit arrived();
}

void FakeUdpPeer::handle(const Datagram &d)
{
    const QByteArray reply = scriptedAnswer(d.data);
    if (!reply.isEmpty())
        send(d.socket, reply, d.sender, d.senderPort);
}

QList<QByteArray> FakeUdpPeer::data() const
{
    QList<QByteArray> list;
    for (const Datagram &d : datagrams_)
        list << d.data;
    return list;
}

QList<QByteArray> FakeUdpPeer::dataOn(quint16 port) const
{
    QList<QByteArray> list;
    for (const Datagram &d : datagrams_) {
        if (d.port == port)
            list << d.data;
    }
    return list;
}

void FakeUdpPeer::readPending()
{
    for (int i = 0; i < sockets_.size(); ++i)
        read(i);
}

QList<FakeUdpPeer::Datagram> FakeUdpPeer::take()
{
    readPending();
    QList<Datagram> all = datagrams_;
    datagrams_.clear();
    return all;
}

bool FakeUdpPeer::waitForCount(int count, int timeoutMsecs)
{
    QSignalSpy spy(this, &FakeUdpPeer::arrived);
    // The condition is checked before each wait, so datagrams kept already return at once. Each
    // wait restarts its time-out, so the total time can exceed timeoutMsecs.
    while (datagrams_.size() < count) {
        if (!spy.wait(timeoutMsecs))
            return false;
    }
    return true;
}

bool FakeUdpPeer::waitFor(const QByteArray &data, int timeoutMsecs)
{
    QSignalSpy spy(this, &FakeUdpPeer::arrived);
    while (!this->data().contains(data)) {
        if (!spy.wait(timeoutMsecs))
            return false;
    }
    return true;
}
