#include "AlarmEvent.h"
#include "EventDispatcher.h"
#include "EventSenders.h"
#include "ScopedLogCapture.h"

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
    void videoAlarmNamesFirstSignalOfEncoder();
    void answersAndOwnDatagramsKeepTheSender();
    void operatorAnswers();
    void floodLinesStayWithinTheBudget();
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
    QTest::newRow("next_time as text reads 0")
        << QByteArray(R"({"data":{"eventID":"1","next_time":"5"},"request":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << ""
        << "1"
        << "" << 0 << "";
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
    QTest::newRow("substring match") << QByteArray(R"({"request":"xActiveInputx"})")
                                     << int(AlarmEvent::VideoRequest) << ""
                                     << ""
                                     << "" << 0 << "";
    QTest::newRow("answered") << QByteArray(R"({"code":"0","msg":"ok","response":"ActiveInput"})")
                              << int(AlarmEvent::Answered) << ""
                              << ""
                              << "" << 0 << "ActiveInput";
    QTest::newRow("request wins over response")
        << QByteArray(R"({"data":{"eventID":"2"},"request":"ActiveAudio","response":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << ""
        << "2"
        << "" << 0 << "";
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
    QVERIFY(!senders.senderFor(QStringLiteral("1")).isValid());
    const QHostAddress a(QStringLiteral("192.0.2.2")), b(QStringLiteral("192.0.2.3"));
    senders.recordRequest(QStringLiteral("1"), a, 41237);
    senders.recordRequest(QStringLiteral("2"), b, 5000);
    QCOMPARE(senders.senderFor(QStringLiteral("1")).address, a);
    QCOMPARE(senders.senderFor(QStringLiteral("1")).port, quint16(41237));
    QCOMPARE(senders.senderFor(QStringLiteral("2")).address, b);
    // Unknown ids go to the last request's sender.
    QCOMPARE(senders.senderFor(QStringLiteral("9")).address, b);
    senders.recordRequest(QString(), a, 7);
    QCOMPARE(senders.lastRequest().port, quint16(7));
    QCOMPARE(senders.senderFor(QStringLiteral("2")).address, b);
}

void TstAlarmEvent::sendersAreBounded()
{
    EventSenders senders;
    const QHostAddress a(QStringLiteral("192.0.2.2"));
    for (int i = 0; i < EventSenders::maxEvents + 5; ++i)
        senders.recordRequest(QString::number(i), a, quint16(1000 + i));
    // The oldest ids are forgotten and fall back to the last request.
    QCOMPARE(senders.senderFor(QStringLiteral("0")).port, quint16(1000 + EventSenders::maxEvents + 4));
    QCOMPARE(senders.senderFor(QStringLiteral("10")).port, quint16(1010));
}

static signal_data makeSignal(const char *name, const char *id)
{
    signal_data s;
    s.name = QString::fromLatin1(name);
    s.ip = QString::fromLatin1(id);
    return s;
}

void TstAlarmEvent::videoAlarmNamesFirstSignalOfEncoder()
{
    const QList<signal_data> signalList{
        makeSignal("Desk", "192.0.2.11-1"), makeSignal("Lectern", "192.0.2.10-1"),
        makeSignal("Camera", "192.0.2.10-2"), makeSignal("Plain", "192.0.2.12")};
    NodeContext context;
    context.localIp = QStringLiteral("192.0.2.1");
    EventDispatcher events(signalList, &context);
    QSignalSpy video(&events, &EventDispatcher::videoEvent);
    const QHostAddress node(QStringLiteral("192.0.2.2"));

    QVERIFY(events.dispatch(R"({"data":{"next_time":10,"src_ip":"192.0.2.10"},"request":"ActiveInput"})",
                            node, 4000));
    QCOMPARE(video.size(), 1);
    QCOMPARE(video.at(0),
             (QList<QVariant>{QStringLiteral("Lectern"), 10, QStringLiteral("192.0.2.2"), 4000}));
    // An encoder no signal uses raises nothing; a whole id without "-" is
    // its own encoder address; a prefix is no match.
    events.dispatch(R"({"data":{"src_ip":"192.0.2.99"},"request":"ActiveInput"})", node, 4000);
    events.dispatch(R"({"data":{"src_ip":"192.0.2.1"},"request":"ActiveInput"})", node, 4000);
    QCOMPARE(video.size(), 1);
    events.dispatch(R"({"data":{"src_ip":"192.0.2.12"},"request":"ActiveInput"})", node, 4000);
    QCOMPARE(video.size(), 2);
    QCOMPARE(video.at(1).at(0).toString(), QStringLiteral("Plain"));
}

void TstAlarmEvent::answersAndOwnDatagramsKeepTheSender()
{
    const QList<signal_data> signalList;
    NodeContext context;
    context.localIp = QStringLiteral("192.0.2.1");
    const QString &localIp = context.localIp;
    EventDispatcher events(signalList, &context);
    QSignalSpy audio(&events, &EventDispatcher::audioEvent);
    QSignalSpy over(&events, &EventDispatcher::eventOver);
    const QHostAddress node(QStringLiteral("192.0.2.2"));
    QVERIFY(events.dispatch(R"({"data":{"eventID":"5"},"request":"ActiveAudio"})", node, 41237));
    QVERIFY(
        !events.dispatch(R"({"response":"ActiveInput"})", QHostAddress(QStringLiteral("192.0.2.3")), 41237));
    QCOMPARE(over.size(), 1);
    // Our own request looped back is nobody's alarm.
    QVERIFY(!events.dispatch(R"({"data":{"eventID":"6"},"request":"ActiveAudio"})", QHostAddress(localIp),
                             41237));
    QCOMPARE(audio.size(), 1);
    QVERIFY(!events.dispatch(QByteArray(EventDispatcher::maxDatagram + 1, ' '), node, 1));
    QCOMPARE(events.senders().lastRequest().address, node);
    QCOMPARE(events.senders().senderFor(QStringLiteral("5")).port, quint16(41237));
}

void TstAlarmEvent::operatorAnswers()
{
    QCOMPARE(AlarmEvent::audioAnswer(QStringLiteral("17"), false, 10),
             QByteArray(R"({"code":"0","data":{"activate":false,"eventID":"17","next_time":10},"msg":"ok",)"
                        R"("response":"ActiveAudio"})"));
    QCOMPARE(AlarmEvent::videoAnswer(QStringLiteral("192.0.2.10"), 5),
             QByteArray(R"({"code":"0","data":{"next_time":5,"src_ip":"192.0.2.10"},"msg":"ok",)"
                        R"("response":"ActiveInput"})"));
    // Each answer reads back as the report that the alarm was answered.
    QCOMPARE(AlarmEvent::read(AlarmEvent::videoAnswer(QStringLiteral("192.0.2.10"), 5)).kind,
             AlarmEvent::Answered);
}

// Regression: every alarm datagram wrote its four lines whatever the rate:
// a video-alarm flood from one address filled the day's log in two minutes.
void TstAlarmEvent::floodLinesStayWithinTheBudget()
{
    const QList<signal_data> signalList{makeSignal("Desk", "192.0.2.11-1"),
                                        makeSignal("Lectern", "192.0.2.10-1")};
    NodeContext context;
    context.localIp = QStringLiteral("192.0.2.1");
    EventDispatcher events(signalList, &context);
    qint64 now = 0;
    events.logBudget().setClock([&now] { return now; });
    const LogBudget::Limits limits;
    QSignalSpy video(&events, &EventDispatcher::videoEvent);
    const QHostAddress flooder(QStringLiteral("192.0.2.66"));
    const int flood = 20000;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    for (int i = 0; i < flood; ++i)
        events.dispatch(R"({"data":{"next_time":)" + QByteArray::number(i) +
                            R"(,"src_ip":"192.0.2.10"},"request":"ActiveInput"})",
                        flooder, 4000);
    // Each alarm is still raised; its lines are not all written.
    QCOMPARE(video.size(), flood);
    QVERIFY2(log.chars() <= limits.burstBytes, qPrintable(QString::number(log.chars())));
    // The interval over, the sender's count is written, and the bucket has
    // refilled for the next alarm.
    now += limits.reportMsecs;
    events.dispatch(R"({"data":{"eventID":"9","name":"After"},"request":"ActiveAudio"})",
                    QHostAddress(QStringLiteral("192.0.2.3")), 4000);
    QCOMPARE(log.with(QStringLiteral("\"192.0.2.66\" 0 datagrams dropped,")).size(), 1);
    QVERIFY(!log.with(QStringLiteral("After")).isEmpty());
}

QTEST_GUILESS_MAIN(TstAlarmEvent)
#include "tst_alarmevent.moc"
