#include "HeartbeatCheck.h"

#include "Log.h"
#include "NodeWire.h"

#include <QHostAddress>

bool HeartbeatCheck::check()
{
    if (wire.write(UdpChannel::Send, heart(), QHostAddress(QHostAddress::LocalHost), port) != -1)
        return false;
    logLine(2335, "wakeTimeout") << "restart";
    if (hooks.rebuildSockets)
        hooks.rebuildSockets();
    if (hooks.restartWorkers)
        hooks.restartWorkers();
    return true;
}
