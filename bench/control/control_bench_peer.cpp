// The peer side of the control benchmark, in the peer namespace: the fake
// node that serves the benchmark's project (on $KOVA_PEER_ADDR port 41234,
// steered by the client as in the end-to-end tests), and a device on port
// 6100 of the same address that reports the arrival of every datagram,
// stamped with the machine's monotonic clock, to the client's report port.
// The stamp is the kernel's receive time of the datagram (the real-time
// clock), so how soon this program is scheduled does not count. A TCP
// device on port 6101 of the same address reports each read of its
// connections the same way, stamped when this program reads it. It creates
// $KOVA_PEER_READY once all three listen.
#include "FakeNode.h"
#include "NetnsGuard.h"
#include "PeerReady.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <time.h>

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    const QString ip = QString::fromLocal8Bit(qgetenv("KOVA_PEER_ADDR"));
    const QHostAddress client(QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    const quint16 reportPort = 41310;

    FakeNode node({{QStringLiteral("id"), QStringLiteral("7")},
                   {QStringLiteral("name"), QStringLiteral("bench-node")},
                   {QStringLiteral("state"), QStringLiteral("1")},
                   {QStringLiteral("md5"), QStringLiteral("auto")},
                   {QStringLiteral("answer"), QStringLiteral("1")},
                   {QStringLiteral("pace"), QStringLiteral("200")}});
    if (!node.start(ip)) {
        std::fprintf(stderr, "control bench peer: no node on %s\n", qPrintable(ip));
        return 1;
    }
    // A plain socket: the stamps come with recvmsg, which a QUdpSocket
    // would not notice as a read.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(6100);
    const int on = 1;
    if (fd < 0 || inet_pton(AF_INET, ip.toLatin1().constData(), &at.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
        std::fprintf(stderr, "control bench peer: no stamping device on %s:6100\n", qPrintable(ip));
        return 1;
    }
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QUdpSocket report;
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        for (;;) {
            char data[2048];
            char control[256];
            iovec io{data, sizeof data};
            msghdr msg{};
            msg.msg_iov = &io;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT);
            if (n < 0)
                break;
            qint64 ns = 0;
            for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec ts;
                    memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    ns = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
                }
            }
            const QByteArray line = QByteArray::number(ns) + ' ' + QByteArray(data, int(n)).toHex();
            report.writeDatagram(line, client, reportPort);
        }
    });
    QTcpServer tcpDevice;
    QObject::connect(&tcpDevice, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *peer = tcpDevice.nextPendingConnection()) {
            QObject::connect(peer, &QTcpSocket::readyRead, [&, peer] {
                timespec ts;
                clock_gettime(CLOCK_REALTIME, &ts);
                const qint64 ns = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
                const QByteArray line = QByteArray::number(ns) + ' ' + peer->readAll().toHex();
                report.writeDatagram(line, client, reportPort);
            });
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    if (!tcpDevice.listen(QHostAddress(ip), 6101)) {
        std::fprintf(stderr, "control bench peer: no TCP device on %s:6101\n", qPrintable(ip));
        return 1;
    }
    if (!PeerReady::announce())
        return 1;
    return app.exec();
}
