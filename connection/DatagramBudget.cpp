#include "DatagramBudget.h"

#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

int DatagramBudget::read(QUdpSocket *socket, qint64 maxSize,
                         const std::function<void(const QNetworkDatagram &)> &handle, QObject *context,
                         const std::function<void()> &again, int budget)
{
    int handled = 0;
    QPointer<QUdpSocket> guard(socket);
    while (handled < budget && guard && guard->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = guard->receiveDatagram(maxSize);
        ++handled;
        handle(datagram);
    }
    // The socket's read notification is off until it is read again, so the
    // rest is read by a call of our own.
    if (guard && guard->hasPendingDatagrams() && again)
        QTimer::singleShot(0, context, again);
    return handled;
}
