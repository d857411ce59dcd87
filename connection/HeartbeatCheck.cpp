/*
 * Sends the heartbeat to localhost on the command channel; only a failed write (-1) leads to the
 * socket rebuild and then the worker restart.
 */
#include "HeartbeatCheck.h"

#include "Log.h"
#include "NodeWire.h"

#include <QHostAddress>

bool HeartbeatCheck::check(HeartbeatRepair &repair)
{
    if (wire.write(UdpChannel::Send, heart(), QHostAddress(QHostAddress::LocalHost), port) != -1)
        return false;
    logLine(2335, "wakeTimeout") << "restart";
    repair.rebuildSockets();
    repair.restartWorkers();
    return true;
}
