#include "FakeFileHost.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"
#include "ScopedLogCapture.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

// The file hosts through the core object on real sockets in a private
// network namespace: the discovery at login, the tree request, the tree as
// QML reads it, a tree from an unknown address, the control command, and the
// hosts kept when the project loads.
class TstFileHostCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void discoveryAtLogin();
    void treeReachesQml();
    void treeFromUnknownAddressIgnored();
    void treeNotAskedForIgnored();
    void controlCommand();
    void burstReadInRounds();
    void hostsKeptWhenTheProjectLoads();

private:
    QVariant qml(const QString &expression);

    ImServerApi *api = nullptr;
    FakeFileHost *host = nullptr;
    QQmlEngine *engine = nullptr;
    QSignalSpy *login = nullptr;
    const QString signalId = QStringLiteral("127.0.0.5-1");
};

namespace
{

QJsonObject node(const QString &id, const QString &pid, const QString &name, int type)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("pid"), pid},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("area"), QString()}};
}
} // namespace

void TstFileHostCore::initTestCase()
{
    NetnsGuard::require();
    // The offline account: no node answers, so the sample project loads
    // when the login timer runs out.
    const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    QDir().mkpath(data);
    QFile::remove(data + QStringLiteral("/control.ini"));
    const QString key = QStringLiteral("k0123456789abcdef0123456789abcde");
    {
        QSettings ini(data + QStringLiteral("/control.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Local/localIp"), QStringLiteral("192.0.2.1"));
        ini.setValue(QStringLiteral("Local/offlineUser"), QStringLiteral("guest"));
        ini.setValue(QStringLiteral("Local/cipherKey"), key);
        ini.setValue(QStringLiteral("Local/offlinePassword"),
                     SettingsFile::encipherPassword(QStringLiteral("guestpw"), key));
    }

    host = new FakeFileHost(QStringLiteral("127.0.0.7"), QStringLiteral("h1"), QStringLiteral("127.0.0.5"));
    host->tree = QJsonArray{node(QStringLiteral("21"), QStringLiteral("12"), QStringLiteral("Intro.mp4"), 2),
                            node(QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("Films"), 0),
                            node(QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("Logo.png"), 1)};
    QVERIFY(host->open());
    api = new ImServerApi();
    login = new QSignalSpy(api, &ImServerApi::callQmlLogin);
    engine = new QQmlEngine();
    engine->rootContext()->setContextProperty(QStringLiteral("ImApi"), api);
}

void TstFileHostCore::cleanupTestCase()
{
    delete engine;
    delete login;
    delete api;
    delete host;
}

QVariant TstFileHostCore::qml(const QString &expression)
{
    QQmlExpression e(engine->rootContext(), nullptr, expression);
    const QVariant value = e.evaluate();
    if (e.hasError())
        qWarning() << e.error().toString();
    return value;
}

void TstFileHostCore::discoveryAtLogin()
{
    QSignalSpy requests(host, &FakeFileHost::request);
    QVERIFY(api->ServerLogin(QStringLiteral("guest"), QStringLiteral("guestpw"), QStringLiteral("192.0.2.1"),
                             QString()));
    QVERIFY(requests.wait(3000));
    QCOMPARE(host->requests().value(0), QByteArray("{\"request\":\"GetDev\"}"));
    QTRY_COMPARE(api->serverQueryHostIpFromVenc(signalId), QStringLiteral("127.0.0.7"));
    QCOMPARE(api->serverQueryHostIpFromVenc(QStringLiteral("127.0.0.50-1")), QString());
    // Known, but no tree yet: the top listing holds the root entry alone.
    QCOMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("0")).size(), 1);
}

void TstFileHostCore::treeReachesQml()
{
    QSignalSpy requests(host, &FakeFileHost::request);
    // Another encoder has no host: nothing is asked.
    api->serverGetHostFileInfo(QStringLiteral("127.0.0.50-1"));
    api->serverGetHostFileInfo(signalId);
    QVERIFY(requests.wait(3000));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toByteArray(), QByteArray("{\"request\":\"GetDevStructureTree\"}"));
    QTRY_COMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("0")).size(), 3);

    const QString names =
        QStringLiteral("ImApi.serverQueryHostFileInfo('%1', '%2')"
                       ".map(function (e) { return e.name + '/' + e.id + '/' + e.type; }).join(',')");
    QCOMPARE(qml(names.arg(signalId, QStringLiteral("0"))).toString(),
             QStringLiteral("/:/0/0,Films/12/0,Logo.png/5/1"));
    QCOMPARE(qml(names.arg(signalId, QStringLiteral("12"))).toString(),
             QStringLiteral("Films:/12/0,Intro.mp4/21/2"));
    QCOMPARE(qml(QStringLiteral("ImApi.serverQueryHostIpFromVenc('%1')").arg(signalId)).toString(),
             QStringLiteral("127.0.0.7"));
}

void TstFileHostCore::treeFromUnknownAddressIgnored()
{
    QUdpSocket rogue;
    QVERIFY(rogue.bind(QHostAddress(QStringLiteral("127.0.0.9")), 0));
    const QByteArray fake = QByteArrayLiteral("{\"response\":\"GetDevStructureTree\",\"code\":0,\"data\":[{"
                                              "\"id\":\"66\",\"pid\":\"0\",\"name\":\"Rogue\",\"type\":5}]}");
    rogue.writeDatagram(fake, host->clientAddress, host->clientPort);
    // Then the host itself sends a new tree: once it is in, the rogue
    // answer before it has been read and dropped.
    host->tree.append(node(QStringLiteral("22"), QStringLiteral("12"), QStringLiteral("Main.mp4"), 2));
    QSignalSpy requests(host, &FakeFileHost::request);
    api->serverGetHostFileInfo(signalId);
    QVERIFY(requests.wait(3000));
    QTRY_COMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("12")).size(), 3);
    const QJsonArray top = api->serverQueryHostFileInfo(signalId, QStringLiteral("0"));
    QCOMPARE(top.size(), 3);
    for (const QJsonValue &v : top)
        QVERIFY(v.toObject().value(QStringLiteral("name")).toString() != QLatin1String("Rogue"));
    QCOMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("66")).size(), 0);
}

void TstFileHostCore::treeNotAskedForIgnored()
{
    // The host itself sends a tree nobody asked for: once its datagram has
    // been read and dropped (said without its text), the tree is still the
    // one asked for.
    {
        ScopedLogCapture log;
        host->sendToClient(
            QByteArrayLiteral("{\"response\":\"GetDevStructureTree\",\"code\":0,\"data\":[{"
                              "\"id\":\"67\",\"pid\":\"0\",\"name\":\"Unasked\",\"type\":5}]}"));
        QTRY_VERIFY(!log.lines().filter(QStringLiteral("not asked")).isEmpty());
        QVERIFY(log.lines().filter(QStringLiteral("Unasked")).isEmpty());
    }
    QCOMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("0")).size(), 3);
    QCOMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("12")).size(), 3);
    QCOMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("67")).size(), 0);
}

void TstFileHostCore::controlCommand()
{
    QSignalSpy requests(host, &FakeFileHost::request);
    // The file pane's placeholder entry (id "0"), which no host listed,
    // sends nothing; the video after it does.
    api->serverControlHostFile(0, QStringLiteral("0"), QStringLiteral("play"), QStringLiteral("127.0.0.7"));
    api->serverControlHostFile(2, QStringLiteral("21"), QStringLiteral("play"), QStringLiteral("127.0.0.7"));
    QVERIFY(requests.wait(3000));
    QCOMPARE(
        requests.at(0).at(0).toByteArray(),
        QByteArray("{\"data\":{\"act\":\"play\",\"id\":\"21\",\"type\":2},\"request\":\"ControlNode\"}"));
}

// A burst on the host socket is handled a few datagrams per wake-up, so the
// GUI thread gets back to its event loop in between: at most 8 datagrams
// (half a megabyte of the largest answers) in one go.
void TstFileHostCore::burstReadInRounds()
{
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(QStringLiteral("127.0.0.9")), 0));
    const int burst = 40;
    for (int i = 0; i < burst; ++i)
        sender.writeDatagram(QByteArrayLiteral("{\"response\":\"Other\",\"code\":0}"),
                             receiver.localAddress(), receiver.localPort());
    struct NoProject : FileHostEncoders {
        bool isProjectEncoder(const QString &) const override { return false; }
    } noProject;
    FileHosts hosts(noProject);
    int handled = 0;
    while (handled < burst) {
        QTRY_VERIFY(receiver.hasPendingDatagrams());
        const int round = hosts.readPending(&receiver);
        QVERIFY2(round >= 1 && round <= 8, qPrintable(QString::number(round)));
        handled += round;
    }
    QCOMPARE(handled, burst);
}

void TstFileHostCore::hostsKeptWhenTheProjectLoads()
{
    // The hosts answered the discovery before the project loaded; the load
    // must not forget them, or the dialog never finds a host again.
    QTRY_COMPARE_WITH_TIMEOUT(login->count(), 1, 8000);
    QCOMPARE(login->at(0).at(0).toBool(), true);
    QCOMPARE(api->serverQueryHostIpFromVenc(signalId), QStringLiteral("127.0.0.7"));
    QCOMPARE(api->serverQueryHostFileInfo(signalId, QStringLiteral("12")).size(), 3);
}

QTEST_GUILESS_MAIN(TstFileHostCore)
#include "tst_filehost_core.moc"
