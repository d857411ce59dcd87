#pragma once

#include "ScriptTcpLimits.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ScriptTcpDevice;

// The thread side of the scripts' TCP link: one connection per device
// (address and port), each with its own queue, so a device that is silent,
// slow or never reads holds only its own payloads. The number of devices is
// bounded: a new one closes the least recently used idle connection, and
// when every device is still waiting for its connection, the one that has
// waited longest gives its slot up (its payloads are dropped). Nothing here
// ever blocks: the waits are timers of the worker's own thread.
class ScriptTcpWorker : public QObject
{
    Q_OBJECT
public:
    explicit ScriptTcpWorker(ScriptTcpLimits limits, QObject *parent = nullptr);

public slots:
    // One payload for (ip, port); ip is an IPv4 literal (no name is looked
    // up). Answered by handled() with the same ticket.
    void write(quint64 ticket, const QString &ip, quint16 port, const QByteArray &payload);
    // Drops every payload not yet written and closes every connection.
    void reset();
    // Ends every connection at once; the thread ends after this.
    void shutDown();

signals:
    void handled(quint64 ticket, bool written);
    void socketError(QAbstractSocket::SocketError error);
    void answerDropped(int bytes);

private:
    ScriptTcpDevice *deviceFor(const QString &key, const QString &ip, quint16 port);
    bool closeIdleDevice();
    bool giveUpLongestWait();
    void retire(const QString &key);
    void closed(ScriptTcpDevice *device);

    const ScriptTcpLimits limits_;
    QHash<QString, ScriptTcpDevice *> devices_;
    QStringList used_; // the devices' keys, least recently used first
    QList<ScriptTcpDevice *> closing_;
};
