// The peer side of the meters' login benchmark, in the peer namespace: the
// fake node that serves the benchmark's projects (on $KOVA_PEER_ADDR port
// 41234, steered by the client as in the end-to-end tests), and a level
// device on port 6200 of the same address that answers every query with
// "{GetAoData;N}" (N counting 0 to 99) to the meters' group 224.169.1.71
// port 60008, as the client's level meters expect. It creates
// $KOVA_PEER_READY once both listen.
#include "FakeNode.h"
#include "MulticastSocket.h"
#include "NetnsGuard.h"
#include "PeerReady.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstdio>

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    const QString ip = QString::fromLocal8Bit(qgetenv("KOVA_PEER_ADDR"));
    FakeNode node({{QStringLiteral("id"), QStringLiteral("7")},
                   {QStringLiteral("name"), QStringLiteral("bench-node")},
                   {QStringLiteral("state"), QStringLiteral("1")},
                   {QStringLiteral("md5"), QStringLiteral("auto")},
                   {QStringLiteral("answer"), QStringLiteral("1")},
                   {QStringLiteral("pace"), QStringLiteral("200")}});
    if (!node.start(ip)) {
        std::fprintf(stderr, "meter bench peer: no node on %s\n", qPrintable(ip));
        return 1;
    }
    QUdpSocket device;
    if (!device.bind(QHostAddress(ip), 6200)) {
        std::fprintf(stderr, "meter bench peer: no level device on %s:6200\n", qPrintable(ip));
        return 1;
    }
    MulticastSocket::setMulticastInterface(&device, ip);
    const QHostAddress group(QStringLiteral("224.169.1.71"));
    int level = 0;
    QByteArray query(2048, '\0');
    QObject::connect(&device, &QUdpSocket::readyRead, [&] {
        while (device.hasPendingDatagrams()) {
            if (device.readDatagram(query.data(), query.size()) < 0)
                break;
            level = (level + 1) % 100;
            device.writeDatagram("{GetAoData;" + QByteArray::number(level) + '}', group, 60008);
        }
    });
    if (!PeerReady::announce())
        return 1;
    return app.exec();
}
