#include "ScriptTcpLink.h"

#include "Log.h"

#include <QHostAddress>
#include <QTcpSocket>

ScriptTcpLink::ScriptTcpLink(QObject *parent) : QObject(parent) {}

void ScriptTcpLink::setSocket(QTcpSocket *socket)
{
    if (socket_)
        disconnect(socket_, nullptr, this, nullptr);
    socket_ = socket;
    if (socket_)
        connect(socket_, &QIODevice::readyRead, this, &ScriptTcpLink::discardAnswer);
}

void ScriptTcpLink::discardAnswer()
{
    const QByteArray answer = socket_->readAll();
    logLine(1021, "tcpSocketRead") << "dropped" << answer.size() << "bytes from"
                                   << socket_->peerAddress().toString() << socket_->peerPort();
}

bool ScriptTcpLink::write(const QString &ip, quint16 port, const QByteArray &payload)
{
    if (!socket_)
        return false;
    QHostAddress address;
    if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        logLine(1030, "ServerTcpSend") << "no IPv4 address, dropped:" << ip << port;
        return false;
    }
    if (socket_->state() == QAbstractSocket::UnconnectedState)
        return connectAndWrite(ip, port, payload);
    if (socket_->peerAddress().toString() == ip && socket_->peerPort() == port) {
        socket_->write(payload);
        return true;
    }
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->waitForDisconnected(waitMs);
    if (socket_->state() != QAbstractSocket::UnconnectedState) {
        logLine(1040, "ServerTcpSend") << "old connection not closed, dropped:" << ip << port;
        return false;
    }
    return connectAndWrite(ip, port, payload);
}

bool ScriptTcpLink::connectAndWrite(const QString &ip, quint16 port, const QByteArray &payload)
{
    socket_->connectToHost(QHostAddress(ip), port, QIODevice::ReadWrite);
    if (socket_->waitForConnected(waitMs)) {
        socket_->write(payload);
        return true;
    }
    // A connection still under way would take the next payload for this peer
    // later; it starts afresh instead.
    socket_->abort();
    logLine(1050, "ServerTcpSend") << "no connection, dropped:" << ip << port;
    return false;
}
