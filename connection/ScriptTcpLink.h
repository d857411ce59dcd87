#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// The command scripts' one TCP connection. It stays open to the last peer;
// a payload for another peer closes it and connects anew. What a peer sends
// back is read and dropped, so the socket's buffer never grows.
class ScriptTcpLink : public QObject
{
    Q_OBJECT
public:
    static constexpr int waitMs = 200; // for a connection, and for closing the old one

    explicit ScriptTcpLink(QObject *parent = nullptr);
    // The socket belongs to the caller and must outlive this link's use.
    void setSocket(QTcpSocket *socket);

    // Writes payload to (ip, port), connecting first when needed. ip must be
    // an IPv4 literal (no name is looked up). False when the payload was
    // dropped: no such address, no connection within waitMs, or the old
    // connection not closed within waitMs. The write is buffered; nothing
    // waits for the bytes to leave.
    bool write(const QString &ip, quint16 port, const QByteArray &payload);

private:
    bool connectAndWrite(const QString &ip, quint16 port, const QByteArray &payload);
    void discardAnswer();

    QTcpSocket *socket_ = nullptr;
};
