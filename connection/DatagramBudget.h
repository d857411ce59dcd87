#pragma once

#include <QNetworkDatagram>

#include <functional>

class QUdpSocket;

// Bounds the work of one wake-up of a receiving slot: at most `perWake`
// datagrams are read and handled; the rest wait for the next wake-up, so a
// flood on one socket leaves the thread free to paint and to serve the other
// sockets between rounds.
//
// Only the socket's readyRead may call it. Reading a datagram turns the
// socket's read notification back on, and the notification is level
// triggered, so datagrams left over bring the next readyRead from the event
// loop by themselves. A read of our own from outside readyRead (a queued
// call) could empty the queue while a notification of the same round is
// still due: that readyRead then finds nothing to read, the socket keeps its
// "notified, not read" mark, turns its notification off at the next
// datagram and never reads again.
namespace DatagramBudget
{
constexpr int perWake = 64;

// Reads up to `budget` datagrams of at most `maxSize` bytes each (-1: the
// whole datagram) from `socket` into `handle`. Returns how many were
// handled.
int read(QUdpSocket *socket, qint64 maxSize, const std::function<void(const QNetworkDatagram &)> &handle,
         int budget = perWake);
} // namespace DatagramBudget
