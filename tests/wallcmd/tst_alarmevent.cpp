/*
 * Tests two pieces. AlarmEvent::read turns one JSON datagram into a kind (audio request, video
 * request, answer or none) plus the event id, name, source address, next_time and answered
 * request. EventSenders remembers which address and port sent each event id. The read rows cover
 * missing and mistyped fields, which fall back to empty text or 0, and how the request and
 * response keys are matched. The sender tests show that unknown ids fall back to the last request
 * and that only a bounded number of ids is kept.
 */
#include "AlarmEvent.h"
#include "EventSenders.h"

#include <QtTest>

// Alarm datagrams read, and who each answer goes back to.
class TstAlarmEvent : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void sendersPerEvent();
    void sendersAreBounded();
};

void TstAlarmEvent::read_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("eventId");
    QTest::addColumn<QString>("sourceIp");
    QTest::addColumn<int>("nextTime");
    QTest::addColumn<QString>("response");

    QTest::newRow("audio")
        << QByteArray(R"({"data":{"eventID":"17","name":"Fire","next_time":5},"request":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << "Fire"
        << "17"
        << "" << 5 << "";
    QTest::newRow("audio without next_time")
        << QByteArray(R"({"data":{"eventID":"17","name":"Fire"},"request":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << "Fire"
        << "17"
        << "" << 0 << "";
    // next_time must be a JSON number; the string "5" reads as 0.
    QTest::newRow("next_time as text reads 0")
        << QByteArray(R"({"data":{"eventID":"1","next_time":"5"},"request":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << ""
        << "1"
        << "" << 0 << "";
    // A number far outside int range also reads as 0.
    QTest::newRow("huge next_time reads 0")
        << QByteArray(R"({"data":{"next_time":1e300,"src_ip":"192.0.2.10"},"request":"ActiveInput"})")
        << int(AlarmEvent::VideoRequest) << ""
        << ""
        << "192.0.2.10" << 0 << "";
    QTest::newRow("video")
        << QByteArray(R"({"data":{"next_time":10,"src_ip":"192.0.2.10"},"request":"ActiveInput"})")
        << int(AlarmEvent::VideoRequest) << ""
        << ""
        << "192.0.2.10" << 10 << "";
    // The request value only has to contain ActiveInput, not equal it.
    QTest::newRow("substring match") << QByteArray(R"({"request":"xActiveInputx"})")
                                     << int(AlarmEvent::VideoRequest) << ""
                                     << ""
                                     << "" << 0 << "";
    QTest::newRow("answered") << QByteArray(R"({"code":"0","msg":"ok","response":"ActiveInput"})")
                              << int(AlarmEvent::Answered) << ""
                              << ""
                              << "" << 0 << "ActiveInput";
    // When both keys are present, request decides the kind and response stays empty.
    QTest::newRow("request wins over response")
        << QByteArray(R"({"data":{"eventID":"2"},"request":"ActiveAudio","response":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << ""
        << "2"
        << "" << 0 << "";
    // Matching is case-sensitive, so lower-case activeaudio is not a request.
    QTest::newRow("case counts") << QByteArray(R"({"request":"activeaudio"})") << int(AlarmEvent::None) << ""
                                 << ""
                                 << "" << 0 << "";
    QTest::newRow("not json") << QByteArray("{SetStatus;B_a_1}") << int(AlarmEvent::None) << ""
                              << ""
                              << "" << 0 << "";
}

void TstAlarmEvent::read()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, eventId);
    QFETCH(QString, sourceIp);
    QFETCH(int, nextTime);
    QFETCH(QString, response);
    const AlarmEvent e = AlarmEvent::read(datagram);
    QCOMPARE(int(e.kind), kind);
    QCOMPARE(e.name, name);
    QCOMPARE(e.eventId, eventId);
    QCOMPARE(e.sourceIp, sourceIp);
    QCOMPARE(e.nextTime, nextTime);
    QCOMPARE(e.response, response);
}

void TstAlarmEvent::sendersPerEvent()
{
    EventSenders senders;
    // Before any request is recorded, every id yields an invalid sender.
    QVERIFY(!senders.senderFor(QStringLiteral("1")).isValid());
    const QHostAddress a(QStringLiteral("192.0.2.2")), b(QStringLiteral("192.0.2.3"));
    senders.recordRequest(QStringLiteral("1"), a, 41237);
    senders.recordRequest(QStringLiteral("2"), b, 5000);
    QCOMPARE(senders.senderFor(QStringLiteral("1")).address, a);
    QCOMPARE(senders.senderFor(QStringLiteral("1")).port, quint16(41237));
    QCOMPARE(senders.senderFor(QStringLiteral("2")).address, b);
    // Unknown ids go to the last request's sender.
    QCOMPARE(senders.senderFor(QStringLiteral("9")).address, b);
    // An empty id only updates the last request and leaves the sender stored for id 2 as it was.
    senders.recordRequest(QString(), a, 7);
    QCOMPARE(senders.lastRequest().port, quint16(7));
    QCOMPARE(senders.senderFor(QStringLiteral("2")).address, b);
}

void TstAlarmEvent::sendersAreBounded()
{
    EventSenders senders;
    const QHostAddress a(QStringLiteral("192.0.2.2"));
    // Ports are 1000 plus the index, so the fallback port 1000 + maxEvents + 4 belongs to the last
    // of the maxEvents + 5 requests.
    for (int i = 0; i < EventSenders::maxEvents + 5; ++i)
        senders.recordRequest(QString::number(i), a, quint16(1000 + i));
    // The oldest ids are forgotten and fall back to the last request.
    QCOMPARE(senders.senderFor(QStringLiteral("0")).port, quint16(1000 + EventSenders::maxEvents + 4));
    // Id 10 is recent enough to keep its own port, 1010.
    QCOMPARE(senders.senderFor(QStringLiteral("10")).port, quint16(1010));
}

QTEST_APPLESS_MAIN(TstAlarmEvent)
#include "tst_alarmevent.moc"
