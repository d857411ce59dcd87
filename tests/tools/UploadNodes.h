#pragma once

#include "DatagramRecorder.h"
#include "FakeUdpPeer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QUdpSocket;

// Fake decoder nodes on 127.0.0.21, .22, ... inside the test's network
// namespace: each listens on the command port 41234 and the chunk port 5000,
// and one listener takes the command group 224.168.1.1 on both ports.
class UploadNodes : public FakeUdpPeer
{
    Q_OBJECT
public:
    explicit UploadNodes(int count, QObject *parent = nullptr);
    static QString address(int node) { return QStringLiteral("127.0.0.%1").arg(21 + node); }
    bool ready() const { return ready_; }

    // What one node (or the group's listener, -1) received on a port, in
    // order.
    QList<QByteArray> on(int node, quint16 port) const;
    // The file that the chunk datagrams on a node's chunk port carry,
    // reassembled by index (each index once); empty when a chunk is missing.
    QByteArray file(int node) const;

private:
    bool listen(int node, const QString &address, quint16 port, bool group);

    // The node of each socket, by socket index.
    QList<int> nodeOf_;
    bool ready_ = true;
};

// Records every datagram and also puts it on the network through a real
// socket, so that the order and spacing of what is sent can be checked
// beside what the nodes receive.
class TeeSink : public DatagramRecorder
{
public:
    explicit TeeSink(QUdpSocket *socket) : socket_(socket) {}
    qint64 writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                         quint16 port) override;

private:
    QUdpSocket *socket_;
};
