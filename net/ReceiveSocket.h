#pragma once

#include <QtGlobal>

// Receiving UDP sockets of the worker threads that read with recvmmsg
// instead of a QUdpSocket.
class ReceiveSocket
{
public:
    // A non-blocking IPv4 UDP socket bound to address:port (both in host
    // order) with address reuse, so other programs may bind the port too, and
    // a receive queue of receiveBufferBytes (the kernel caps it at
    // net.core.rmem_max); -1 on failure. Bound to the wildcard address it
    // gets only the groups it joins itself, not every group another socket
    // of the process joined.
    static int open(quint32 address, quint16 port, int receiveBufferBytes);
};
