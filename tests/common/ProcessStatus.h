#pragma once

#include <QList>
#include <QtGlobal>

// What the kernel says of this process in /proc/self/status, and of the UDP
// sockets of its network namespace in /proc/self/net/udp.
namespace ProcessStatus
{
// The process's threads; -1 where the kernel's count cannot be read.
int threads();

// A UDP socket bound to a local port: the kernel's number for it (another
// after a close and a new open, whatever descriptor the new one gets) and
// the bytes of the datagrams waiting in it.
struct UdpSocket {
    quint64 inode = 0;
    int waitingBytes = 0;
};
// The sockets bound to this local port, on any address.
QList<UdpSocket> udpSockets(quint16 port);
} // namespace ProcessStatus
