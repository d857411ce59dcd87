/*
 * Gathers the binding, group membership and multicast options of QUdpSocket. The functions given
 * localIp resolve it to its owning interface through interfaceOf(). Each bind to the wildcard
 * address turns IP_MULTICAST_ALL off afterwards, because the option needs a descriptor.
 */
#include "MulticastSocket.h"

#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>

#ifndef IP_MULTICAST_ALL
#define IP_MULTICAST_ALL 49
#endif

bool MulticastSocket::setMulticastAllOff(QUdpSocket *socket)
{
    const qintptr fd = socket->socketDescriptor();
    // Before bind there is no descriptor, so the call fails without touching anything.
    if (fd < 0)
        return false;
    int off = 0;
    return ::setsockopt(int(fd), IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof(off)) == 0;
}

bool MulticastSocket::bindWildcard(QUdpSocket *socket, quint16 port)
{
    if (!socket->bind(QHostAddress::AnyIPv4, port,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    // The option's result is ignored; a successful bind counts as success.
    setMulticastAllOff(socket);
    return true;
}

bool MulticastSocket::bindAddress(QUdpSocket *socket, const QString &address, quint16 port)
{
    // Empty text means the wildcard. Text that QHostAddress cannot parse gives a null address and
    // fails before any bind.
    const QHostAddress host = address.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(address);
    if (host.isNull())
        return false;
    if (!socket->bind(host, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    // A socket bound to a unicast address gets no group traffic, so the option is left as it is.
    if (host == QHostAddress(QHostAddress::AnyIPv4))
        setMulticastAllOff(socket);
    return true;
}

QNetworkInterface MulticastSocket::interfaceOf(const QString &localIp)
{
    const QHostAddress wanted(localIp);
    if (wanted.isNull())
        return QNetworkInterface();
    // The first interface, in the system's listing order, that has an address entry equal to
    // localIp wins.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip() == wanted)
                return iface;
        }
    }
    return QNetworkInterface();
}

bool MulticastSocket::joinGroup(QUdpSocket *socket, const QHostAddress &group, const QString &localIp)
{
    const QNetworkInterface iface = interfaceOf(localIp);
    // An unknown localIp falls back to the system's choice of interface instead of failing.
    if (iface.isValid())
        return socket->joinMulticastGroup(group, iface);
    return socket->joinMulticastGroup(group);
}

bool MulticastSocket::leaveGroup(QUdpSocket *socket, const QHostAddress &group, const QString &localIp)
{
    const QNetworkInterface iface = interfaceOf(localIp);
    // The interface is looked up again from the same text, so a leave matches its join only when
    // both are given the same localIp.
    if (iface.isValid())
        return socket->leaveMulticastGroup(group, iface);
    return socket->leaveMulticastGroup(group);
}

void MulticastSocket::setMulticastInterface(QUdpSocket *socket, const QString &localIp)
{
    const QNetworkInterface iface = interfaceOf(localIp);
    // When no interface owns localIp, the outgoing interface stays unchanged.
    if (iface.isValid())
        socket->setMulticastInterface(iface);
}

void MulticastSocket::setMulticastLoopback(QUdpSocket *socket, bool on)
{
    socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, on ? 1 : 0);
}

void MulticastSocket::setReceiveBuffer(QUdpSocket *socket, int bytes)
{
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, bytes);
}

bool MulticastSocket::bindForLocalAddress(QUdpSocket *socket, const QString &localIp, quint16 port,
                                          QAbstractSocket::BindMode mode)
{
    const QNetworkInterface iface = interfaceOf(localIp);
    // The interface is checked before bind, so a failure leaves the socket unbound.
    if (!iface.isValid())
        return false;
    if (!socket->bind(QHostAddress::AnyIPv4, port, mode))
        return false;
    setMulticastAllOff(socket);
    socket->setMulticastInterface(iface);
    return true;
}
