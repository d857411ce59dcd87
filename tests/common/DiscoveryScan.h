#pragma once

#include <QNetworkDatagram>
#include <QUdpSocket>

// Listens where the client's node discovery goes (group 224.168.1.1, port
// 41234) and keeps its first "{GetNodes}": a fake node answers it at the
// address and port it came from.
class DiscoveryScan
{
public:
    bool open();
    // Whether the discovery has come (reads what waits, without blocking).
    bool taken();
    const QNetworkDatagram &scan() const { return scan_; }

private:
    QUdpSocket group_;
    QNetworkDatagram scan_;
};
