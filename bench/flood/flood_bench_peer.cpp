// The node's side of the flood benchmark, in the peer namespace: the fake
// node (login, download of the wall project, window store that announces
// every change to the command group and answers "{GetWindows;P}") and a
// flooder that changes the wall panel's windows at a steady rate, so that
// every announcement the client receives is a true one. With --multi the
// project holds the multi-signals of WallE2eProject. Steered over UDP:
//   "flood <per second> <seconds>"  ->  "done <commands sent> <elapsed ms>"
//   "quit"
#include "BenchControl.h"
#include "FakeNode.h"
#include "NetnsGuard.h"
#include "WallE2eNode.h"
#include "WallE2eProject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <memory>

using BenchControl::argValue;

namespace
{

// The k-th window list of the wall panel: one to four windows of the two
// encoders, moved a little from one list to the next.
QByteArray windowCommand(int k)
{
    QStringList parts{QStringLiteral("SetWindows"), WallE2eProject::panelId()};
    const int n = 1 + k % 4;
    for (int i = 0; i < n; ++i) {
        const int signal = 1 + (k + i) % 2;
        const int x = (i % 2) * 1920 + (k % 8) * 100;
        const int y = (i / 2) * 1080 + (k % 5) * 50;
        parts << QStringLiteral("192.0.2.2-%1,rtsp://192.0.2.2/main%2,%3,%4,960,540")
                     .arg(signal)
                     .arg(signal == 1 ? QString() : QString::number(signal))
                     .arg(x)
                     .arg(y);
    }
    return QStringLiteral("{%1}").arg(parts.join(QLatin1Char(';'))).toLatin1();
}

} // namespace

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString ip = argValue(args, QStringLiteral("--source"), QStringLiteral("192.0.2.2"));
    const quint16 controlPort =
        quint16(argValue(args, QStringLiteral("--control-port"), QStringLiteral("7200")).toInt());
    const QString ready = argValue(args, QStringLiteral("--ready"), QString());

    QTemporaryDir dir;
    const std::unique_ptr<FakeNode> node =
        WallE2eNode::start(dir, ip, "flood peer", args.contains(QStringLiteral("--multi")));
    if (!node)
        return 1;

    // The flooder writes to the node's own command port: the node stores
    // each list and announces it.
    QUdpSocket flooder;
    if (!flooder.bind(QHostAddress(ip), 0)) {
        std::fprintf(stderr, "flood peer: cannot bind the flooder\n");
        return 1;
    }
    const QHostAddress nodeAddress(ip);

    QUdpSocket control;
    if (!control.bind(QHostAddress(ip), controlPort)) {
        std::fprintf(stderr, "flood peer: cannot bind the control port\n");
        return 1;
    }

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    int rate = 0;
    int total = 0;
    int sent = 0;
    QHostAddress asker;
    quint16 askerPort = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // As many as are due by now: the rate holds on average whatever the
        // timer's precision.
        const qint64 due = qMin<qint64>(total, clock.nsecsElapsed() * rate / 1000000000LL);
        while (sent < due) {
            if (flooder.writeDatagram(windowCommand(sent), nodeAddress, 41234) < 0)
                break; // the send buffer is full: the rest goes at the next tick
            ++sent;
        }
        if (sent >= total) {
            tick.stop();
            const QByteArray reply =
                "done " + QByteArray::number(sent) + ' ' + QByteArray::number(clock.elapsed());
            control.writeDatagram(reply, asker, askerPort);
        }
    });
    QObject::connect(&control, &QUdpSocket::readyRead, [&] {
        while (control.hasPendingDatagrams()) {
            const QNetworkDatagram d = control.receiveDatagram(256);
            const QList<QByteArray> words = d.data().trimmed().split(' ');
            if (words.value(0) == "quit") {
                app.quit();
            } else if (words.value(0) == "flood" && words.size() >= 3 && !tick.isActive()) {
                rate = qBound(1, words.at(1).toInt(), 100000);
                total = rate * qBound(1, words.at(2).toInt(), 600);
                sent = 0;
                asker = d.senderAddress();
                askerPort = quint16(d.senderPort());
                clock.start();
                tick.start(1);
            }
        }
    });

    if (!ready.isEmpty()) {
        QFile flag(ready);
        if (!flag.open(QIODevice::WriteOnly))
            return 1;
    }
    return app.exec();
}
