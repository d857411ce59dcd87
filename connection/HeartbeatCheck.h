#pragma once

#include "HeartbeatRepair.h"

#include <QByteArray>

class NodeWire;

// The liveness check of the command socket: it writes "heart" to this
// machine's own command port. A socket that cannot even send that has
// failed (its interface went away under it, for example), so the command
// and scan sockets are made anew and the preview receivers and level
// meters restarted. Nothing answers "heart"; only the write's result counts.
class HeartbeatCheck
{
public:
    static constexpr quint16 port = 41234;
    static QByteArray heart() { return QByteArrayLiteral("heart"); }

    explicit HeartbeatCheck(NodeWire &wire) : wire(wire) {}

    // Writes "heart" on the command socket; when that fails, logs "restart"
    // and has repair rebuild the sockets, then restart the workers. True
    // when it rebuilt.
    bool check(HeartbeatRepair &repair);

private:
    NodeWire &wire;
};
