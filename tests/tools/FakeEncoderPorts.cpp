/*
 * Binds one UDP socket on each of three fixed ports of a single address and records every datagram
 * together with the port it arrived on. On port 12345 it answers a "getSystemMsg" request with
 * settingsAnswer.
 */
#include "FakeEncoderPorts.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

FakeEncoderPorts::FakeEncoderPorts(const QString &address, QObject *parent)
    : QObject(parent), address_(address)
{
}

FakeEncoderPorts::~FakeEncoderPorts()
{
    qDeleteAll(sockets_);
}

bool FakeEncoderPorts::open()
{
    // open() stops at the first bind that fails and returns false, leaving any earlier sockets
    // bound.
    for (const quint16 port : {quint16(80), quint16(12346), quint16(12345)}) {
        // The sockets have no parent. Each one is added to sockets_ before binding, so the
        // destructor frees it even if its bind fails.
        auto *socket = new QUdpSocket();
        sockets_ << socket;
        if (!socket->bind(QHostAddress(address_), port))
            return false;
        connect(socket, &QUdpSocket::readyRead, this, [this, socket, port] { read(socket, port); });
    }
    return true;
}

QList<QByteArray> FakeEncoderPorts::receivedOn(quint16 port) const
{
    QList<QByteArray> out;
    for (const Received &r : received_) {
        if (r.port == port)
            out << r.data;
    }
    return out;
}

void FakeEncoderPorts::read(QUdpSocket *socket, quint16 port)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket->receiveDatagram();
        received_.append({port, d.data()});
        // The match is a plain substring test for the quoted name. The reply goes back to the
        // sender's address and port.
        if (port == 12345 && d.data().contains("\"getSystemMsg\"") && !settingsAnswer.isEmpty())
            socket->writeDatagram(settingsAnswer, d.senderAddress(), quint16(d.senderPort()));
        emit datagram(port, d.data());
    }
}
