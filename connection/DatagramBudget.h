#pragma once

#include <QNetworkDatagram>
#include <QObject>

#include <functional>

class QUdpSocket;

// Bounds the work of one wake-up of a receiving slot: at most `perWake`
// datagrams are read and handled; when more are waiting, the slot is called
// again from the event loop, so a flood on one socket leaves the thread free
// to paint and to serve the other sockets between rounds.
namespace DatagramBudget
{
constexpr int perWake = 64;

// Reads up to `perWake` datagrams of at most `maxSize` bytes each from
// `socket` into `handle`; when datagrams remain, queues `again` on
// `context`'s thread. Returns how many were handled.
int read(QUdpSocket *socket, qint64 maxSize, const std::function<void(const QNetworkDatagram &)> &handle,
         QObject *context, const std::function<void()> &again, int budget = perWake);
} // namespace DatagramBudget
