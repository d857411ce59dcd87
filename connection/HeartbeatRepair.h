#pragma once

// What the liveness check of the command socket repairs when that socket
// can no longer send.
class HeartbeatRepair
{
public:
    virtual ~HeartbeatRepair() = default;

    // Replaces the command and scan sockets by new, bound ones.
    virtual void rebuildSockets() = 0;
    // Restarts every preview receiver and level meter.
    virtual void restartWorkers() = 0;
};
