#pragma once

#include "ControlLane.h"

#include <QHash>
#include <QObject>
#include <QString>

// The lanes of the page's widgets, one per widget key, made when first
// used. GUI thread only.
class ControlLanes : public QObject
{
    Q_OBJECT
public:
    explicit ControlLanes(QObject *parent = nullptr);

    ControlLane &lane(const QString &key);
    // Nothing waiting in any lane.
    bool idle() const;
    // Drops what every lane still holds (a logout, a new project).
    void clear();

signals:
    // A lane ran its last job and no lane holds anything.
    void drained();

private:
    QHash<QString, ControlLane *> lanes_;
};
