#pragma once

#include "FakeUdpPeer.h"
#include "TftpPacket.h"

#include <QHostAddress>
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
        bound_ = peer_.bind(address, port, QUdpSocket::DontShareAddress);
    }
    bool isBound() const { return bound_; }
    quint16 port() const { return peer_.localPort(0); }

    void send(const QByteArray &data, const QHostAddress &to, quint16 port) { peer_.send(0, data, to, port); }
    void reply(const QByteArray &data, const TftpDatagram &to) { send(data, to.from, to.port); }

    TftpDatagram next(int timeoutMs = 10000)
    {
        peer_.readPending();
        if (next_ >= peer_.datagrams().size() && !peer_.waitForCount(next_ + 1, timeoutMs))
            return {};
        const FakeUdpPeer::Datagram &d = peer_.datagrams().at(next_++);
        return {d.data, d.sender, d.senderPort};
    }
    // Nothing has arrived (datagrams on the loopback are queued at once).
    bool idle()
    {
        peer_.readPending();
        return next_ == peer_.datagrams().size();
    }

private:
    FakeUdpPeer peer_;
    int next_ = 0; // the first datagram next() has not handed out
    bool bound_ = false;
};
