/*
 * Binds fake nodes as sockets of one FakeUdpPeer and records in nodeOf_ which node each socket
 * serves, so that on() can pick out a node's datagrams by port and file() can rebuild a file from
 * its chunk datagrams. TeeSink records each datagram before it goes out on a real socket.
 */
#include "UploadNodes.h"

#include "MulticastSocket.h"

#include <QMap>
#include <QUdpSocket>
#include <QtEndian>

UploadNodes::UploadNodes(int count, QObject *parent) : FakeUdpPeer(parent)
{
    for (int n = 0; n < count; ++n) {
        // listen() stands before && so that every bind is still tried after an earlier one failed;
        // ready_ ends false if any of them failed.
        ready_ = listen(n, address(n), 41234, false) && ready_;
        ready_ = listen(n, address(n), 5000, false) && ready_;
    }
    ready_ = listen(-1, QString(), 41234, true) && ready_;
    ready_ = listen(-1, QString(), 5000, true) && ready_;
}

bool UploadNodes::listen(int node, const QString &address, quint16 port, bool group)
{
    const QHostAddress at = group ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(address);
    if (!bind(at, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    // The socket just bound is the last one. Its node is appended before the group join, so
    // nodeOf_ keeps one entry per socket even when the join fails.
    QUdpSocket *socket = this->socket(socketCount() - 1);
    nodeOf_ << node;
    if (group && !MulticastSocket::joinGroup(socket, QHostAddress(QStringLiteral("224.168.1.1")),
                                             QStringLiteral("192.0.2.1")))
        return false;
    MulticastSocket::setReceiveBuffer(socket, 4 * 1024 * 1024);
    return true;
}

QList<QByteArray> UploadNodes::on(int node, quint16 port) const
{
    QList<QByteArray> list;
    for (const Datagram &d : datagrams())
        if (nodeOf_.value(d.socket, -2) == node && d.port == port)
            list << d.data;
    return list;
}

QByteArray UploadNodes::file(int node) const
{
    QMap<quint32, QByteArray> pieces;
    quint32 count = 0;
    for (const QByteArray &chunk : on(node, 5000)) {
        // A chunk is a little-endian count, a little-endian index and then the payload. One
        // shorter than those 8 bytes spoils the whole file.
        if (chunk.size() < 8)
            return QByteArray();
        count = qFromLittleEndian<quint32>(chunk.constData());
        // insert replaces a repeated index, so it counts once and its later payload wins. The
        // count that is compared is the last chunk's.
        pieces.insert(qFromLittleEndian<quint32>(chunk.constData() + 4), chunk.mid(8));
    }
    if (quint32(pieces.size()) != count)
        return QByteArray();
    QByteArray whole;
    // QMap walks its keys in ascending order, so indexes 1 then 0 with a count of 2 join as
    // payload 0, then payload 1.
    for (const QByteArray &piece : pieces)
        whole += piece;
    return whole;
}

qint64 TeeSink::writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                              quint16 port)
{
    // Recorded first; the return value is the real socket's.
    DatagramRecorder::writeDatagram(channel, data, address, port);
    return socket_->writeDatagram(data, address, port);
}
