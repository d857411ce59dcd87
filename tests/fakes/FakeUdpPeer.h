#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

class QUdpSocket;

// The common part of the UDP fakes of the tests: sockets bound on chosen
// addresses and ports, every datagram they receive kept in arrival order with
// its sender and time, optional scripted answers, and waits on what arrived.
// A fake with answers of its own overrides handle(). Not part of the product.
class FakeUdpPeer : public QObject
{
    Q_OBJECT
public:
    struct Datagram {
        int socket = -1;  // the bind that took it, counted from 0
        quint16 port = 0; // the local port it reached
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
        qint64 ns = 0; // when it was read, on clockNs()
        QTime at;      // when it was read, on the wall clock
    };

    explicit FakeUdpPeer(QObject *parent = nullptr);

    // Nanoseconds on one monotonic clock shared by every fake.
    static qint64 clockNs();

    // Binds one more socket to address:port (0: any free port); its index is
    // the number of sockets bound before it. False when the bind fails.
    bool bind(const QHostAddress &address, quint16 port,
              QAbstractSocket::BindMode mode = QAbstractSocket::DefaultForPlatform);
    // Binds one more socket to the wildcard address on port and joins group
    // on the interface that owns localIp.
    bool bindGroup(const QHostAddress &group, quint16 port, const QString &localIp);
    int socketCount() const { return sockets_.size(); }
    QUdpSocket *socket(int index) const { return sockets_.value(index); }
    quint16 localPort(int index) const;

    // Sends from one of the sockets; true when the whole datagram went.
    bool send(int socket, const QByteArray &data, const QHostAddress &to, quint16 port);
    // Scripted answer: a datagram of exactly these bytes is answered with
    // reply, from the socket that took it, to its sender (an empty reply
    // sends nothing).
    void answer(const QByteArray &request, const QByteArray &reply) { answers_.insert(request, reply); }
    QByteArray scriptedAnswer(const QByteArray &request) const { return answers_.value(request); }

    const QList<Datagram> &datagrams() const { return datagrams_; }
    // The payloads, in arrival order: all, or those that reached one port.
    QList<QByteArray> data() const;
    QList<QByteArray> dataOn(quint16 port) const;
    void clear() { datagrams_.clear(); }
    // Reads what the sockets hold already, then hands over and forgets
    // everything received.
    QList<Datagram> take();
    // Reads what the sockets hold already, socket by socket.
    void readPending();

    // Wait, on the arrival of datagrams, until at least count are kept, or
    // until one of exactly these bytes is; false on time-out.
    bool waitForCount(int count, int timeoutMsecs = 5000);
    bool waitFor(const QByteArray &data, int timeoutMsecs = 5000);

signals:
    // Each datagram, after it is kept and handled.
    void datagram(quint16 port, QByteArray data);
    // After each read that kept at least one datagram.
    void arrived();

protected:
    // Called for each datagram once it is kept; sends the scripted answer
    // by default.
    virtual void handle(const Datagram &d);

private:
    bool add(QUdpSocket *socket, bool bound);
    void read(int index);

    QList<QUdpSocket *> sockets_;
    QList<Datagram> datagrams_;
    QHash<QByteArray, QByteArray> answers_;
};
