/*
 * Binds the core object's UDP sockets at each login and picks the local address. Every binder
 * aborts its socket first, so a login after an earlier one starts from an unbound socket. A group
 * is joined only after the bind succeeded. Each outcome is written to the log. bindAll applies the
 * binders to whatever sockets the wire currently holds.
 */
#include "NodeSockets.h"

#include "Log.h"
#include "MulticastSocket.h"
#include "NodeWire.h"

#include <QUdpSocket>

static const char *const kInit = "InitSocket";

NodeSockets::Result NodeSockets::bindSendSocket(QUdpSocket *socket, const QString &localIp)
{
    Result r;
    // abort closes the socket at once, dropping the earlier binding and any unsent data.
    socket->abort();
    r.bound =
        MulticastSocket::bindForLocalAddress(socket, localIp, commandPort, QAbstractSocket::ShareAddress);
    logLine(2054, kInit) << "sendSocket bind:" << r.bound;
    // The && means no group join is tried on a socket that failed to bind.
    r.joined = r.bound && MulticastSocket::joinGroup(
                              socket, QHostAddress(QString::fromLatin1(NodeProtocol::commandGroup)), localIp);
    logLine(2058, kInit) << "sendSocket joinMulticastGroup:" << r.joined;
    // Loopback is turned off whether or not the bind and the join succeeded.
    MulticastSocket::setMulticastLoopback(socket, false);
    // The interface name is logged only after a successful bind; otherwise the line is empty.
    logLine(2060, kInit) << (r.bound ? socket->multicastInterface().name() : QString());
    return r;
}

NodeSockets::Result NodeSockets::bindScanSocket(QUdpSocket *socket, const QString &localIp)
{
    Result r;
    socket->abort();
    // Port 0 lets the system pick a free port; the logged local address shows the result.
    r.bound = MulticastSocket::bindForLocalAddress(socket, localIp, 0, QAbstractSocket::DefaultForPlatform);
    logLine(2070, kInit) << "scanSocket bind:" << r.bound << socket->localAddress().toString();
    r.joined = r.bound && MulticastSocket::joinGroup(
                              socket, QHostAddress(QString::fromLatin1(NodeProtocol::commandGroup)), localIp);
    logLine(2074, kInit) << "scanSocket joinMulticastGroup:" << r.joined;
    MulticastSocket::setMulticastLoopback(socket, false);
    return r;
}

bool NodeSockets::bindHostSocket(QUdpSocket *socket, const QString &localIp)
{
    socket->abort();
    QHostAddress address;
    // If localIp does not parse, no bind is tried. This socket binds the unicast address itself,
    // since it takes in no group.
    const bool ok =
        address.setAddress(localIp) && socket->bind(address, 0, QAbstractSocket::DefaultForPlatform);
    logLine(2077, kInit) << "hostSendSocket bind" << ok << socket->localPort();
    return ok;
}

NodeSockets::Result NodeSockets::bindEventSocket(QUdpSocket *socket, const QString &localIp)
{
    Result r;
    socket->abort();
    r.bound =
        MulticastSocket::bindForLocalAddress(socket, localIp, eventPort, QAbstractSocket::DefaultForPlatform);
    // No loopback setting is made here; bindAll turns it off after this call.
    logLine(2081, kInit) << "udpSocketFor41237 bind" << r.bound;
    r.joined = r.bound && MulticastSocket::joinGroup(
                              socket, QHostAddress(QString::fromLatin1(NodeProtocol::eventGroup)), localIp);
    logLine(2083, kInit) << "udpSocketFor41237 joinMulticastGroup" << r.joined;
    return r;
}

QString NodeSockets::chooseLocalIp(const QList<QHostAddress> &addresses)
{
    QString chosen;
    logLine(87, "ImServerApi") << addresses.size();
    for (const QHostAddress &address : addresses) {
        const QString text = address.toString();
        logLine(90, "ImServerApi") << text;
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !text.contains(QStringLiteral("127.0.")) &&
            !text.contains(QStringLiteral("169.254."))) {
            chosen = text;
            logLine(96, "ImServerApi") << chosen;
        }
    }
    return chosen;
}

void NodeSockets::bindAll(const NodeWire &wire, const QString &localIp)
{
    // A channel whose socket is null is passed over, so the other sockets are still bound.
    if (QUdpSocket *send = wire.socket(UdpChannel::Send))
        bindSendSocket(send, localIp);
    if (QUdpSocket *scan = wire.socket(UdpChannel::Scan))
        bindScanSocket(scan, localIp);
    if (QUdpSocket *host = wire.socket(UdpChannel::HostSend))
        bindHostSocket(host, localIp);
    if (QUdpSocket *event = wire.socket(UdpChannel::Event)) {
        bindEventSocket(event, localIp);
        MulticastSocket::setMulticastLoopback(event, false);
    }
}
