#pragma once

#include "ControlLane.h"
#include "LaneSender.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

// The lanes of the page's widgets, one per widget key (the key each widget
// names itself by on its calls), made when first used and freed with the
// project, and the one sender whose thread sends their datagrams. GUI
// thread only.
class ControlLanes : public QObject
{
    Q_OBJECT
public:
    explicit ControlLanes(QObject *parent = nullptr);
    ~ControlLanes() override;

    ControlLane &lane(const QString &key);
    // The lane of that key when it holds something, else null.
    ControlLane *busyLane(const QString &key) const;
    // Nothing waiting in any lane.
    bool idle() const;
    int count() const { return int(lanes_.size()); }
    LaneSender &sender() { return sender_; }
    // Where every lane's due sends go at once while nothing of it waits at
    // the sender (ControlLane::setDirect).
    void setDirect(DatagramSink *out);
    // Drops what every lane still holds and frees the lanes (a logout, a
    // new project): the next call of a widget starts on a new, idle lane.
    void clear();

signals:
    // A lane ran its last job and no lane holds anything.
    void drained();

private:
    LaneSender sender_;
    DatagramSink *direct_ = nullptr;
    QHash<QString, ControlLane *> lanes_;
    // The lanes that may hold something: those handed out since they were
    // last seen idle. idle() looks only at these.
    mutable QSet<ControlLane *> maybeBusy_;
};
