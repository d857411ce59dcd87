#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

class QUdpSocket;

// The socket rules of this system's protocol on Linux, in one place:
// - a UDP socket bound to a unicast address receives no multicast or
//   broadcast, so receivers of group traffic bind the wildcard address;
// - a wildcard-bound socket would get every group that any socket of the
//   host joined on its port, so IP_MULTICAST_ALL is turned off on it;
// - groups are joined, and multicast is sent, on the interface that owns the
//   local address the operator chose;
// - socket options such as the receive buffer are set after bind (Qt ignores
//   them before).
class MulticastSocket
{
public:
    // Binds to 0.0.0.0:port with address reuse and IP_MULTICAST_ALL off.
    static bool bindWildcard(QUdpSocket *socket, quint16 port);
    // Binds to a unicast address (or the wildcard for an empty text).
    static bool bindAddress(QUdpSocket *socket, const QString &address, quint16 port);
    // Turns IP_MULTICAST_ALL off on a bound socket.
    static bool setMulticastAllOff(QUdpSocket *socket);
    // Joins or leaves a group on the interface that owns localIp (the
    // system's choice when no interface owns it).
    static bool joinGroup(QUdpSocket *socket, const QHostAddress &group, const QString &localIp);
    static bool leaveGroup(QUdpSocket *socket, const QHostAddress &group, const QString &localIp);
    // Sends multicast out of the interface that owns localIp.
    static void setMulticastInterface(QUdpSocket *socket, const QString &localIp);
    static void setMulticastLoopback(QUdpSocket *socket, bool on);
    static void setReceiveBuffer(QUdpSocket *socket, int bytes);
    // The interface that owns an IPv4 address, or an invalid one.
    static QNetworkInterface interfaceOf(const QString &localIp);
    // A socket that stands for localIp and must also receive group traffic:
    // bound to the wildcard address on port (IP_MULTICAST_ALL off), with
    // multicast sent out of the interface that owns localIp. Fails, leaving
    // the socket unbound, when no interface owns localIp.
    static bool bindForLocalAddress(QUdpSocket *socket, const QString &localIp, quint16 port,
                                    QAbstractSocket::BindMode mode);
};
