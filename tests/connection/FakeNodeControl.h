#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QString>
#include <QUdpSocket>

// Talks to the fake node of the peer namespace through its fixture commands.
class FakeNodeControl
{
public:
    bool open()
    {
        peer_ = QHostAddress(QString::fromLocal8Bit(qgetenv("KOVA_PEER_ADDR")));
        return !peer_.isNull() &&
               socket_.bind(QHostAddress(QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"))), 0);
    }
    QHostAddress peer() const { return peer_; }

    // Sends a fixture command and returns the answer (empty after 2 s).
    QByteArray ask(const QByteArray &command)
    {
        while (socket_.hasPendingDatagrams())
            socket_.receiveDatagram();
        socket_.writeDatagram(command, peer_, 41234);
        if (!socket_.hasPendingDatagrams() && !socket_.waitForReadyRead(2000))
            return QByteArray();
        return socket_.receiveDatagram().data();
    }
    bool set(const QByteArray &assignments) { return ask("{FakeSet;" + assignments + "}") == "{FakeSet;ok}"; }
    bool reset() { return ask("{FakeReset}") == "{FakeReset;ok}"; }
    // The node commands the fake received since its last reset.
    QList<QByteArray> journal() { return ask("{FakeJournal}").split('\n').mid(0, -1); }

private:
    QHostAddress peer_;
    QUdpSocket socket_;
};
