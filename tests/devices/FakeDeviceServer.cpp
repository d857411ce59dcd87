#include "FakeDeviceServer.h"

FakeDeviceServer::FakeDeviceServer(const QHostAddress &address, QObject *parent)
    : FakeUdpPeer(parent), address_(address)
{
    // Socket 0 takes port 51000 and sends the replies.
    listening_ = bind(address_, 51000) && bind(address_, 51002);
}

void FakeDeviceServer::handle(const Datagram &d)
{
    client_ = d.sender;
    const QByteArray answer = scriptedAnswer(d.data);
    if (!answer.isEmpty())
        reply(answer);
}

void FakeDeviceServer::reply(const QByteArray &data)
{
    send(0, data, client_, 51001);
}

QList<FakeDeviceServer::Request> FakeDeviceServer::take()
{
    // Requests to the other port that are already queued belong before a
    // later one that has been read.
    QList<Request> all;
    for (const Datagram &d : FakeUdpPeer::take())
        all << Request{d.port, d.data};
    return all;
}
