// The login binds the sockets it sends on by itself: the four sockets the
// wire knows are bound to the local address before the discovery request
// goes out, with no step of the owner's to remember. Runs in a private
// network namespace (lo only).
#include "LoginFlow.h"
#include "NetnsGuard.h"
#include "NodeWire.h"
#include "ProjectModel.h"
#include "UDPThread.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

class TstLoginBind : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startBindsTheWiresSockets();
};

void TstLoginBind::initTestCase()
{
    NetnsGuard::require();
}

void TstLoginBind::startBindsTheWiresSockets()
{
    NodeContext context;
    NodeWire wire;
    wire.setContext(&context);
    QUdpSocket send, scan, host, event;
    wire.setSocket(UdpChannel::Send, &send);
    wire.setSocket(UdpChannel::Scan, &scan);
    wire.setSocket(UdpChannel::HostSend, &host);
    wire.setSocket(UdpChannel::Event, &event);
    ProjectModel model;
    UDPThread transfer; // never started
    LoginFlow flow(&context, &wire, &model, &transfer, LoginFlow::Timeouts{60000, 60000});

    QVERIFY(flow.start(QStringLiteral("op"), QStringLiteral("pw"), QStringLiteral("127.0.0.1"), QString()));

    for (QUdpSocket *socket : {&send, &scan, &host, &event})
        QCOMPARE(socket->state(), QAbstractSocket::BoundState);
    QCOMPARE(send.localPort(), quint16(41234));
    QCOMPARE(event.localPort(), quint16(41237));
    QVERIFY(scan.localPort() != 0);
    // The file-host socket takes the local address itself.
    QCOMPARE(host.localAddress(), QHostAddress(QHostAddress::LocalHost));
    // Our own answers to the event group do not come back to us.
    QCOMPARE(event.socketOption(QAbstractSocket::MulticastLoopbackOption).toInt(), 0);
    QVERIFY(flow.isPending());
}

QTEST_GUILESS_MAIN(TstLoginBind)
#include "tst_loginbind.moc"
