#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A device that takes a TCP stream: counts its connections, keeps what each
// one carried, and may answer every new connection with some bytes.
class FakeTcpDevice : public QObject
{
    Q_OBJECT
public:
    bool listen(const QString &address, quint16 port);
    void setAnswer(const QByteArray &answer) { answer_ = answer; }
    // A device that accepts and then takes nothing: its connections read
    // no byte, so what is written to them stays in the buffers.
    void setReading(bool reading) { reading_ = reading; }
    // What each connection carried, in connection order.
    QList<QByteArray> streams;
    int closed = 0; // connections the client closed
    // Connections the system still holds established, whether or not this
    // side has read what came (a device that reads nothing learns of no
    // close).
    int established() const;

signals:
    void arrived();
    void connectionClosed();

private:
    QTcpServer *server_ = nullptr;
    QByteArray answer_;
    bool reading_ = true;
    QList<QPointer<QTcpSocket>> peers_;
};
