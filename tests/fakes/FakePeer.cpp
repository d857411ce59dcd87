#include "FakePeer.h"

#include "MulticastSocket.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

FakePeer::FakePeer(QObject *parent) : QObject(parent) {}

bool FakePeer::start(const QString &localIp)
{
    const QHostAddress local(localIp);
    control_ = new QUdpSocket(this);
    client_ = new QUdpSocket(this);
    events_ = new QUdpSocket(this);
    // The fake node of the same namespace holds the wildcard of 41234; this
    // client takes its own address there, as a second computer would.
    if (!control_->bind(local, controlPort) || !client_->bind(local, 41234, QAbstractSocket::ShareAddress) ||
        !events_->bind(local, 41237, QAbstractSocket::ShareAddress))
        return false;
    for (QUdpSocket *s : {client_, events_}) {
        MulticastSocket::setMulticastInterface(s, localIp);
        MulticastSocket::setMulticastLoopback(s, false);
        connect(s, &QUdpSocket::readyRead, this, [this, s] { readFrom(s); });
    }
    connect(control_, &QUdpSocket::readyRead, this, &FakePeer::readControl);
    return true;
}

void FakePeer::readFrom(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams())
        received_.append(socket->receiveDatagram().data());
}

void FakePeer::sendFrom(QUdpSocket *socket, const QStringList &parts)
{
    const QByteArray text = parts.mid(3).join(QLatin1Char(';')).toUtf8();
    socket->writeDatagram(text, QHostAddress(parts.value(1)), quint16(parts.value(2).toUInt()));
}

void FakePeer::readControl()
{
    while (control_->hasPendingDatagrams()) {
        const QNetworkDatagram d = control_->receiveDatagram();
        const QString text = QString::fromUtf8(d.data());
        if (text.size() < 2 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
            continue;
        const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(';'));
        const QString name = parts.value(0);
        QByteArray answer = "{" + name.toLatin1() + ";ok}";
        if (name == QLatin1String("PeerSend")) {
            sendFrom(client_, parts);
        } else if (name == QLatin1String("PeerEvent")) {
            sendFrom(events_, parts);
        } else if (name == QLatin1String("PeerReset")) {
            received_.clear();
        } else if (name == QLatin1String("PeerReceived")) {
            answer.clear();
            for (const QByteArray &line : qAsConst(received_))
                answer.append(line).append('\n');
        } else {
            continue;
        }
        control_->writeDatagram(answer, d.senderAddress(), quint16(d.senderPort()));
    }
}
