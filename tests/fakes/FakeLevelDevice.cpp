/*
 * Binds one socket through FakeUdpPeer, which keeps each query. handle re-emits every query as
 * queried, and answer replies from that same socket. open must succeed before answer.
 */
#include "FakeLevelDevice.h"

#include "MulticastSocket.h"

FakeLevelDevice::FakeLevelDevice(const QString &address, quint16 port, QObject *parent)
    : FakeUdpPeer(parent), address_(address), port_(port)
{
}

bool FakeLevelDevice::open()
{
    // ShareAddress lets other sockets bind this address and port too.
    if (!bind(QHostAddress(address_), port_, QAbstractSocket::ShareAddress))
        return false;
    MulticastSocket::setMulticastInterface(socket(0), address_);
    MulticastSocket::setMulticastLoopback(socket(0), true);
    return true;
}

bool FakeLevelDevice::answer(const QByteArray &data, const QString &to, quint16 port)
{
    return send(0, data, QHostAddress(to), port);
}
