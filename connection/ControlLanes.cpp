#include "ControlLanes.h"

ControlLanes::ControlLanes(QObject *parent) : QObject(parent) {}

ControlLane &ControlLanes::lane(const QString &key)
{
    ControlLane *&lane = lanes_[key];
    if (!lane) {
        lane = new ControlLane(this);
        connect(lane, &ControlLane::drained, this, [this] {
            if (idle())
                emit drained();
        });
    }
    return *lane;
}

bool ControlLanes::idle() const
{
    for (const ControlLane *lane : lanes_) {
        if (!lane->idle())
            return false;
    }
    return true;
}

void ControlLanes::clear()
{
    // The lanes stay: a step under way may still hold one. Cleared, each
    // forgets what it was waiting for.
    for (ControlLane *lane : qAsConst(lanes_))
        lane->clear();
}
