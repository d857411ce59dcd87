#pragma once

#include "FakeUdpPeer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>

// A device control server for the tests: it listens on ports 51000 and
// 51002 of one loopback address, keeps every request in arrival order and
// sends replies to the client's reply port from that address. Requests it
// has an answer for (answer()) are answered at once.
class FakeDeviceServer : public FakeUdpPeer
{
    Q_OBJECT
public:
    struct Request {
        quint16 port = 0;
        QByteArray data;
        bool operator==(const Request &o) const { return port == o.port && data == o.data; }
    };

    explicit FakeDeviceServer(const QHostAddress &address, QObject *parent = nullptr);
    bool isListening() const { return listening_; }
    QHostAddress address() const { return address_; }

    // Sends one datagram to the client's reply port (from port 51000).
    void reply(const QByteArray &data);

    // Every request so far, the queued ones first read, and forgets them.
    QList<Request> take();

protected:
    void handle(const Datagram &d) override;

private:
    QHostAddress address_;
    QHostAddress client_{QHostAddress::LocalHost};
    bool listening_ = false;
};
