/*
 * Tests the alarm path in pieces, without sockets. AlarmEvent::read turns a datagram into a kind
 * and its fields. EventSenders remembers which address and port asked for each event id.
 * EventDispatcher joins the two: it emits audioEvent, videoEvent or eventOver, records senders,
 * and returns false for datagrams it rejects. The answer builders are checked byte for byte. The
 * last two tests drive the dispatcher's LogBudget with a hand-moved clock and a captured log, to
 * check how much an alarm flood may write and that the node and server named in NodeContext keep a
 * share of their own.
 */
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
    void floodLinesStayWithinTheBudget_data();
    void floodLinesStayWithinTheBudget();
    void ownPeersKeepTheirShareOfTheLog();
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
    // A missing next_time reads as 0.
    QTest::newRow("audio without next_time")
        << QByteArray(R"({"data":{"eventID":"17","name":"Fire"},"request":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << "Fire"
        << "17"
        << "" << 0 << "";
    // Only a JSON number counts: the string "5" reads as 0, and the missing name reads as empty.
    QTest::newRow("next_time as text reads 0")
        << QByteArray(R"({"data":{"eventID":"1","next_time":"5"},"request":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << ""
        << "1"
        << "" << 0 << "";
    // A value far outside the int range reads as 0 rather than overflowing.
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
    // The request only has to contain ActiveInput, so "xActiveInputx" is a video request, with
    // every field empty.
    QTest::newRow("substring match") << QByteArray(R"({"request":"xActiveInputx"})")
                                     << int(AlarmEvent::VideoRequest) << ""
                                     << ""
                                     << "" << 0 << "";
    // A datagram with a response and no request reads as Answered, and keeps the response text.
    QTest::newRow("answered") << QByteArray(R"({"code":"0","msg":"ok","response":"ActiveInput"})")
                              << int(AlarmEvent::Answered) << ""
                              << ""
                              << "" << 0 << "ActiveInput";
    // When both keys are present, the request decides the kind.
    QTest::newRow("request wins over response")
        << QByteArray(R"({"data":{"eventID":"2"},"request":"ActiveAudio","response":"ActiveAudio"})")
        << int(AlarmEvent::AudioRequest) << ""
        << "2"
        << "" << 0 << "";
    // Matching is case-sensitive, so lower case reads as None.
    QTest::newRow("case counts") << QByteArray(R"({"request":"activeaudio"})") << int(AlarmEvent::None) << ""
                                 << ""
                                 << "" << 0 << "";
    // A datagram that is not JSON reads as None with empty fields, not as an error.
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
    // read is static, and each field of its result is compared with the table.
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
    // An empty EventSenders has no valid sender for any id.
    QVERIFY(!senders.senderFor(QStringLiteral("1")).isValid());
    const QHostAddress a(QStringLiteral("192.0.2.2")), b(QStringLiteral("192.0.2.3"));
    senders.recordRequest(QStringLiteral("1"), a, 41237);
    // Each id keeps its own address and port.
    senders.recordRequest(QStringLiteral("2"), b, 5000);
    QCOMPARE(senders.senderFor(QStringLiteral("1")).address, a);
    QCOMPARE(senders.senderFor(QStringLiteral("1")).port, quint16(41237));
    QCOMPARE(senders.senderFor(QStringLiteral("2")).address, b);
    // Unknown ids go to the last request's sender.
    QCOMPARE(senders.senderFor(QStringLiteral("9")).address, b);
    // A request with no event id still becomes lastRequest, here port 7, but it leaves id 2 mapped
    // to b.
    senders.recordRequest(QString(), a, 7);
    QCOMPARE(senders.lastRequest().port, quint16(7));
    QCOMPARE(senders.senderFor(QStringLiteral("2")).address, b);
}

void TstAlarmEvent::sendersAreBounded()
{
    EventSenders senders;
    const QHostAddress a(QStringLiteral("192.0.2.2"));
    // Each id i is stored with port 1000 + i. An id that is kept answers with its own port, and a
    // forgotten one answers with 1000 + maxEvents + 4, the port of the last request.
    for (int i = 0; i < EventSenders::maxEvents + 5; ++i)
        senders.recordRequest(QString::number(i), a, quint16(1000 + i));
    // The oldest ids are forgotten and fall back to the last request.
    QCOMPARE(senders.senderFor(QStringLiteral("0")).port, quint16(1000 + EventSenders::maxEvents + 4));
    QCOMPARE(senders.senderFor(QStringLiteral("10")).port, quint16(1010));
}

// Signal ids are either an encoder address plus "-n" or a bare address.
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
    // The signal list is empty, so only the audio and eventOver signals matter here.
    const QList<signal_data> signalList;
    NodeContext context;
    context.localIp = QStringLiteral("192.0.2.1");
    // The reference follows context.localIp, so the loopback test below uses the client's own
    // address.
    const QString &localIp = context.localIp;
    EventDispatcher events(signalList, &context);
    QSignalSpy audio(&events, &EventDispatcher::audioEvent);
    QSignalSpy over(&events, &EventDispatcher::eventOver);
    const QHostAddress node(QStringLiteral("192.0.2.2"));
    QVERIFY(events.dispatch(R"({"data":{"eventID":"5"},"request":"ActiveAudio"})", node, 41237));
    // An answer from another host emits eventOver, yet dispatch returns false.
    QVERIFY(
        !events.dispatch(R"({"response":"ActiveInput"})", QHostAddress(QStringLiteral("192.0.2.3")), 41237));
    QCOMPARE(over.size(), 1);
    // Our own request looped back is nobody's alarm.
    QVERIFY(!events.dispatch(R"({"data":{"eventID":"6"},"request":"ActiveAudio"})", QHostAddress(localIp),
                             41237));
    QCOMPARE(audio.size(), 1);
    // This datagram is one byte over maxDatagram. The checks after it show that none of the three
    // rejected datagrams changed the recorded senders: lastRequest is still the node, and id 5
    // keeps port 41237.
    QVERIFY(!events.dispatch(QByteArray(EventDispatcher::maxDatagram + 1, ' '), node, 1));
    QCOMPARE(events.senders().lastRequest().address, node);
    QCOMPARE(events.senders().senderFor(QStringLiteral("5")).port, quint16(41237));
}

void TstAlarmEvent::operatorAnswers()
{
    // Each answer is compact JSON with its keys sorted, code "0" and msg "ok".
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

namespace
{
// The client at 192.0.2.1 with its server at 192.0.2.9 and one node,
// 192.0.2.2, that answered the discovery: the event port's own peers.
void withServerAndNode(NodeContext &context)
{
    context.localIp = QStringLiteral("192.0.2.1");
    context.serverIp = QStringLiteral("192.0.2.9");
    context.nodes.append({QStringLiteral("192.0.2.2"), QStringLiteral("7")});
}
} // namespace

void TstAlarmEvent::floodLinesStayWithinTheBudget_data()
{
    // ownPeer says whether the flooder spends an own-peer share on top of the shared bucket.
    QTest::addColumn<QString>("flooder");
    QTest::addColumn<bool>("ownPeer");
    // A stranger spends the shared bucket alone.
    QTest::newRow("from a stranger") << "192.0.2.66" << false;
    // The node spends its own share, then the shared bucket: both are
    // bounded.
    QTest::newRow("from the node") << "192.0.2.2" << true;
}

// Regression: every alarm datagram wrote its four lines whatever the rate:
// a video-alarm flood from one address filled the day's log in two minutes.
void TstAlarmEvent::floodLinesStayWithinTheBudget()
{
    QFETCH(QString, flooder);
    QFETCH(bool, ownPeer);
    const QList<signal_data> signalList{makeSignal("Desk", "192.0.2.11-1"),
                                        makeSignal("Lectern", "192.0.2.10-1")};
    NodeContext context;
    withServerAndNode(context);
    EventDispatcher events(signalList, &context);
    qint64 now = 0;
    // Time moves only when the test advances now. The first flood therefore all happens at time 0,
    // and the bucket never refills during it.
    events.logBudget().setClock([&now] { return now; });
    const LogBudget::Limits limits;
    // burst is the most the log may hold after a flood at a single instant: burstBytes for a
    // stranger, plus ownBurstBytes for the node.
    const qint64 burst = limits.burstBytes + (ownPeer ? limits.ownBurstBytes : 0);
    // perSecond is the steady refill rate, summed in the same way.
    const qint64 perSecond = limits.bytesPerSecond + (ownPeer ? limits.ownBytesPerSecond : 0);
    QSignalSpy video(&events, &EventDispatcher::videoEvent);
    const QHostAddress from(flooder);
    auto alarm = [](int i) {
        return R"({"data":{"next_time":)" + QByteArray::number(i) +
               R"(,"src_ip":"192.0.2.10"},"request":"ActiveInput"})";
    };
    const int flood = 20000;
    // The log is captured so its characters and lines can be counted.
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    for (int i = 0; i < flood; ++i)
        events.dispatch(alarm(i), from, 4000);
    // Each alarm is still raised; its lines are not all written.
    QCOMPARE(video.size(), flood);
    // All 20000 alarms came at time 0, so everything they wrote must fit in one burst.
    QVERIFY2(log.chars() <= burst, qPrintable(QString::number(log.chars())));
    // The interval over, the sender's count is written, and the bucket has
    // refilled for the next alarm.
    now += limits.reportMsecs;
    events.dispatch(R"({"data":{"eventID":"9","name":"After"},"request":"ActiveAudio"})",
                    QHostAddress(QStringLiteral("192.0.2.3")), 4000);
    // Exactly one report line names the flooder. It reports 0 datagrams dropped, because every
    // alarm was still dispatched and only its lines were left out.
    QCOMPARE(log.with(QStringLiteral("\"%1\" 0 datagrams dropped,").arg(flooder)).size(), 1);
    QVERIFY(!log.with(QStringLiteral("After")).isEmpty());
    // A minute of it at an alarm every 10 ms writes the steady rate of the
    // buckets the sender may spend, and the counts.
    const qint64 before = log.chars();
    // 6000 steps of 10 ms span 60 s.
    for (int i = 0; i < 6000; ++i) {
        now += 10;
        events.dispatch(alarm(i), from, 4000);
    }
    // Each of namedSenders + 1 report lines is allowed 200 characters.
    const qint64 reports = (limits.namedSenders + 1) * 200;
    // The loop spans 60 s, and the bound allows 61 seconds of the steady rate plus the report
    // lines.
    QVERIFY2(log.chars() - before <= 61 * perSecond + reports,
             qPrintable(QString::number(log.chars() - before)));
    // Some lines were left out, so the bound was reached by dropping lines, not by a low rate.
    QVERIFY(events.logBudget().linesLeftOut() > 0);
}

// Regression: the event port had one bucket for all senders: a peer's
// alarms at an ordinary rate spent it, and the node's and the server's
// alarms went unlogged. Their lines keep a share of their own.
void TstAlarmEvent::ownPeersKeepTheirShareOfTheLog()
{
    const QList<signal_data> signalList{makeSignal("Lectern", "192.0.2.10-1")};
    NodeContext context;
    withServerAndNode(context);
    EventDispatcher events(signalList, &context);
    qint64 now = 0;
    events.logBudget().setClock([&now] { return now; });
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    // This peer is neither the node nor the server, so it spends only the shared bucket.
    const QHostAddress peer(QStringLiteral("192.0.2.66"));
    auto audio = [](const QByteArray &name) {
        return R"({"data":{"eventID":"9","name":")" + name + R"("},"request":"ActiveAudio"})";
    };
    // own numbers each node and server pair so that every one of them can be looked up in the log.
    int own = 0;
    // Over 120 s in 250 ms steps, the peer sends 480 alarms, four each second. Every 2000 ms, on
    // each eighth step, the node and the server send one each, 60 apiece.
    for (now = 0; now < 120 * 1000; now += 250) {
        events.dispatch(audio("Peer alarm"), peer, 4000);
        if (now % 2000 == 0) {
            const QByteArray n = QByteArray::number(own++);
            events.dispatch(audio("Node alarm " + n), QHostAddress(QStringLiteral("192.0.2.2")), 4000);
            events.dispatch(audio("Server alarm " + n), QHostAddress(QStringLiteral("192.0.2.9")), 4000);
        }
    }
    for (int n = 0; n < own; ++n) {
        for (const char *who : {"Node", "Server"}) {
            // The closing quote stops "Node alarm 1" from matching the line of "Node alarm 10".
            const QString name = QStringLiteral("%1 alarm %2\"").arg(QLatin1String(who)).arg(n);
            QVERIFY2(!log.with(name).isEmpty(), qPrintable(name));
        }
    }
    // The peer's lines were bounded, and what was left out is counted
    // against it alone.
    QVERIFY(events.logBudget().linesLeftOut() > 0);
    // The clock moves one report interval on, so report() writes the counts.
    now += LogBudget::Limits().reportMsecs;
    events.logBudget().report();
    // Only the peer's line reports lines not logged; the node and the server have none.
    QVERIFY(!log.with(QStringLiteral("\"192.0.2.66\"")).filter(QStringLiteral("lines not logged")).isEmpty());
    QVERIFY(log.with(QStringLiteral("\"192.0.2.2\"")).filter(QStringLiteral("lines not logged")).isEmpty());
    QVERIFY(log.with(QStringLiteral("\"192.0.2.9\"")).filter(QStringLiteral("lines not logged")).isEmpty());
}

QTEST_GUILESS_MAIN(TstAlarmEvent)
#include "tst_alarmevent.moc"
