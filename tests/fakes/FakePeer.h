#pragma once

#include "FakeControl.h"
#include "FakeUdpPeer.h"

#include <QString>
#include <QStringList>

// The second peer of the end-to-end tests: another operator's client and an
// event source, on an address of its own. It listens for fixture commands on
// port 41300:
//   "{PeerSend;address;port;text}"  text from its client socket (port 41234)
//   "{PeerEvent;address;port;text}" text from its event socket (port 41237)
//   "{PeerReceived}"                what reached its two sockets since the
//                                   last reset, one datagram per line
//   "{PeerReset}"
// each answered "{<name>;ok}" (or with the received lines).
class FakePeer : public FakeUdpPeer
{
    Q_OBJECT
public:
    static constexpr quint16 controlPort = FakeControl::peerPort;

    explicit FakePeer(QObject *parent = nullptr);
    bool start(const QString &localIp);

protected:
    void handle(const Datagram &d) override;

private:
    void sendFrom(int socket, const QStringList &parts);
};
