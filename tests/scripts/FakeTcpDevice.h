#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;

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
