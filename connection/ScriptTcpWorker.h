#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

class QTcpSocket;

// The thread side of the scripts' TCP link: it owns the one TCP socket and
// writes the payloads in the order they came. A payload for the connected
// peer is written at once; for another peer the connection is closed first
// (at most waitMs for that) and a new one made (at most waitMs); a payload
// that finds no connection within that time is dropped. Nothing here ever
// blocks: the waits are timers of the worker's own thread. What a peer
// sends back is read and dropped.
class ScriptTcpWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int waitMs = 200;

    explicit ScriptTcpWorker(QObject *parent = nullptr);

public slots:
    // One payload for (ip, port); ip is an IPv4 literal (no name is looked
    // up). Answered by handled() with the same ticket.
    void write(quint64 ticket, const QString &ip, quint16 port, const QByteArray &payload);
    // Drops every payload not yet written (an attempt under way ends as it
    // would).
    void dropWaiting();
    // Closes the socket; the thread ends after this.
    void shutDown();

signals:
    void handled(quint64 ticket, bool written);
    void socketError(QAbstractSocket::SocketError error);
    void answerDropped(int bytes);

private:
    enum class Busy { No, Connecting, Closing };
    struct Item {
        quint64 ticket;
        QString ip;
        quint16 port;
        QByteArray payload;
    };

    void ensureSocket();
    void pump();
    void connectFront();
    void finishFront(bool written);
    void stateChanged(QAbstractSocket::SocketState state);
    void timedOut();
    void readAnswer();

    QTcpSocket *socket_ = nullptr;
    QTimer timer_;
    std::deque<Item> items_;
    Busy busy_ = Busy::No;
};
