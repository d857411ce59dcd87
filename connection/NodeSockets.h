#pragma once

#include "NodeProtocol.h"

#include <QHostAddress>
#include <QList>
#include <QString>

class NodeWire;
class QUdpSocket;

// Binding of the core object's four UDP sockets at each login, with the
// diagnostic line of every step. On this system a socket bound to a unicast
// address receives no multicast or broadcast, so the sockets that take in a
// group (command and scan sockets: the command group; event socket: the
// event group) bind the wildcard address, join the group on the interface
// that owns the local address and send multicast out of it.
class NodeSockets
{
public:
    static constexpr quint16 commandPort = NodeProtocol::commandPort;
    static constexpr quint16 eventPort = NodeProtocol::eventPort;

    struct Result {
        bool bound = false;
        bool joined = false;
    };

    // Command socket: port 41234, shared, command group, no loopback.
    static Result bindSendSocket(QUdpSocket *socket, const QString &localIp);
    // Scan socket: any free port, command group, no loopback.
    static Result bindScanSocket(QUdpSocket *socket, const QString &localIp);
    // File-host socket: the local address, any free port, no group.
    static bool bindHostSocket(QUdpSocket *socket, const QString &localIp);
    // Event socket: port 41237, event group.
    static Result bindEventSocket(QUdpSocket *socket, const QString &localIp);
    // The login's binding: each of the four sockets the wire knows, in the
    // order command, scan, file-host, event socket. Our own video answers to
    // the event group must not come back to us as another client's
    // datagram, so the event socket's loopback is turned off. A channel
    // without a socket is passed over.
    static void bindAll(const NodeWire &wire, const QString &localIp);

    // Chooses the local IPv4 address from a list of interface addresses, in
    // the order the system gives them: the last one that is IPv4 and neither
    // loopback-like ("127.0.") nor link-local ("169.254.") wins.
    static QString chooseLocalIp(const QList<QHostAddress> &addresses);
};
