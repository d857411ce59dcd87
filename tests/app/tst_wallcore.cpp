#include "DatagramRecorder.h"
#include "DiscoveryScan.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace
{
// The client's data directory, one for the whole run.
QString dataDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

// Sends one datagram; a send that fails shows here, not as a time-out later.
bool sendTo(QUdpSocket &from, const QByteArray &data, const char *address, quint16 port)
{
    return from.writeDatagram(data, QHostAddress(QString::fromLatin1(address)), port) == data.size();
}
} // namespace

// The core object's receiving slots on real sockets inside a private network
// namespace (client address 192.0.2.1 on "lo"), and its wall invokables over
// the recording seam.
class TstWallCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void replyReachesQml();
    void ownReplySkippedNextOneRead();
    void alarmsAndTheirAnswers();
    void ownEventIgnored();
    void refusedSceneName();

private:
    static QUdpSocket *peer(const char *address);

    ImServerApi *api = nullptr;
    DatagramRecorder recorder;
};

void TstWallCore::initTestCase()
{
    NetnsGuard::require();
    // The wall node of panel 1 at 127.0.0.2 answers the discovery: the
    // window lists of panel 1 are taken from there.
    DiscoveryScan discovery;
    QVERIFY(discovery.open());
    QScopedPointer<QUdpSocket> node(peer("127.0.0.2"));
    api = new ImServerApi(nullptr, dataDir());
    QVERIFY(
        api->ServerLogin(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("192.0.2.1"), QString()));
    QTRY_VERIFY_WITH_TIMEOUT(discovery.taken(), 5000);
    const QNetworkDatagram &scan = discovery.scan();
    // From here on everything the client sends is recorded instead.
    api->setDatagramSink(&recorder);
    QVERIFY(sendTo(*node, "{wall;1;1,0123456789abcdef}", qPrintable(scan.senderAddress().toString()),
                   quint16(scan.senderPort())));
    QTRY_COMPARE(api->getPanelIDFromIP(QStringLiteral("127.0.0.2")), QStringLiteral("1"));
}

void TstWallCore::cleanupTestCase()
{
    api->setDatagramSink(nullptr);
    delete api;
}

QUdpSocket *TstWallCore::peer(const char *address)
{
    auto *socket = new QUdpSocket();
    // Not shared: with the address reuse of the default mode the kernel may
    // hand a peer the client's own port (41234, 41237), and a peer bound to
    // 192.0.2.1 on it would take the client's unicast datagrams.
    if (!socket->bind(QHostAddress(QString::fromLatin1(address)), 0, QAbstractSocket::DontShareAddress))
        qFatal("cannot bind %s", address);
    return socket;
}

void TstWallCore::replyReachesQml()
{
    QScopedPointer<QUdpSocket> node(peer("127.0.0.2"));
    QSignalSpy clear(api, &ImServerApi::callQmlClearBlock);
    QSignalSpy add(api, &ImServerApi::callQmlAddBlock);
    QVERIFY(sendTo(*node, "{GetWindows;1;a-1,rtsp://u,0,0,960,540}", "192.0.2.1", 41234));
    QVERIFY(add.wait(3000));
    QCOMPARE(clear.size(), 1);
    QCOMPARE(clear.at(0).at(0).toString(), QStringLiteral("1"));
    QCOMPARE(add.at(0).at(1).toMap().value(QStringLiteral("w")).toString(), QStringLiteral("960"));
}

void TstWallCore::ownReplySkippedNextOneRead()
{
    QScopedPointer<QUdpSocket> self(peer("192.0.2.1"));
    QScopedPointer<QUdpSocket> node(peer("127.0.0.2"));
    QSignalSpy clear(api, &ImServerApi::callQmlClearBlock);
    QVERIFY(sendTo(*self, "{GetWindows;8}", "192.0.2.1", 41234));
    QVERIFY(sendTo(*node, "{GetWindows;1}", "192.0.2.1", 41234));
    QTRY_COMPARE_WITH_TIMEOUT(clear.size(), 1, 3000);
    QCOMPARE(clear.at(0).at(0).toString(), QStringLiteral("1"));
}

void TstWallCore::alarmsAndTheirAnswers()
{
    QScopedPointer<QUdpSocket> source(peer("127.0.0.3"));
    QScopedPointer<QUdpSocket> otherClient(peer("127.0.0.4"));
    QScopedPointer<QUdpSocket> secondSource(peer("127.0.0.5"));
    QSignalSpy audio(api, &ImServerApi::callQmlAudioEvent);
    QSignalSpy over(api, &ImServerApi::callQmlEventOver);

    QVERIFY(sendTo(*source,
                   R"({"data":{"eventID":"17","name":"Fire","next_time":5},"request":"ActiveAudio"})",
                   "224.169.1.1", 41237));
    QVERIFY(audio.wait(3000));
    QCOMPARE(audio.at(0), (QList<QVariant>{QStringLiteral("Fire"), QStringLiteral("17"), 5}));

    // Another client answers, and a second alarm comes from elsewhere.
    QVERIFY(
        sendTo(*otherClient, R"({"code":"0","msg":"ok","response":"ActiveAudio"})", "224.169.1.1", 41237));
    QVERIFY(over.wait(3000));
    QCOMPARE(over.at(0).at(0).toString(), QStringLiteral("ActiveAudio"));
    QVERIFY(sendTo(*secondSource, R"({"data":{"eventID":"18","name":"Smoke"},"request":"ActiveAudio"})",
                   "224.169.1.1", 41237));
    QTRY_COMPARE_WITH_TIMEOUT(audio.size(), 2, 3000);
    QCOMPARE(audio.at(1).at(2).toInt(), 0);

    recorder.clear();
    api->serverAudioEvent(QStringLiteral("17"), true, 5);
    api->serverAudioEvent(QStringLiteral("18"), false, 0);
    const QList<SentDatagram> sent = recorder.sent();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).channel, UdpChannel::Event);
    QCOMPARE(sent.at(0).data,
             QByteArray(R"({"code":"0","data":{"activate":true,"eventID":"17","next_time":5},)"
                        R"("msg":"ok","response":"ActiveAudio"})"));
    QCOMPARE(sent.at(0).to(), QStringLiteral("127.0.0.3:%1").arg(source->localPort()));
    QCOMPARE(sent.at(1).to(), QStringLiteral("127.0.0.5:%1").arg(secondSource->localPort()));

    // The video answer: the group first, then the sender the dialog names.
    recorder.clear();
    api->serverVideoEvent(QStringLiteral("Lectern"), 10, QStringLiteral("127.0.0.3"), 65536 + 41237);
    QCOMPARE(recorder.sent().size(), 2);
    QCOMPARE(
        recorder.sent().at(0).data,
        QByteArray(
            R"({"code":"0","data":{"next_time":10,"src_ip":"Lectern"},"msg":"ok","response":"ActiveInput"})"));
    QCOMPARE(recorder.sent().at(0).to(), QStringLiteral("224.169.1.1:41237"));
    QCOMPARE(recorder.sent().at(1).to(), QStringLiteral("127.0.0.3:41237"));
}

void TstWallCore::ownEventIgnored()
{
    QScopedPointer<QUdpSocket> self(peer("192.0.2.1"));
    QScopedPointer<QUdpSocket> other(peer("127.0.0.6"));
    QSignalSpy over(api, &ImServerApi::callQmlEventOver);
    QVERIFY(sendTo(*self, R"({"response":"ActiveInput"})", "224.169.1.1", 41237));
    QVERIFY(sendTo(*other, R"({"response":"ActiveAudio"})", "224.169.1.1", 41237));
    QTRY_COMPARE_WITH_TIMEOUT(over.size(), 1, 3000);
    QCOMPARE(over.at(0).at(0).toString(), QStringLiteral("ActiveAudio"));
}

void TstWallCore::refusedSceneName()
{
    recorder.clear();
    api->setSelPanel(QStringLiteral("2"));
    const QString message =
        api->ServerSaveScene(QStringLiteral("1700000000000"), QStringLiteral("Hall; east"));
    QVERIFY(!message.isEmpty());
    QVERIFY(api->ServerEditScene(QStringLiteral("1700000000000"), QStringLiteral("a}")) == message);
    QVERIFY(recorder.sent().isEmpty());
    QCOMPARE(api->ServerSaveScene(QStringLiteral("1700000000000"), QStringLiteral("Hall east")), QString());
    QCOMPARE(recorder.sent().at(0).text(), QStringLiteral("{SaveScene;2;1700000000000,Hall east}"));
}

QTEST_GUILESS_MAIN(TstWallCore)
#include "tst_wallcore.moc"
