#pragma once

#include "TftpPacket.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QUdpSocket>

// One UDP socket of a scripted TFTP peer. next() waits for the next datagram
// (running the event loop, so the peer under test works meanwhile).
struct TftpDatagram {
    QByteArray data;
    QHostAddress from;
    quint16 port = 0;
    TftpPacket packet() const { return TftpPacket::parse(data); }
    bool isValid() const { return !from.isNull(); }
};

class TftpEndpoint
{
public:
    explicit TftpEndpoint(const QHostAddress &address, quint16 port = 0)
    {
        bound_ = socket_.bind(address, port, QUdpSocket::DontShareAddress);
    }
    bool isBound() const { return bound_; }
    quint16 port() const { return socket_.localPort(); }

    void send(const QByteArray &data, const QHostAddress &to, quint16 port)
    {
        socket_.writeDatagram(data, to, port);
    }
    void reply(const QByteArray &data, const TftpDatagram &to) { send(data, to.from, to.port); }

    TftpDatagram next(int timeoutMs = 10000)
    {
        if (!socket_.hasPendingDatagrams()) {
            QSignalSpy ready(&socket_, &QUdpSocket::readyRead);
            if (!ready.wait(timeoutMs) && !socket_.hasPendingDatagrams())
                return {};
        }
        TftpDatagram d;
        d.data.resize(int(qMax<qint64>(socket_.pendingDatagramSize(), 0)));
        const qint64 got = socket_.readDatagram(d.data.data(), d.data.size(), &d.from, &d.port);
        d.data.resize(int(qMax<qint64>(got, 0)));
        return d;
    }
    // Nothing has arrived (datagrams on the loopback are queued at once).
    bool idle() { return !socket_.hasPendingDatagrams(); }

private:
    QUdpSocket socket_;
    bool bound_ = false;
};
