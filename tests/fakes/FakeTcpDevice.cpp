/*
 * Accepts TCP connections on one address and port and gives each one an index into streams, in
 * accept order. While reading is on, it appends to that stream whatever the connection carries.
 * With reading off, a new connection's read buffer is capped at one byte, so most of what is
 * written stays in the system's buffers; established() then asks the kernel for each socket's TCP
 * state.
 */
#include "FakeTcpDevice.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

bool FakeTcpDevice::listen(const QString &address, quint16 port)
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *peer = server_->nextPendingConnection()) {
            // The index is fixed when the connection is accepted, and streams are never removed,
            // so a later close leaves every other stream where it is.
            const int index = streams.size();
            streams.append(QByteArray());
            peers_.append(peer);
            if (!reading_)
                peer->setReadBufferSize(1);
            connect(peer, &QTcpSocket::readyRead, this, [this, peer, index] {
                if (!reading_)
                    return;
                streams[index] += peer->readAll();
                emit arrived();
            });
            connect(peer, &QTcpSocket::disconnected, this, [this, peer] {
                ++closed;
                peer->deleteLater();
                emit connectionClosed();
            });
            if (!answer_.isEmpty())
                peer->write(answer_);
        }
    });
    return server_->listen(QHostAddress(address), port);
}

int FakeTcpDevice::established() const
{
    int count = 0;
    for (const QPointer<QTcpSocket> &peer : peers_) {
        if (!peer || peer->socketDescriptor() < 0)
            continue;
        // Peers that are deleted or have no descriptor are skipped, and a failing getsockopt
        // counts nothing.
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(int(peer->socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
            info.tcpi_state == TCP_ESTABLISHED)
            ++count;
    }
    return count;
}
