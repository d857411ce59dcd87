#pragma once

#include "StandbyFrame.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThread>

class QUdpSocket;

// A standby preview receiver that nothing creates: it takes the preview
// datagrams of every source on UDP port 40000 and keeps the raw JPEG bytes
// of each complete frame in the `frame` of the store record named by the
// sender's IPv4 address, under jpgMutex. Its frame assembly is its own, one
// per sender, so it never touches the fields of the records that their
// preview receivers own.
class PreviewThread : public QThread
{
    Q_OBJECT
public:
    static constexpr quint16 Port = 40000;

    explicit PreviewThread(QObject *parent = nullptr);
    ~PreviewThread() override;

    // Quits, pauses 20 ms, waits for the thread to end and starts it again,
    // all in the caller's thread, which is blocked until the thread has
    // ended (its last wake-up's batch at most) and for the pause. It may
    // block because nothing in the client creates this receiver: only a
    // test calls it, never the GUI thread. The receivers the client runs
    // restart without waiting (MyThread::restartThread,
    // MeterHub::restart); a client that made this one would have to do the
    // same.
    void restartThread();

    // For tests: the port to bind, 40000 unless changed before start.
    void setPort(quint16 port) { port_ = port; }

    static constexpr int MaxDatagramsPerWake = 64;

protected:
    void run() override;

private slots:
    void processPendingDatagram();
    void socketError(QAbstractSocket::SocketError s);

private:
    QUdpSocket *socket = nullptr;
    quint16 port_ = Port;
    // Assembly per sender address that names a record.
    QHash<QString, StandbyFrame> assemblies;
    QByteArray datagram;
};
