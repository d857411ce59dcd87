/*
 * Fake UDP and TCP devices for test scripts, which record everything they receive. UDP datagrams
 * are stamped with deviceClockNs(), a single monotonic clock shared by all devices. TCP bytes are
 * kept per connection, and closes are counted.
 */
#include "FakeDevices.h"

#include "MulticastSocket.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

qint64 deviceClockNs()
{
    // The timer is static, so every caller reads the same clock. The first call starts it at zero.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

bool FakeUdpDevice::bind(const QString &address, quint16 port, const QString &localIp)
{
    // Binding starts the clock before any datagram can be stamped.
    deviceClockNs();
    socket_ = new QUdpSocket(this);
    const QHostAddress host(address);
    bool ok = false;
    // A group address cannot be bound directly, so the socket binds the wildcard and then joins
    // the group on localIp's interface.
    if (host.isMulticast())
        ok = MulticastSocket::bindWildcard(socket_, port) &&
             MulticastSocket::joinGroup(socket_, host, localIp);
    else
        ok = socket_->bind(host, port);
    connect(socket_, &QUdpSocket::readyRead, this, &FakeUdpDevice::read);
    return ok;
}

void FakeUdpDevice::read()
{
    while (socket_->hasPendingDatagrams()) {
        // Sizing the buffer to the pending datagram makes each read take exactly one datagram.
        QByteArray data(int(socket_->pendingDatagramSize()), '\0');
        socket_->readDatagram(data.data(), data.size());
        received.append({data, deviceClockNs()});
    }
    // After the loop has drained every pending datagram, arrived is emitted once per batch.
    emit arrived();
}

QList<QByteArray> FakeUdpDevice::data() const
{
    QList<QByteArray> list;
    for (const Datagram &d : received)
        list << d.data;
    return list;
}

bool FakeTcpDevice::listen(const QString &address, quint16 port)
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *peer = server_->nextPendingConnection()) {
            // Capturing the index keeps every later read going to this connection's entry, even
            // after more connections are appended.
            const int index = streams.size();
            streams.append(QByteArray());
            connect(peer, &QTcpSocket::readyRead, this, [this, peer, index] {
                streams[index] += peer->readAll();
                emit arrived();
            });
            connect(peer, &QTcpSocket::disconnected, this, [this, peer] {
                ++closed;
                peer->deleteLater();
                emit connectionClosed();
            });
            // The answer is written as soon as a connection is accepted, so setAnswer() only
            // affects connections accepted after it is called.
            if (!answer_.isEmpty())
                peer->write(answer_);
        }
    });
    return server_->listen(QHostAddress(address), port);
}
