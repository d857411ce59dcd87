#pragma once

#include <QHostAddress>

// The UDP sockets bound in this network namespace, as the kernel lists them.
// Waiting for a program to bind its port must not probe with a bind of its
// own: the probe holds the port for a moment, and a program that binds in
// that moment fails and ends.
class UdpPortTable
{
public:
    // Whether a socket is bound to address:port (or to any address on port).
    static bool isBound(const QHostAddress &address, quint16 port);
};
