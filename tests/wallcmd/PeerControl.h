#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

// Talks to the second peer (another client and an event source) through its
// fixture commands on port 41300.
class PeerControl
{
public:
    bool open(const QHostAddress &peer)
    {
        peer_ = peer;
        return socket_.bind(QHostAddress(QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"))), 0);
    }
    QHostAddress address() const { return peer_; }
    QByteArray ask(const QByteArray &command)
    {
        while (socket_.hasPendingDatagrams())
            socket_.receiveDatagram();
        socket_.writeDatagram(command, peer_, 41300);
        if (!socket_.hasPendingDatagrams() && !socket_.waitForReadyRead(2000))
            return QByteArray();
        return socket_.receiveDatagram().data();
    }
    // From the peer's client socket (port 41234) or its event socket (41237).
    bool send(const QByteArray &to, quint16 port, const QByteArray &text)
    {
        return ask("{PeerSend;" + to + ";" + QByteArray::number(port) + ";" + text + "}") ==
               QByteArray("{PeerSend;ok}");
    }
    bool event(const QByteArray &to, quint16 port, const QByteArray &text)
    {
        return ask("{PeerEvent;" + to + ";" + QByteArray::number(port) + ";" + text + "}") ==
               QByteArray("{PeerEvent;ok}");
    }
    // One datagram per line; the answer ends with a line end.
    QList<QByteArray> received()
    {
        QList<QByteArray> lines = ask("{PeerReceived}").split('\n');
        lines.removeLast();
        return lines;
    }

private:
    QHostAddress peer_;
    QUdpSocket socket_;
};
