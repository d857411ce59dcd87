/*
 * Reads one socket's pending datagrams into the handler, one at a time, until the budget is spent,
 * nothing is pending, or the handler has closed or deleted the socket.
 */
#include "DatagramBudget.h"

#include <QPointer>
#include <QUdpSocket>

int DatagramBudget::read(QUdpSocket *socket, qint64 maxSize,
                         const std::function<void(const QNetworkDatagram &)> &handle, int budget)
{
    int handled = 0;
    // A handler may close or delete the socket.
    QPointer<QUdpSocket> guard(socket);
    while (handled < budget && guard && guard->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = guard->receiveDatagram(maxSize);
        ++handled;
        handle(datagram);
    }
    return handled;
}
