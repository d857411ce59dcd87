/*
 * read() is readWeighed() with every datagram costing 0 and a work budget of 1, so only the
 * datagram count bounds it.
 */
#include "DatagramBudget.h"

#include <QPointer>
#include <QUdpSocket>

int DatagramBudget::read(QUdpSocket *socket, qint64 maxSize,
                         const std::function<void(const QNetworkDatagram &)> &handle, int budget)
{
    return readWeighed(
        socket, maxSize,
        [&handle](const QNetworkDatagram &d) {
            handle(d);
            return qint64(0);
        },
        budget, 1);
}

int DatagramBudget::readWeighed(QUdpSocket *socket, qint64 maxSize,
                                const std::function<qint64(const QNetworkDatagram &)> &handle, int budget,
                                qint64 workBudget)
{
    int handled = 0;
    qint64 work = 0;
    // The QPointer turns null if handle deletes the socket, and the state check stops reading once
    // handle aborts it.
    QPointer<QUdpSocket> guard(socket);
    while (handled < budget && work < workBudget && guard && guard->state() == QAbstractSocket::BoundState &&
           guard->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = guard->receiveDatagram(maxSize);
        ++handled;
        // Negative costs count as 0, so work never shrinks.
        work += qMax<qint64>(0, handle(datagram));
    }
    return handled;
}
