#pragma once

#include <QByteArray>
#include <QHostAddress>

// The UDP sockets of the core object that send datagrams.
enum class UdpChannel { Send, Scan, HostSend, Event };

// Where outgoing datagrams go. The core object writes every datagram through
// one sink: normally its sockets, in tests a recorder that keeps them.
class DatagramSink
{
public:
    virtual ~DatagramSink() = default;
    // Returns the byte count written, -1 on failure (as QUdpSocket does).
    virtual qint64 writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                                 quint16 port) = 0;
};
