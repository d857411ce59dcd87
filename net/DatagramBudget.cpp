#include "DatagramBudget.h"

#include <QPointer>
#include <QUdpSocket>

int DatagramBudget::read(QUdpSocket *socket, qint64 maxSize,
                         const std::function<void(const QNetworkDatagram &)> &handle, int budget)
{
    int handled = 0;
    QPointer<QUdpSocket> guard(socket);
    while (handled < budget && guard && guard->state() == QAbstractSocket::BoundState &&
           guard->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = guard->receiveDatagram(maxSize);
        ++handled;
        handle(datagram);
    }
    return handled;
}
