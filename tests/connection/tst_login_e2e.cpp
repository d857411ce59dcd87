// Login, discovery and download against the fake node of the peer namespace
// (client 192.0.2.1, node 192.0.2.2).
#include "FakeNodeControl.h"
#include "ImServerApi.h"
#include "MulticastSocket.h"
#include "NetnsGuard.h"
#include "NodeSockets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <functional>
#include <memory>

using SocketBinder = std::function<bool(QUdpSocket *, const QString &)>;
Q_DECLARE_METATYPE(SocketBinder)

class TstLoginE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void groupDatagramsReachTheSockets_data();
    void groupDatagramsReachTheSockets();
    void othersUploadsStayOutOfTheDownloadPort();
    void discoveryRequestsThePack();
    void stalledTransferFailsAfterTwoSeconds();
    void noAnswerFailsAfterFiveSeconds();
    void strayChunksAfterAFailedLoginAreIgnored();

private:
    std::unique_ptr<ImServerApi> makeApi();
    FakeNodeControl fake;
    QString client;
};

void TstLoginE2e::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(fake.open());
    client = QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"));
    // No settings of an earlier run (a lock-out) in this test's data folder.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/data/control.ini"));
}

void TstLoginE2e::init()
{
    QVERIFY(fake.reset());
}

std::unique_ptr<ImServerApi> TstLoginE2e::makeApi()
{
    return std::make_unique<ImServerApi>();
}

void TstLoginE2e::groupDatagramsReachTheSockets_data()
{
    QTest::addColumn<SocketBinder>("bind");
    QTest::addColumn<QString>("group");
    QTest::newRow("command socket, command group") << SocketBinder([](QUdpSocket *s, const QString &ip) {
        return NodeSockets::bindSendSocket(s, ip).joined;
    }) << "224.168.1.1";
    QTest::newRow("scan socket, command group") << SocketBinder([](QUdpSocket *s, const QString &ip) {
        return NodeSockets::bindScanSocket(s, ip).joined;
    }) << "224.168.1.1";
    QTest::newRow("event socket, event group") << SocketBinder([](QUdpSocket *s, const QString &ip) {
        return NodeSockets::bindEventSocket(s, ip).joined;
    }) << "224.169.1.1";
}

void TstLoginE2e::groupDatagramsReachTheSockets()
{
    // A peer's datagram to a group reaches the socket bound as the login
    // binds it, and so its slot.
    QFETCH(SocketBinder, bind);
    QFETCH(QString, group);
    QUdpSocket socket;
    QVERIFY(bind(&socket, client));
    QSignalSpy ready(&socket, &QUdpSocket::readyRead);
    const QByteArray text = "{SetStatus;B_5_1}";
    QCOMPARE(fake.ask("{FakeGroup;" + group.toLatin1() + ";" + QByteArray::number(socket.localPort()) + ";" +
                      text + "}"),
             QByteArray("{FakeGroup;ok}"));
    QTRY_VERIFY(ready.count() >= 1);
    const QNetworkDatagram d = socket.receiveDatagram();
    QCOMPARE(d.data(), text);
    QCOMPARE(d.senderAddress(), fake.peer());
}

void TstLoginE2e::othersUploadsStayOutOfTheDownloadPort()
{
    // The command socket has joined the command group; the download port is
    // bound to the wildcard address. A client's upload to the group on that
    // port must not reach the download socket.
    QUdpSocket command;
    QVERIFY(NodeSockets::bindSendSocket(&command, client).joined);
    QUdpSocket download;
    QVERIFY(MulticastSocket::bindWildcard(&download, 5000));
    fake.ask("{FakeGroup;224.168.1.1;5000;upload}");
    fake.ask("{FakeGroup;" + client.toLatin1() + ";5000;direct}");
    QTRY_VERIFY(download.hasPendingDatagrams());
    QCOMPARE(download.receiveDatagram().data(), QByteArray("direct"));
    QTest::qWait(100);
    QVERIFY(!download.hasPendingDatagrams());
}

void TstLoginE2e::discoveryRequestsThePack()
{
    QVERIFY(fake.set("packsize=30000"));
    auto api = makeApi();
    QSignalSpy progress(api.get(), &ImServerApi::callDownProgress);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    // 30000 bytes are four chunks of 7000 and one of 2000.
    QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 5, 4000);
    QTRY_COMPARE(progress.last().at(0).toFloat(), 1.0f);
    const QList<QByteArray> journal = fake.journal();
    QVERIFY2(journal.contains("{GetNodes}"), journal.join(' ').constData());
    QVERIFY2(journal.contains("{DownloadFile;7;pic.dat;" + client.toLatin1() + ",5000,7000,1000}"),
             journal.join(' ').constData());
}

void TstLoginE2e::stalledTransferFailsAfterTwoSeconds()
{
    QVERIFY(fake.set("packsize=70000;stall=3"));
    auto api = makeApi();
    QSignalSpy progress(api.get(), &ImServerApi::callDownProgress);
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QElapsedTimer sinceLastChunk;
    connect(api.get(), &ImServerApi::callDownProgress, this, [&sinceLastChunk] { sinceLastChunk.start(); });
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
    QCOMPARE(login.at(0).at(0).toBool(), false);
    QCOMPARE(progress.count(), 3);
    QCOMPARE(progress.last().at(0).toFloat(), 0.3f);
    const qint64 waited = sinceLastChunk.elapsed();
    QVERIFY2(waited >= 1900 && waited < 3000, qPrintable(QString::number(waited)));
}

void TstLoginE2e::noAnswerFailsAfterFiveSeconds()
{
    QVERIFY(fake.set("answer=0"));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 8000);
    QCOMPARE(login.at(0).at(0).toBool(), false);
    QVERIFY2(clock.elapsed() >= 4900 && clock.elapsed() < 6500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(fake.journal().contains("{GetNodes}"));
}

void TstLoginE2e::strayChunksAfterAFailedLoginAreIgnored()
{
    // A stalled login times out; the rest of the file that the node sends
    // afterwards must neither move the progress nor arm another time-out.
    QVERIFY(fake.set("packsize=20000;stall=1"));
    auto api = makeApi();
    QSignalSpy progress(api.get(), &ImServerApi::callDownProgress);
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(fake.ask("{FakeChunks;pic.dat;" + client.toLatin1() + "}"), QByteArray("{FakeChunks;ok}"));
    QTest::qWait(2600);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(login.count(), 1);
}

QTEST_GUILESS_MAIN(TstLoginE2e)
#include "tst_login_e2e.moc"
