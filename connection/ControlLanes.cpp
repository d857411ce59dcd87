#include "ControlLanes.h"

ControlLanes::ControlLanes(QObject *parent) : QObject(parent) {}

ControlLanes::~ControlLanes()
{
    // The lanes go before their sender.
    const QObjectList lanes = children();
    qDeleteAll(lanes);
}

ControlLane &ControlLanes::lane(const QString &key)
{
    ControlLane *&lane = lanes_[key];
    if (!lane) {
        lane = new ControlLane(sender_, this);
        lane->setDirect(direct_);
        connect(lane, &ControlLane::drained, this, [this] {
            if (idle())
                emit drained();
        });
    }
    maybeBusy_.insert(lane);
    return *lane;
}

void ControlLanes::setDirect(DatagramSink *out)
{
    direct_ = out;
    for (ControlLane *lane : qAsConst(lanes_))
        lane->setDirect(out);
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
