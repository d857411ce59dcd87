// The node's side of the download benchmark, in the peer namespace: serves
// picture packs in the file-chunk form to the client's port 5000, paced as
// a node sends them, on a small control exchange over UDP:
//   "send <size> <first>"          -> every chunk of the pack (with <first>
//                                     1, one in a hundred is left out), then
//                                     "sent <chunks>"
//   "resend <size> <i,j,...>"      -> those chunks, then "sent <chunks>"
//   "quit"
#include "DownloadPack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <QUdpSocket>

namespace
{
QString argValue(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QHostAddress source(argValue(args, QStringLiteral("--source"), QStringLiteral("192.0.2.2")));
    const QHostAddress client(argValue(args, QStringLiteral("--client"), QStringLiteral("192.0.2.1")));
    const QString ready = argValue(args, QStringLiteral("--ready"), QString());
    // Chunks per millisecond: 4 x 7000 bytes, about 28 MB/s.
    const int perMs = argValue(args, QStringLiteral("--chunks-per-ms"), QStringLiteral("4")).toInt();

    QUdpSocket control;
    if (!control.bind(source, 7200))
        return 1;
    QUdpSocket data;
    data.bind(source, 5000);
    if (!ready.isEmpty()) {
        QFile f(ready);
        f.open(QIODevice::WriteOnly);
    }
    QHash<int, QByteArray> packs;
    auto sendChunks = [&](const QByteArray &pack, const QList<int> &indexes) {
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        for (int index : indexes) {
            const QByteArray c = DownloadPack::chunk(pack, index);
            while (data.writeDatagram(c, client, 5000) < 0)
                QThread::usleep(50);
            ++sent;
            const qint64 due = qint64(sent / qMax(1, perMs)) * 1000000;
            const qint64 wait = due - clock.nsecsElapsed();
            if (wait > 0)
                QThread::usleep(quint64(wait / 1000));
        }
        return sent;
    };

    for (;;) {
        if (!control.waitForReadyRead(-1))
            continue;
        while (control.hasPendingDatagrams()) {
            QByteArray d(int(control.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 port = 0;
            control.readDatagram(d.data(), d.size(), &from, &port);
            const QList<QByteArray> words = d.split(' ');
            if (words.value(0) == "quit")
                return 0;
            const int size = words.value(1).toInt();
            if (size <= 0)
                continue;
            if (!packs.contains(size))
                packs.insert(size, DownloadPack::bytes(size));
            const QByteArray &pack = packs[size];
            QList<int> indexes;
            if (words.value(0) == "send") {
                const bool first = words.value(2) == "1";
                for (int i = 0; i < DownloadPack::chunkCount(size); ++i) {
                    if (!first || !DownloadPack::droppedInFirstPass(i))
                        indexes << i;
                }
            } else if (words.value(0) == "resend") {
                for (const QByteArray &w : words.value(2).split(','))
                    if (!w.isEmpty())
                        indexes << w.toInt();
            } else {
                continue;
            }
            const int sent = sendChunks(pack, indexes);
            control.writeDatagram("sent " + QByteArray::number(sent), from, port);
        }
    }
}
