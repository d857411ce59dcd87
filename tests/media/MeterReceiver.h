#pragma once

#include "HandOver.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

// Stands in for the core object: it has the slot that level-meter threads
// are connected to by name, and records what arrives there.
class MeterReceiver : public QObject
{
    Q_OBJECT
public:
    struct Reading {
        QString uuid;
        int value = 0;
        bool inOwnThread = false;
    };

    QList<Reading> readings;

    QList<int> valuesOf(const QString &uuid) const
    {
        QList<int> values;
        for (const Reading &r : readings) {
            if (r.uuid == uuid)
                values << r.value;
        }
        return values;
    }

signals:
    void reading(QString uuid, int value);

public slots:
    void listenValue(QString uuid, int value)
    {
        HandOver::acquire(sender()); // queued from a level-meter thread
        readings.append({uuid, value, QThread::currentThread() == thread()});
        emit reading(uuid, value);
    }
};
