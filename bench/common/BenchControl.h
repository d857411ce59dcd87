#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QUdpSocket;

// What the benchmarks' senders in the peer namespace share: their command
// line and the small control exchange over UDP with the benchmark client.
namespace BenchControl
{
// The value after `key` on the command line, or `fallback`.
QString argValue(const QStringList &args, const QString &key, const QString &fallback);

// Binds the control socket and then creates `readyFile` (when given), which
// tells the namespace runner that the sender listens. False when the bind
// fails.
bool open(QUdpSocket &control, const QHostAddress &address, quint16 port, const QString &readyFile);

// Serves requests until "quit": each other request, split at spaces, goes
// to `handle`, and what it returns, unless empty, is sent back to the
// request's sender. Returns the exit status for main.
int serve(QUdpSocket &control, const std::function<QByteArray(const QList<QByteArray> &words)> &handle);
} // namespace BenchControl
