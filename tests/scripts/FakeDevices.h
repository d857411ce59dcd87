#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// Nanoseconds on one monotonic clock shared by every fake device.
qint64 deviceClockNs();

// A device that takes UDP datagrams: keeps each with its arrival time.
class FakeUdpDevice : public QObject
{
    Q_OBJECT
public:
    struct Datagram {
        QByteArray data;
        qint64 ns = 0;
    };

    // Binds address:port; a group address binds the wildcard and joins the
    // group on the interface of localIp.
    bool bind(const QString &address, quint16 port, const QString &localIp = QString());
    QList<Datagram> received;
    QList<QByteArray> data() const;

signals:
    void arrived();

private:
    void read();
    QUdpSocket *socket_ = nullptr;
};

// A device that takes a TCP stream: counts its connections, keeps what each
// one carried, and may answer every new connection with some bytes.
class FakeTcpDevice : public QObject
{
    Q_OBJECT
public:
    bool listen(const QString &address, quint16 port);
    void setAnswer(const QByteArray &answer) { answer_ = answer; }
    // What each connection carried, in connection order.
    QList<QByteArray> streams;
    int closed = 0; // connections the client closed

signals:
    void arrived();
    void connectionClosed();

private:
    QTcpServer *server_ = nullptr;
    QByteArray answer_;
};
