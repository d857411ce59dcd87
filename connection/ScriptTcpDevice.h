#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

class QTcpSocket;

// One TCP device of the scripts: its own connection and its own queue, so
// that nothing of one device waits for another. Payloads are written in
// the order they came. When the connection is not up, it is made (at most
// waitMs for that); a payload that finds no connection within that time is
// dropped, and the connection is kept for the next one. What the device has
// not taken yet is bounded: a payload that would bring the bytes waiting
// for it over maxUnwritten is dropped. A close waits for the bytes written
// at most waitMs and is then aborted. What the device sends back is read
// and dropped; the log gets the count of those bytes at most once every
// reportMs. Lives in the link's thread; every handler holds with an empty
// queue and while it closes.
class ScriptTcpDevice : public QObject
{
    Q_OBJECT
public:
    static constexpr int waitMs = 200;

    ScriptTcpDevice(const QString &ip, quint16 port, qint64 maxUnwritten, int reportMs = 60 * 1000,
                    QObject *parent = nullptr);

    void write(quint64 ticket, const QByteArray &payload);
    // Nothing waiting and no connection being made: it may be closed
    // without dropping a payload.
    bool idle() const { return items_.empty() && busy_ == Busy::No; }
    // How long the device has waited for its connection (to be made, or an
    // old one to end), in ns; -1 when it waits for none.
    qint64 waitedNs() const;
    // Drops what waits and closes the connection, the written bytes given
    // at most waitMs to leave; closed() follows, at once when nothing was
    // open.
    void close();
    // Drops what waits and ends the connection at once, without a signal.
    void abortNow();

signals:
    void handled(quint64 ticket, bool written);
    void socketError(QAbstractSocket::SocketError error);
    void answerDropped(int bytes);
    void closed();

private:
    // Settling: the device closed its side and the socket has not ended
    // yet; Ending: close() asked for the end.
    enum class Busy { No, Connecting, Settling, Ending };
    struct Item {
        quint64 ticket;
        QByteArray payload;
    };

    void pump();
    void writeFront();
    void dropFront(int line, const char *why);
    void dropAll();
    qint64 unwritten() const;
    void abortSocket();
    void stateChanged(QAbstractSocket::SocketState state);
    void timedOut();
    void readAnswer();
    void reportAnswers();

    const QString ip_;
    const quint16 port_;
    const qint64 maxUnwritten_;
    QTcpSocket *socket_;
    QTimer timer_;
    QElapsedTimer waiting_; // since the wait for a connection began
    // Answer bytes not yet reported, when the last report went, and the
    // timer of the next one.
    const int reportMs_;
    qint64 unreported_ = 0;
    QElapsedTimer reported_;
    QTimer reportTimer_;
    std::deque<Item> items_;
    qint64 queuedBytes_ = 0;
    Busy busy_ = Busy::No;
};
