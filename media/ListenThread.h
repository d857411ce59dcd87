#pragma once

#include "IcmpProbe.h"
#include "ListenTemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>
#include <QVariantMap>

class QTimer;
class QUdpSocket;

// The level-meter thread of one Listen widget. On its timer it sends the
// query of its first command block to a device (or checks whether the host
// answers ICMP echo when the query is "ping"), listens on the port of its
// second command block, in that block's multicast group, for the device's
// answers, cuts the value out of each by the answer template and reports it
// with recvStep, which reaches the GUI thread queued.
//
// Use, from the GUI thread:
//   auto *t = new ListenThread;
//   connect recvStep to the receiver (queued);
//   t->uuid = id; t->localIp = localIp;
//   t->setMaps(query, reply);
//   t->start();
//   ...
//   ListenThread::stopAll(threads);   // then delete them
// launch() does the first five steps.
class ListenThread : public QThread
{
    Q_OBJECT
public:
    explicit ListenThread(QObject *parent = nullptr);
    ~ListenThread() override;

    void setMaps(const QVariantMap &sendMap, const QVariantMap &recvMap);
    void restartThread();
    // One reachability check, in the calling thread.
    bool pingHost(const QString &address);

    int keyPos() const { return answer.keyPos(); }
    int tailLen() const { return answer.tailLen(); }

    // Creates and starts the thread of one meter, its recvStep connected by
    // name and queued to the receiver's slot listenValue(QString,int).
    static ListenThread *launch(const QString &uuid, const QVariantMap &sendMap, const QVariantMap &recvMap,
                                QObject *receiver, const QString &localIp);
    // Asks every thread of the list to stop, then waits for each, so that
    // they end together; a reachability check under way is cut short. Null
    // entries are skipped.
    static void stopAll(const QList<ListenThread *> &threads);

    // The widget's id, sent with every value.
    QString uuid;
    // The local address: groups are joined, and multicast queries sent, on
    // the interface that owns it.
    QString localIp;

    // At most this many answers are handled per wake-up of the thread, so
    // that a flood cannot keep the timer or quit from running.
    static constexpr int MaxDatagramsPerWake = 64;

signals:
    void recvStep(QString uuid, int value);

protected:
    void run() override;

private slots:
    void UDPSocketRecev();
    void timeOutSlot();

private:
    void beginVORNEAudio();
    void sendQuery(const QByteArray &query);

    QUdpSocket *socket = nullptr;
    QTimer *timer = nullptr;
    QVariantMap sendMap;
    QVariantMap recvMap;
    ListenTemplate answer;
    IcmpProbe probe;
    QByteArray datagram;
};
