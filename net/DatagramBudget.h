#pragma once

#include <QNetworkDatagram>

#include <functional>

class QUdpSocket;

// Bounds the work of one wake-up of a receiving slot: at most `perWake`
// datagrams are read and handled. When more are waiting, the socket's read
// notifier (level-triggered, re-armed by every read) calls the slot again at
// the next pass of the event loop, so a flood on one socket leaves the thread
// free to paint, run its timers and serve the other sockets between rounds.
//
// No call of its own is queued for the rest: a call that found the socket
// already drained would leave the socket's "data pending" mark set, and the
// socket would then switch its notifier off for good at the next datagram.
namespace DatagramBudget
{
constexpr int perWake = 64;

// Reads up to `budget` datagrams of at most `maxSize` bytes each (-1: each
// whole) from `socket` into `handle`. Returns how many were handled. The
// socket may be deleted or aborted by `handle`: reading stops there.
int read(QUdpSocket *socket, qint64 maxSize, const std::function<void(const QNetworkDatagram &)> &handle,
         int budget = perWake);

// The same, with the work bounded as well: `handle` returns what a datagram
// cost (the bytes it parsed; one dropped unread costs nothing), and reading
// stops once the wake-up's datagrams have cost `workBudget` together.
int readWeighed(QUdpSocket *socket, qint64 maxSize,
                const std::function<qint64(const QNetworkDatagram &)> &handle, int budget, qint64 workBudget);

} // namespace DatagramBudget
