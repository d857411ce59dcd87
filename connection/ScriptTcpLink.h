#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QThread;
class ScriptTcpWorker;

// The command scripts' one TCP connection, run on a thread of its own so
// that no peer ever holds the GUI thread. It stays open to the last peer; a
// payload for another peer closes it and connects anew, each step within
// 200 ms or the payload is dropped. Payloads are written in the order they
// are handed over. What a peer sends back is read and dropped.
class ScriptTcpLink : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(bool written)>;

    explicit ScriptTcpLink(QObject *parent = nullptr);
    ~ScriptTcpLink() override;

    // Hands payload for (ip, port) to the link's thread and returns at
    // once; `done`, when given, runs in this object's thread once the
    // payload was written (buffered) or dropped.
    void write(const QString &ip, quint16 port, const QByteArray &payload, Done done = Done());
    // Drops what was handed over and not yet written; their `done` never
    // runs.
    void dropWaiting();

signals:
    // The socket's errors (only logged).
    void socketError(QAbstractSocket::SocketError error);
    // A payload was written or dropped.
    void handled(bool written);
    // Bytes a peer sent, read and dropped.
    void answerDropped(int bytes);

private:
    void finished(quint64 ticket, bool written);

    QThread *thread_ = nullptr;
    ScriptTcpWorker *worker_ = nullptr;
    quint64 nextTicket_ = 0;
    QHash<quint64, Done> waiting_;
};
