#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QUdpSocket;

// A device control server for the tests: it listens on ports 51000 and
// 51002 of one loopback address, keeps every request in arrival order and
// sends replies to the client's reply port from that address. Requests it
// has an answer for are answered at once.
class FakeDeviceServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        quint16 port = 0;
        QByteArray data;
        bool operator==(const Request &o) const { return port == o.port && data == o.data; }
    };

    explicit FakeDeviceServer(const QHostAddress &address, QObject *parent = nullptr);
    bool isListening() const;
    QHostAddress address() const { return address_; }

    // Answers the request with these exact bytes by `reply`.
    void answer(const QByteArray &request, const QByteArray &reply) { answers_.insert(request, reply); }
    // Sends one datagram to the client's reply port (from port 51000).
    void reply(const QByteArray &data);

    const QList<Request> &requests() const { return requests_; }
    QList<Request> take();
    // Waits until a request with these bytes has come; false on time-out.
    bool waitFor(const QByteArray &data, int timeoutMsecs = 5000);

signals:
    void received();

private:
    void read(QUdpSocket *socket, quint16 port);

    QHostAddress address_;
    QHostAddress client_{QHostAddress::LocalHost};
    QUdpSocket *command_ = nullptr;
    QUdpSocket *platform_ = nullptr;
    QList<Request> requests_;
    QHash<QByteArray, QByteArray> answers_;
};
