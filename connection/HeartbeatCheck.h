#pragma once

#include <QByteArray>

#include <functional>

class NodeWire;

// The liveness check of the command socket: it writes "heart" to this
// machine's own command port. A socket that cannot even send that has
// failed (its interface went away under it, for example), so the command
// and scan sockets are made anew and the preview and level-meter threads
// restarted. Nothing answers "heart"; only the write's result counts.
class HeartbeatCheck
{
public:
    static constexpr quint16 port = 41234;
    static QByteArray heart() { return QByteArrayLiteral("heart"); }

    // What the check needs of its owner; each may be left empty.
    struct Hooks {
        // Replaces the command and scan sockets by new, bound ones.
        std::function<void()> rebuildSockets;
        // Restarts every preview receiver and level-meter thread.
        std::function<void()> restartWorkers;
    };

    explicit HeartbeatCheck(NodeWire &wire) : wire(wire) {}

    Hooks hooks;

    // Writes "heart" on the command socket; when that fails, logs "restart"
    // and rebuilds. True when it rebuilt.
    bool check();

private:
    NodeWire &wire;
};
