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
    maybeBusy_.insert(lane);
    return *lane;
}

ControlLane *ControlLanes::busyLane(const QString &key) const
{
    ControlLane *lane = lanes_.value(key);
    return lane && !lane->idle() ? lane : nullptr;
}

bool ControlLanes::idle() const
{
    for (auto it = maybeBusy_.begin(); it != maybeBusy_.end();) {
        if (!(*it)->idle())
            return false;
        it = maybeBusy_.erase(it);
    }
    return true;
}

void ControlLanes::clear()
{
    // A step under way may still be on a lane's stack, and a TCP write may
    // still report back to it: each lane forgets what it held now and goes
    // once the event loop is back.
    for (ControlLane *lane : qAsConst(lanes_)) {
        lane->clear();
        disconnect(lane, nullptr, this, nullptr);
        lane->deleteLater();
    }
    lanes_.clear();
    maybeBusy_.clear();
}
