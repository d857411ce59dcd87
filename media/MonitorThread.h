#pragma once

#include <QObject>

class QTimer;
class QUdpSocket;

// A node monitor that nothing creates: on its timer (never started) it would
// ask the multicast group for the list of nodes; whatever arrives on its
// socket is read and discarded. A plain object despite its name.
class MonitorThread : public QObject
{
    Q_OBJECT
public:
    explicit MonitorThread(QObject *parent = nullptr);

private slots:
    void UDPSocketRecev();
    void timeOutSlot();

private:
    QUdpSocket *socket = nullptr;
    QTimer *timer = nullptr;
};
