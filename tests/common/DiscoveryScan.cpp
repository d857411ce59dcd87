/*
 * Binds the shared group port, joins the group, then polls without blocking for the first
 * "{GetNodes}" datagram.
 */
#include "DiscoveryScan.h"

bool DiscoveryScan::open()
{
    return group_.bind(QHostAddress::AnyIPv4, 41234, QAbstractSocket::ShareAddress) &&
           group_.joinMulticastGroup(QHostAddress(QStringLiteral("224.168.1.1")));
}

bool DiscoveryScan::taken()
{
    // Once a scan is kept, later datagrams stay queued unread.
    while (scan_.isNull() && group_.hasPendingDatagrams()) {
        const QNetworkDatagram d = group_.receiveDatagram();
        if (d.data().startsWith("{GetNodes}"))
            scan_ = d;
    }
    return !scan_.isNull();
}
