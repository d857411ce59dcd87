#include "FakePeer.h"

#include "MulticastSocket.h"

#include <QUdpSocket>

namespace
{
// The sockets, in the order start() binds them.
const int controlSocket = 0;
const int clientSocket = 1;
const int eventSocket = 2;
} // namespace

FakePeer::FakePeer(QObject *parent) : FakeUdpPeer(parent) {}

bool FakePeer::start(const QString &localIp)
{
    const QHostAddress local(localIp);
    // The fake node of the same namespace holds the wildcard of 41234; this
    // client takes its own address there, as a second computer would.
    if (!bind(local, controlPort) || !bind(local, 41234, QAbstractSocket::ShareAddress) ||
        !bind(local, 41237, QAbstractSocket::ShareAddress))
        return false;
    for (const int s : {clientSocket, eventSocket}) {
        MulticastSocket::setMulticastInterface(socket(s), localIp);
        MulticastSocket::setMulticastLoopback(socket(s), false);
    }
    return true;
}

void FakePeer::sendFrom(int socket, const QStringList &parts)
{
    const QByteArray text = parts.mid(3).join(QLatin1Char(';')).toUtf8();
    send(socket, text, QHostAddress(parts.value(1)), quint16(parts.value(2).toUInt()));
}

void FakePeer::handle(const Datagram &d)
{
    if (d.socket != controlSocket)
        return;
    const QString text = QString::fromUtf8(d.data);
    if (text.size() < 2 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return;
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(';'));
    const QString name = parts.value(0);
    QByteArray answer = "{" + name.toLatin1() + ";ok}";
    if (name == QLatin1String("PeerSend")) {
        sendFrom(clientSocket, parts);
    } else if (name == QLatin1String("PeerEvent")) {
        sendFrom(eventSocket, parts);
    } else if (name == QLatin1String("PeerReset")) {
        clear();
    } else if (name == QLatin1String("PeerReceived")) {
        // What reached the client and event sockets; the fixture commands
        // are kept too but are not part of it.
        answer.clear();
        for (const Datagram &r : datagrams()) {
            if (r.socket != controlSocket)
                answer.append(r.data).append('\n');
        }
    } else {
        return;
    }
    send(controlSocket, answer, d.sender, d.senderPort);
}
