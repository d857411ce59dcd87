/*
 * Reads the kernel's text tables under /proc/self: the Threads line of status, and the net/udp
 * rows whose hex local port matches. Each answers -1 or an empty list when its file cannot be
 * opened.
 */
#include "ProcessStatus.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace ProcessStatus
{
int threads()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

QList<UdpSocket> udpSockets(quint16 port)
{
    // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when
    // retrnsmt uid timeout inode ...", addresses and queues in hex.
    QList<UdpSocket> sockets;
    QFile table(QStringLiteral("/proc/self/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return sockets;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        bool ok = false;
        // The port is the hex part after the colon, e.g. "0100007F:1F90" is port 8080. The heading
        // row's second field has no colon, so that row is skipped.
        if (local.size() != 2 || local.at(1).toUInt(&ok, 16) != port || !ok)
            continue;
        UdpSocket s;
        s.waitingBytes = fields.at(4).split(':').value(1).toInt(nullptr, 16);
        s.inode = fields.at(9).toULongLong();
        sockets.append(s);
    }
    return sockets;
}
} // namespace ProcessStatus
