/*
 * A fake TCP device that keeps each accepted connection's bytes in its own entry of streams,
 * counts closed connections and can greet every new connection with fixed bytes.
 */
#include "FakeTcpDevice.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

bool FakeTcpDevice::listen(const QString &address, quint16 port)
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *peer = server_->nextPendingConnection()) {
            // The entry index is fixed when the connection is accepted, so reads always append to
            // this connection's slot.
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
            // An empty answer sends nothing.
            if (!answer_.isEmpty())
                peer->write(answer_);
        }
    });
    return server_->listen(QHostAddress(address), port);
}
