/*
 * Helpers for the benchmark senders: a command-line lookup, binding the UDP control socket and
 * signalling readiness with a file, and a blocking loop that answers control datagrams.
 */
#include "BenchControl.h"

#include <QFile>
#include <QUdpSocket>

namespace BenchControl
{

QString argValue(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    // A key given last, with no value after it, gives the fallback.
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

bool open(QUdpSocket &control, const QHostAddress &address, quint16 port, const QString &readyFile)
{
    if (!control.bind(address, port))
        return false;
    if (!readyFile.isEmpty()) {
        QFile f(readyFile);
        // Opened write-only, the file is created empty and is closed when f goes out of scope.
        f.open(QIODevice::WriteOnly);
    }
    return true;
}

int serve(QUdpSocket &control, const std::function<QByteArray(const QList<QByteArray> &words)> &handle)
{
    for (;;) {
        if (!control.waitForReadyRead(-1))
            continue;
        while (control.hasPendingDatagrams()) {
            QByteArray datagram(int(control.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 fromPort = 0;
            control.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
            const QList<QByteArray> words = datagram.split(' ');
            // Only an exact first word matches, so "quit\n" is handed to handle instead.
            if (words.value(0) == "quit")
                return 0;
            const QByteArray reply = handle(words);
            if (!reply.isEmpty())
                control.writeDatagram(reply, from, fromPort);
        }
    }
}

} // namespace BenchControl
