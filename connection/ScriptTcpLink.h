#pragma once

#include "ScriptTcpLimits.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QThread;
class ScriptTcpWorker;

// The command scripts' TCP connections, run on a thread of their own so
// that no device ever holds the GUI thread: one per device (address and
// port), kept open for its next payload. A payload that finds its device's
// connection down connects anew, within 200 ms or it is dropped. A device's
// payloads are written in the order they are handed over and never wait for
// another device's. What a device sends back is read and dropped.
class ScriptTcpLink : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(bool written)>;

    explicit ScriptTcpLink(ScriptTcpLimits limits = ScriptTcpLimits(), QObject *parent = nullptr);
    ~ScriptTcpLink() override;

    // Hands payload for (ip, port) to the link's thread and returns at
    // once; `done`, when given, runs in this object's thread once the
    // payload was written (buffered) or dropped.
    void write(const QString &ip, quint16 port, const QByteArray &payload, Done done = Done());
    // Drops what was handed over and not yet written (their `done` never
    // runs) and closes every connection: a new project or login starts with
    // none of the last one's.
    void reset();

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
