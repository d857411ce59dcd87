#pragma once

#include "FakeControl.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;

// The second peer of the end-to-end tests: another operator's client and an
// event source, on an address of its own. It listens for fixture commands on
// port 41300:
//   "{PeerSend;address;port;text}"  text from its client socket (port 41234)
//   "{PeerEvent;address;port;text}" text from its event socket (port 41237)
//   "{PeerReceived}"                what reached its two sockets since the
//                                   last reset, one datagram per line
//   "{PeerReset}"
// each answered "{<name>;ok}" (or with the received lines).
class FakePeer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 controlPort = FakeControl::peerPort;

    explicit FakePeer(QObject *parent = nullptr);
    bool start(const QString &localIp);

private:
    void readControl();
    void readFrom(QUdpSocket *socket);
    void sendFrom(QUdpSocket *socket, const QStringList &parts);

    QUdpSocket *control_ = nullptr;
    QUdpSocket *client_ = nullptr;
    QUdpSocket *events_ = nullptr;
    QList<QByteArray> received_;
};
