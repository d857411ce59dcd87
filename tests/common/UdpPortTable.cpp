#include "UdpPortTable.h"

#include <QFile>
#include <QtEndian>

bool UdpPortTable::isBound(const QHostAddress &address, quint16 port)
{
    QFile table(QStringLiteral("/proc/self/net/udp"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The kernel prints the address as the 32-bit word it stores, in network
    // byte order, read as a native number; then the port.
    auto entry = [port](quint32 hostOrder) {
        return QByteArray::number(qToBigEndian(hostOrder), 16).rightJustified(8, '0').toUpper() + ':' +
               QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    };
    const QByteArray exact = entry(address.toIPv4Address());
    const QByteArray any = entry(0);
    table.readLine(); // the heading
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 1 && (fields.at(1) == exact || fields.at(1) == any))
            return true;
    }
    return false;
}
