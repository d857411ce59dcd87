/*
 * Runs alarm requests and answers over real UDP sockets. initTestCase logs the shared ImServerApi
 * in once, and every later test uses that api. Loopback peers send requests to the event group,
 * and the api raises its audio signal for each one. The operator's answers then go out through
 * serverAudioEvent and serverVideoEvent, and each peer reads back the datagram meant for it. One
 * test swaps a DatagramRecorder in as the api's sink so that the group copy can be seen as well.
 */
#include "DatagramRecorder.h"
#include "EventDispatcher.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"
#include "NodeContext.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

// The answers to audio and video alarms: each goes back to the source of its
// own request, and the video answer names the encoder that raised it.
// Real sockets in the test's network namespace (client 192.0.2.1).
class TstAlarmAnswers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void videoSourceOfShownName();
    void eachAnswerReachesItsSource();
    void videoAnswerToGroupAndSender();

private:
    static QUdpSocket *peer(const char *address, quint16 port = 0);
    ImServerApi *api = nullptr;
};

namespace
{
const QHostAddress eventGroup(QStringLiteral("224.169.1.1"));

// Returns the next payload, or an empty array if nothing arrives within 3 s. A datagram already
// queued is read without waiting, so two answers sent back to back are both seen.
QByteArray nextDatagram(QUdpSocket *socket)
{
    if (!socket->hasPendingDatagrams() && !socket->waitForReadyRead(3000))
        return QByteArray();
    return socket->receiveDatagram().data();
}
} // namespace

void TstAlarmAnswers::initTestCase()
{
    NetnsGuard::require();
    api = new ImServerApi();
    // The login address matches the localIp that the dispatcher contexts use.
    QVERIFY(
        api->ServerLogin(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("192.0.2.1"), QString()));
}

void TstAlarmAnswers::cleanupTestCase()
{
    delete api;
}

// Each peer is bound to its own loopback address so the answers' destinations can be told apart.
// Port 0 lets the system choose a port. A failed bind ends the run, because every later check
// needs the socket. The caller owns the socket.
QUdpSocket *TstAlarmAnswers::peer(const char *address, quint16 port)
{
    auto *socket = new QUdpSocket();
    if (!socket->bind(QHostAddress(QString::fromLatin1(address)), port))
        qFatal("cannot bind %s", address);
    return socket;
}

void TstAlarmAnswers::videoSourceOfShownName()
{
    QList<signal_data> signalList;
    signal_data lectern;
    lectern.ip = QStringLiteral("127.0.0.9-1");
    lectern.name = QStringLiteral("Lectern");
    signalList << lectern;
    NodeContext context;
    context.localIp = QStringLiteral("192.0.2.1");
    EventDispatcher dispatcher(signalList, &context);
    QSignalSpy video(&dispatcher, &EventDispatcher::videoEvent);
    QVERIFY(dispatcher.dispatch(R"({"data":{"next_time":3,"src_ip":"127.0.0.9"},"request":"ActiveInput"})",
                                QHostAddress(QStringLiteral("127.0.0.8")), 41237));
    QCOMPARE(video.size(), 1);
    QCOMPARE(video.at(0).at(0).toString(), QStringLiteral("Lectern"));
    // The answer names the encoder, not the signal the dialog shows.
    QCOMPARE(dispatcher.senders().videoSourceFor(QStringLiteral("Lectern")), QStringLiteral("127.0.0.9"));
    // A name that no alarm named maps to itself.
    QCOMPARE(dispatcher.senders().videoSourceFor(QStringLiteral("Podium")), QStringLiteral("Podium"));
}

void TstAlarmAnswers::eachAnswerReachesItsSource()
{
    QScopedPointer<QUdpSocket> first(peer("127.0.0.3"));
    QScopedPointer<QUdpSocket> second(peer("127.0.0.5"));
    QSignalSpy audio(api, &ImServerApi::callQmlAudioEvent);
    first->writeDatagram(R"({"data":{"eventID":"17","name":"Fire","next_time":5},"request":"ActiveAudio"})",
                         eventGroup, 41237);
    // The test waits for the first alarm before sending the second, so 17 is the older request
    // when the answers go out.
    QVERIFY(audio.wait(3000));
    second->writeDatagram(R"({"data":{"eventID":"18","name":"Smoke"},"request":"ActiveAudio"})", eventGroup,
                          41237);
    QTRY_COMPARE_WITH_TIMEOUT(audio.size(), 2, 3000);

    // The older alarm is answered after the newer one arrived.
    api->serverAudioEvent(QStringLiteral("17"), true, 5);
    api->serverAudioEvent(QStringLiteral("18"), false, 0);
    QCOMPARE(nextDatagram(first.data()),
             QByteArray(R"({"code":"0","data":{"activate":true,"eventID":"17","next_time":5},)"
                        R"("msg":"ok","response":"ActiveAudio"})"));
    QCOMPARE(nextDatagram(second.data()),
             QByteArray(R"({"code":"0","data":{"activate":false,"eventID":"18","next_time":0},)"
                        R"("msg":"ok","response":"ActiveAudio"})"));
    // The first peer gets nothing more, so answer 18 went only to the second peer.
    QVERIFY(!first->waitForReadyRead(100));
}

void TstAlarmAnswers::videoAnswerToGroupAndSender()
{
    // 70000 is 4464 in 16 bits.
    QScopedPointer<QUdpSocket> sender(peer("127.0.0.7", 4464));
    api->serverVideoEvent(QStringLiteral("Lectern"), 10, QStringLiteral("127.0.0.7"), 70000);
    const QByteArray expected(
        R"({"code":"0","data":{"next_time":10,"src_ip":"Lectern"},"msg":"ok","response":"ActiveInput"})");
    // The direct answer reaches the sender on the truncated port.
    QCOMPARE(nextDatagram(sender.data()), expected);

    // The group copy goes first (the client does not hear its own group
    // traffic, so the recorder shows it).
    DatagramRecorder recorder;
    // The sink is cleared straight after the call so the api does not keep a pointer to this local
    // recorder.
    api->setDatagramSink(&recorder);
    api->serverVideoEvent(QStringLiteral("Lectern"), 10, QStringLiteral("127.0.0.7"), 70000);
    api->setDatagramSink(nullptr);
    QCOMPARE(recorder.sent().size(), 2);
    QCOMPARE(recorder.sent().at(0).to(), QStringLiteral("224.169.1.1:41237"));
    QCOMPARE(recorder.sent().at(0).data, expected);
    QCOMPARE(recorder.sent().at(1).to(), QStringLiteral("127.0.0.7:4464"));
}

QTEST_GUILESS_MAIN(TstAlarmAnswers)
#include "tst_alarmanswers.moc"
