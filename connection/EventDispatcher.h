#pragma once

#include "EventSenders.h"
#include "LogBudget.h"
#include "ModelRecords.h"
#include "NodeContext.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

// The datagrams of the event port: alarm requests from the nodes and the
// reports that an alarm was answered (by this or another client). Requests
// become signals for the alarm dialogs, and their senders are remembered so
// that each answer goes back to the one that asked. What the event port's
// traffic writes to the log is bounded by its log budget. GUI thread only.
class EventDispatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxDatagram = 8192; // an alarm is a small JSON object

    // The signal list and the context (local address) are the core object's.
    EventDispatcher(const QList<signal_data> &signalList, const NodeContext *context,
                    QObject *parent = nullptr);

    // Returns whether the datagram was a request (its sender is then the
    // last event sender).
    bool dispatch(const QByteArray &datagram, const QHostAddress &sender, quint16 port);

    const EventSenders &senders() const { return senders_; }
    LogBudget &logBudget() { return logBudget_; }

signals:
    void audioEvent(QString eventName, QString eventID, int nextTime);
    void videoEvent(QString eventName, int nextTime, QString ip, int port);
    void eventOver(QString cmd);

private:
    const QList<signal_data> &signalList_;
    const NodeContext *context_;
    EventSenders senders_;
    LogBudget logBudget_;
};
