#include "DatagramRecorder.h"
#include "DiscoveryScan.h"
#include "FakeTcpDevice.h"
#include "HandOver.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"
#include "ScopedLogCapture.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

// A level-meter stand-in: emits readings from its own thread.
class MeterStandIn : public QObject
{
    Q_OBJECT
public slots:
    // Called by name in the meter's thread: one reading, as a meter sends it.
    void sendReading() { emit recvStep(QStringLiteral("-7531891"), 4095); }
signals:
    void recvStep(QString uuid, int value);
};

// The core object's script, Inline and preset invokables, and its level
// slot. The client is 192.0.2.1 in a private namespace; what it sends is
// recorded.
class TstScriptCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void inlineCommandThenNextScript_data();
    void inlineCommandThenNextScript();
    void replyDuringTheWaitComesFirst();
    void otherWidgetsGoAtOnce_data();
    void otherWidgetsGoAtOnce();
    void statusFollowsItsOwnCommand();
    void longWaitHoldsOnlyItsWidget_data();
    void longWaitHoldsOnlyItsWidget();
    void newerSliderPositionReplacesOlder();
    void sliderReleaseIsNeverReplaced();
    void sharedScriptsKeepEachWidgetsOrder_data();
    void sharedScriptsKeepEachWidgetsOrder();
    void hugeDataLineGivesTheEventLoopItsTurns_data();
    void hugeDataLineGivesTheEventLoopItsTurns();
    void tcpToASilentPeerLeavesTheEventLoopFree();
    void longScriptGivesTheEventLoopItsTurns();
    void linesWithoutPayloadAreReadInSteps_data();
    void linesWithoutPayloadAreReadInSteps();
    void presetInvokables();
    void levelReadingCrossesThreads();
    void pressDoesNotWaitForAnUpload();
    void newProjectOrLoginLeavesNothingBehind_data();
    void newProjectOrLoginLeavesNothingBehind();

private:
    // What ends the last operator's controls: "project" (a new project),
    // "login" (the next login) or "logout".
    void startOver(const QString &how);

    ImServerApi *api = nullptr;
    DatagramRecorder recorder;
};

namespace
{
// A script sending `data` to a device of the test link (no one listens).
QString to9(const char *lines)
{
    return QStringLiteral("IP=192.0.2.9\r\nPort=5000\r\n") + QString::fromLatin1(lines);
}

// A subtitle as the subtitle dialog hands it over; with no node known its
// picture goes to the group after the upload's lead.
QVariantMap subtitle()
{
    return {{QStringLiteral("string"), QStringLiteral("Hello")}, {QStringLiteral("fontCol"), QColor(Qt::red)},
            {QStringLiteral("bkCol"), QColor(Qt::black)},        {QStringLiteral("y"), QStringLiteral("10")},
            {QStringLiteral("height"), QStringLiteral("20")},    {QStringLiteral("transparent"), true}};
}

bool sentTo(const DatagramRecorder &recorder, const QString &to)
{
    for (const auto &datagram : recorder.sent()) {
        if (datagram.to() == to)
            return true;
    }
    return false;
}

const QString subtitleChunks = QStringLiteral("224.168.1.1:5000");
} // namespace

void TstScriptCore::initTestCase()
{
    NetnsGuard::require();
    // A wall node of panel 4 at 127.0.0.3 answers the discovery, so the
    // panel's commands and the status queries have somewhere to go.
    DiscoveryScan discovery;
    QVERIFY(discovery.open());
    QUdpSocket node;
    QVERIFY(node.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    api = new ImServerApi();
    QSignalSpy login(api, &ImServerApi::callQmlLogin);
    QVERIFY(
        api->ServerLogin(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("192.0.2.1"), QString()));
    QTRY_VERIFY_WITH_TIMEOUT(discovery.taken(), 5000);
    const QNetworkDatagram &scan = discovery.scan();
    api->setDatagramSink(&recorder);
    const QByteArray answer("{wall;4;1,0123456789abcdef}");
    QCOMPARE(node.writeDatagram(answer, scan.senderAddress(), quint16(scan.senderPort())),
             qint64(answer.size()));
    QTRY_COMPARE(api->getPanelIDFromIP(QStringLiteral("127.0.0.3")), QStringLiteral("4"));
    // No project comes: the login gives up, and with it the download.
    QVERIFY(login.wait(10000));
    QCOMPARE(login.at(0).at(0).toBool(), false);
}

void TstScriptCore::cleanupTestCase()
{
    // The exit comes while a connection is being made (192.0.2.77 answers
    // nothing).
    api->ServerButtonCmd(QStringLiteral("exit"),
                         {QStringLiteral("IP=192.0.2.77\r\nPort=5000\r\nTcp=1\r\nData=at exit")});
    api->setDatagramSink(nullptr);
    delete api;
}

void TstScriptCore::startOver(const QString &how)
{
    if (how == QLatin1String("login"))
        QVERIFY(api->ServerLogin(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("192.0.2.1"),
                                 QString()));
    else if (how == QLatin1String("logout"))
        api->ServerLogout();
    else
        emit api->callQmlLoad(true, 0);
}

void TstScriptCore::init()
{
    // Each test starts as a new project does: nothing waiting.
    emit api->callQmlLoad(true, 0);
    recorder.clear();
    api->setSelPanel(QStringLiteral("1"));
}

void TstScriptCore::inlineCommandThenNextScript_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("selPanel");
    QTest::addColumn<QStringList>("signal"); // name, then the parameters; empty: none
    QTest::addColumn<QString>("firstSent");  // the first datagram's text, then the next script's
    QTest::addColumn<QString>("firstTo");    // where the first datagram goes; empty: not checked
    QTest::newRow("clear") << "{InlineClearPanel;3}"
                           << "3" << QStringList{"InlineClearPanel", "3"} << "{SetWindows;3}"
                           << "224.168.1.1:41234";
    QTest::newRow("trailing blank") << "{InlineClearPanel;3} "
                                    << "3" << QStringList{"InlineClearPanel", "3"} << "{SetWindows;3}"
                                    << "";
    // The core asks panel 4's node for its windows and emits nothing.
    QTest::newRow("refresh, no signal") << "{InlineRefreshPanel;4}"
                                        << "4" << QStringList() << "{GetWindows;4}"
                                        << "127.0.0.3:41234";
    // The core asks for the panel's stored subtitle before QML opens the dialog.
    QTest::newRow("subtitle asks its status")
        << "{InlineEditSubTitle;4}"
        << "4" << QStringList{"InlineEditSubTitle", "4"} << "{GetClientInfo;4}"
        << "127.0.0.3:41234";
    QTest::newRow("needs a panel, has none") << "{InlineClearPanel}"
                                             << "1" << QStringList() << "next"
                                             << "";
    QTest::newRow("not in braces") << "InlineClearPanel;3"
                                   << "1" << QStringList() << "next"
                                   << "";
    QTest::newRow("layers") << "{InlineSetLayerVisible;p;4;1}"
                            << "1" << QStringList{"InlineSetLayerVisible", "p", "4", "1"} << "next"
                            << "";
}

void TstScriptCore::inlineCommandThenNextScript()
{
    QFETCH(QString, data);
    QFETCH(QString, selPanel);
    QFETCH(QStringList, signal);
    QFETCH(QString, firstSent);
    QFETCH(QString, firstTo);
    QSignalSpy custom(api, &ImServerApi::callCustomProtocol);
    api->ServerButtonCmd(QStringLiteral("b1"),
                         {QStringLiteral("IP=127.0.0.1\r\nData=") + data +
                              QStringLiteral("\r\nIP=192.0.2.9\r\nPort=5000\r\nData=abc"),
                          QStringLiteral("IP=192.0.2.9\r\nPort=5000\r\nData=next")});
    QCOMPARE(api->getSelPanel(), selPanel);
    if (signal.isEmpty()) {
        QCOMPARE(custom.size(), 0);
    } else {
        QCOMPARE(custom.size(), 1);
        QCOMPARE(custom.at(0).at(0).toString(), signal.first());
        QCOMPARE(custom.at(0).at(1).toStringList(), signal.mid(1));
    }
    QTRY_VERIFY(recorder.texts().contains(QStringLiteral("next")));
    QCOMPARE(recorder.texts().first(), firstSent);
    if (!firstTo.isEmpty())
        QCOMPARE(recorder.sent().first().to(), firstTo);
    QVERIFY(!recorder.texts().contains(QStringLiteral("abc")));
}

void TstScriptCore::replyDuringTheWaitComesFirst()
{
    QUdpSocket node;
    QVERIFY(node.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    int sentWhenDispatched = -1;
    QMetaObject::Connection c = connect(api, &ImServerApi::callQmlClearBlock, this,
                                        [&] { sentWhenDispatched = recorder.sent().size(); });
    api->ServerButtonCmd(QStringLiteral("b1"),
                         {QStringLiteral("IP=192.0.2.9\r\nPort=5000\r\nTime=200\r\nData=start")});
    node.writeDatagram("{GetWindows;4}", QHostAddress(QStringLiteral("192.0.2.1")), 41234);
    QTRY_COMPARE(recorder.texts(), QStringList{QStringLiteral("start")});
    disconnect(c);
    QCOMPARE(sentWhenDispatched, 0);
}

void TstScriptCore::otherWidgetsGoAtOnce_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("sent");
    QTest::newRow("button") << "button"
                            << "plain";
    QTest::newRow("slider") << "slider"
                            << "7slider";
    QTest::newRow("matrix") << "matrix"
                            << "crosspoint";
}

void TstScriptCore::otherWidgetsGoAtOnce()
{
    QFETCH(QString, other);
    QFETCH(QString, sent);
    const QStringList slow{to9("Time=3000\r\nData=slow")};
    const QString x = QStringLiteral("192.0.2.9;Out;1;2;3;4");

    api->ServerButtonCmd(QStringLiteral("slow"), slow);
    if (other == QLatin1String("button"))
        api->ServerButtonCmd(QStringLiteral("plain"), {to9("Data=plain")});
    else if (other == QLatin1String("slider"))
        api->ServerSliderCmd(QStringLiteral("vol"), to9("Data=slider"), 7, 0);
    else
        api->ServerMatrixCmd(QStringLiteral("mx"), to9("Data=crosspoint"), x,
                             QStringLiteral("192.0.2.10;In;1;2;3;4"));
    // Sent within the call, while the slow button still waits its 3 s.
    QCOMPARE(recorder.texts(), QStringList{sent});
}

void TstScriptCore::statusFollowsItsOwnCommand()
{
    const QStringList on{to9("Time=200\r\nData=on")};
    // What a two-state button does when it is switched on.
    api->ServerButtonCmd(QStringLiteral("b1"), on);
    api->ServerSetStatus(QStringLiteral("b1"), QStringLiteral("B_b1_1"));
    QTRY_COMPARE(recorder.texts().size(), 3);
    QCOMPARE(recorder.texts().at(0), QStringLiteral("on"));
    QCOMPARE(recorder.texts().at(1), QStringLiteral("{SetStatus;B_b1_1}"));
}

void TstScriptCore::longWaitHoldsOnlyItsWidget_data()
{
    QTest::addColumn<QString>("restart");
    QTest::newRow("a new project") << QStringLiteral("project");
    QTest::newRow("the next login") << QStringLiteral("login");
    QTest::newRow("a logout") << QStringLiteral("logout");
}

void TstScriptCore::longWaitHoldsOnlyItsWidget()
{
    QFETCH(QString, restart);
    const QStringList press{to9("Time=2147483647\r\nData=never")};
    const QStringList release{to9("Data=release")};
    const QString stuck = QStringLiteral("stuck");

    api->ServerButtonCmd(stuck, press);
    api->ServerButtonCmd(stuck, release);
    api->ServerButtonCmd(QStringLiteral("plain"), {to9("Data=plain")});
    // The other button is not held; the release of the same tap is.
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("plain")});

    startOver(restart);
    // The same button of the next project, login or operator: nothing of
    // the last one holds it.
    recorder.clear();
    api->ServerButtonCmd(stuck, release);
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("release")});
}

void TstScriptCore::newerSliderPositionReplacesOlder()
{
    // A long slider script dragged over 15 positions.
    QString script = to9("");
    for (int i = 0; i < 200; ++i)
        script += QStringLiteral("Data=v\r\n");
    for (int value = 1; value <= 15; ++value)
        api->ServerSliderCmd(QStringLiteral("vol"), script, value, 0);
    // The first position's first payload left at once, and the last
    // position's script went out whole. A position in between sent only
    // what fell due, 5 ms apart, before the next one came (on a slow
    // machine), each position's before the next's: each newer one
    // replaced the rest.
    const QString last = QStringLiteral("15v");
    QTRY_VERIFY_WITH_TIMEOUT(recorder.texts().count(last) >= 200, 20000);
    const QStringList texts = recorder.texts();
    QCOMPARE(texts.first(), QStringLiteral("1v"));
    QCOMPARE(texts.mid(texts.size() - 200), QVector<QString>(200, last).toList());
    int before = 1;
    for (const QString &text : texts.mid(1, texts.size() - 201)) {
        const int position = text.chopped(1).toInt();
        QVERIFY2(position >= before && position < 15, qPrintable(texts.join(QLatin1Char(' '))));
        before = position;
    }
}

void TstScriptCore::sliderReleaseIsNeverReplaced()
{
    QString script = to9("");
    for (int i = 0; i < 50; ++i)
        script += QStringLiteral("Data=v\r\n");
    const QString vol = QStringLiteral("vol");
    // A drag to 2 and its release, then at once the next drag.
    api->ServerSliderCmd(vol, script, 1, 0);
    api->ServerSliderCmd(vol, script, 2, 0);
    api->ServerSliderCmd(vol, script, 2, 1);
    api->ServerSliderCmd(vol, script, 3, 0);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.texts().count(QStringLiteral("3v")) == 50, 20000);
    // The release went out whole and stored its value before the next drag.
    const QStringList texts = recorder.texts();
    const int stored = texts.indexOf(QStringLiteral("{SetStatus;S_vol_2}"));
    QVERIFY2(stored > 0, qPrintable(texts.join(QLatin1Char(' '))));
    QCOMPARE(texts.at(stored + 1), QStringLiteral("{SaveClientInfo;vol,S_vol_2}"));
    QVERIFY(texts.mid(stored - 50, 50) == QVector<QString>(50, QStringLiteral("2v")).toList());
    QVERIFY(texts.indexOf(QStringLiteral("3v")) > stored);
}

void TstScriptCore::sharedScriptsKeepEachWidgetsOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("two buttons sharing a release") << "button";
    QTest::newRow("two sliders sharing the knob's scripts") << "slider";
    QTest::newRow("two matrices sharing a crosspoint script") << "matrix";
}

void TstScriptCore::sharedScriptsKeepEachWidgetsOrder()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("button")) {
        // A direction pad: every arrow's release is the same "stop". The
        // up arrow is held and waits out its Time; the down arrow is tapped.
        const QStringList stop{to9("Data=stop")};
        api->ServerButtonCmd(QStringLiteral("up"), {to9("Time=3000\r\nData=up")});
        api->ServerButtonCmd(QStringLiteral("down"), {to9("Time=100\r\nData=down")});
        api->ServerButtonCmd(QStringLiteral("down"), stop);
        QTRY_VERIFY(recorder.texts().size() >= 2);
        QCOMPARE(recorder.texts().mid(0, 2), (QStringList{QStringLiteral("down"), QStringLiteral("stop")}));
    } else if (kind == QLatin1String("slider")) {
        // Both knobs grab and drop with the same scripts; the second
        // slider is dragged.
        const QStringList grab{to9("Time=100\r\nData=grab")};
        const QStringList drop{to9("Data=drop")};
        const QString position = to9("Data=pos");
        api->ServerButtonCmd(QStringLiteral("s1"), grab);
        api->ServerButtonCmd(QStringLiteral("s1"), drop);
        api->ServerSliderCmd(QStringLiteral("s1"), position, 1, 1);
        QTRY_COMPARE(recorder.texts().size(), 5);
        recorder.clear();
        api->ServerButtonCmd(QStringLiteral("s2"), grab);
        api->ServerSliderCmd(QStringLiteral("s2"), position, 7, 0);
        api->ServerButtonCmd(QStringLiteral("s2"), drop);
        api->ServerSliderCmd(QStringLiteral("s2"), position, 7, 1);
        QTRY_COMPARE(recorder.texts().size(), 6);
        QCOMPARE(recorder.texts(), (QStringList{"grab", "7pos", "drop", "7pos", "{SetStatus;S_s2_7}",
                                                "{SaveClientInfo;s2,S_s2_7}"}));
    } else {
        // Two matrices switch the same outputs with the same script; the
        // first is busy with a long run of crosspoints when the second is
        // clicked. How many of the first's payloads left within the calls
        // depends on the machine: its first at once, a later one only when
        // its 5 ms had passed by the next call.
        const QString script = to9("Data=$Y_CD1");
        const QString x = QStringLiteral("192.0.2.9;Out;1;2;3;4");
        constexpr int runs = 200;
        for (int i = 0; i < runs; ++i)
            api->ServerMatrixCmd(QStringLiteral("m1"), script, x, QStringLiteral("192.0.2.10;In;a;;;"));
        const QStringList before = recorder.texts();
        QVERIFY(!before.isEmpty());
        QVERIFY2(before.size() < runs, qPrintable(QString::number(before.size())));
        QCOMPARE(before, QVector<QString>(before.size(), QStringLiteral("a")).toList());
        // The second matrix's command leaves within its call, its value
        // after it, whatever the first still holds (whose payloads go on
        // leaving meanwhile, each at its time).
        api->ServerMatrixCmd(QStringLiteral("m2"), script, x, QStringLiteral("192.0.2.10;In;b;;;"));
        QVERIFY(recorder.texts().contains(QStringLiteral("b")));
        api->ServerSetStatus(QStringLiteral("m2"), QStringLiteral("M_m2_0"));
        const QStringList after = recorder.texts();
        QCOMPARE(after.mid(0, before.size()), before);
        QCOMPARE(after.filter(QRegularExpression(QStringLiteral("^[^a]"))).mid(0, 2),
                 (QStringList{"b", "{SetStatus;M_m2_0}"}));
        // The first matrix's payloads all follow.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.texts().count(QStringLiteral("a")), runs, 20000);
    }
}

void TstScriptCore::hugeDataLineGivesTheEventLoopItsTurns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "button";
    QTest::newRow("slider") << "slider";
    QTest::newRow("matrix") << "matrix";
}

void TstScriptCore::hugeDataLineGivesTheEventLoopItsTurns()
{
    // One hex Data line of 8 MB: it is read, filled in and sent in slices
    // over many turns, and goes out whole and exact. The slider's value
    // (100: "6400") and the matrix's variables stand at its end.
    QFETCH(QString, kind);
    const int pairs = 4 * 1024 * 1024;
    QString data;
    data.reserve(2 * pairs + 16);
    for (int i = 0; i < pairs; ++i)
        data += QLatin1String(i % 2 ? "5a" : "a5");
    QByteArray expected = QByteArray("\xa5\x5a").repeated(pairs / 2);
    if (kind == QLatin1String("slider")) {
        data += QLatin1String("$v");
        expected += QByteArray("\x64\x00", 2);
    } else if (kind == QLatin1String("matrix")) {
        data += QLatin1String("$X_CD1 $Y_CD1");
        expected += QByteArray("\x01\xbc", 2);
    }
    int sentWhenHandled = -1;
    QTimer event; // an event of another widget, queued before the call
    event.setSingleShot(true);
    connect(&event, &QTimer::timeout, this, [&] { sentWhenHandled = recorder.sent().size(); });
    event.start(0);
    const QString script = to9("Hex=1\r\nKey=$v\r\nData=") + data;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    if (kind == QLatin1String("button"))
        api->ServerButtonCmd(QStringLiteral("b1"), {script});
    else if (kind == QLatin1String("slider"))
        api->ServerSliderCmd(QStringLiteral("s1"), script, 100, 0);
    else
        api->ServerMatrixCmd(QStringLiteral("m1"), script, QStringLiteral("192.0.2.9;Out;01;;;"),
                             QStringLiteral("192.0.2.10;In;bc;;;"));
    QCOMPARE(recorder.sent().size(), 0);
    // The call's log shows the script's start, never the whole line.
    QVERIFY2(log.chars() < 16 * 1024, qPrintable(QString::number(log.chars())));
    QTRY_VERIFY(sentWhenHandled >= 0);
    QCOMPARE(sentWhenHandled, 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sent().size(), 1, 30000);
    QVERIFY2(log.chars() < 16 * 1024, qPrintable(QString::number(log.chars())));
    const QByteArray sent = recorder.sent().first().data;
    QCOMPARE(sent.size(), expected.size());
    QVERIFY(sent == expected);
}

void TstScriptCore::tcpToASilentPeerLeavesTheEventLoopFree()
{
    // 192.0.2.77 answers nothing: the connection waits out its 200 ms.
    // Another client's status report is heard from any sender.
    QUdpSocket node;
    QVERIFY(node.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    int sentWhenDispatched = -1;
    QMetaObject::Connection c = connect(api, &ImServerApi::callQmlRefreshButtonAct, this,
                                        [&] { sentWhenDispatched = recorder.sent().size(); });
    api->ServerButtonCmd(QStringLiteral("b1"),
                         {QStringLiteral("IP=192.0.2.77\r\nPort=5000\r\nTcp=1\r\nData=tcp\r\n"
                                         "Tcp=0\r\nIP=192.0.2.9\r\nData=after")});
    node.writeDatagram("{SetStatus;B_a1_1}", QHostAddress(QStringLiteral("192.0.2.1")), 41234);
    // The reply is handled while the TCP payload still waits for its
    // connection; the datagram after it follows once that was given up.
    QTRY_COMPARE(recorder.texts(), QStringList{QStringLiteral("after")});
    disconnect(c);
    QCOMPARE(sentWhenDispatched, 0);
}

void TstScriptCore::longScriptGivesTheEventLoopItsTurns()
{
    // A served button of 20,000 payloads without a Time: all are due at
    // once, yet an event that comes meanwhile is handled long before the
    // last of them is out.
    QString script = to9("");
    const int lines = 20000;
    for (int i = 0; i < lines; ++i)
        script += QStringLiteral("Data=%1\r\n").arg(i);
    int sentWhenHandled = -1;
    QTimer::singleShot(0, this, [&] { sentWhenHandled = recorder.sent().size(); });
    api->ServerButtonCmd(QStringLiteral("b1"), {script});
    QTRY_VERIFY(sentWhenHandled >= 0);
    QVERIFY2(sentWhenHandled < lines / 10, qPrintable(QString::number(sentWhenHandled)));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sent().size(), lines, 30000);
    QCOMPARE(recorder.texts().last(), QString::number(lines - 1));
}

void TstScriptCore::linesWithoutPayloadAreReadInSteps_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sent");
    QTest::newRow("button") << "button"
                            << "end";
    QTest::newRow("slider") << "slider"
                            << "3end";
    QTest::newRow("matrix") << "matrix"
                            << "end";
}

void TstScriptCore::linesWithoutPayloadAreReadInSteps()
{
    // 200,000 lines before the one payload: reading them is cut into steps,
    // so neither the call nor one turn reads them all.
    QFETCH(QString, kind);
    QFETCH(QString, sent);
    QString script = to9("");
    for (int i = 0; i < 200000; ++i)
        script += QStringLiteral("Hex=0\r\n");
    script += QStringLiteral("Data=end");
    int sentWhenHandled = -1;
    QTimer event; // an event of another widget, queued before the call
    event.setSingleShot(true);
    connect(&event, &QTimer::timeout, this, [&] { sentWhenHandled = recorder.sent().size(); });
    event.start(0);
    if (kind == QLatin1String("button"))
        api->ServerButtonCmd(QStringLiteral("b1"), {script});
    else if (kind == QLatin1String("slider"))
        api->ServerSliderCmd(QStringLiteral("s1"), script, 3, 0);
    else
        api->ServerMatrixCmd(QStringLiteral("m1"), script, QString(), QString());
    QCOMPARE(recorder.sent().size(), 0);
    QTRY_VERIFY(sentWhenHandled >= 0);
    QCOMPARE(sentWhenHandled, 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.texts(), QStringList{sent}, 20000);
}

void TstScriptCore::presetInvokables()
{
    // No such matrix in the empty project: nothing is written.
    QVERIFY(api->ServerCallMatrixPreset(QStringLiteral("m1"), 0).isEmpty());
    QVERIFY(api->ServerSaveMatrixPreset(QStringLiteral("m1"), QStringLiteral("A"), QStringLiteral("M_m1_0"))
                .isEmpty());
    api->ServerDelMatrixPreset(QStringLiteral("m1"), 0, QStringLiteral("M_m1_0"));
    QCOMPARE(recorder.texts(), QStringList());
    // A name the stored form cannot carry comes back as a message.
    QVERIFY(
        !api->ServerSaveMatrixPreset(QStringLiteral("m1"), QStringLiteral("a;b"), QStringLiteral("M_m1_0"))
             .isEmpty());
    QCOMPARE(recorder.texts(), QStringList());
}

void TstScriptCore::levelReadingCrossesThreads()
{
    QThread thread;
    MeterStandIn meter;
    meter.moveToThread(&thread);
    // Connected by name, as the widget parser connects each meter thread.
    QVERIFY(connect(&meter, SIGNAL(recvStep(QString, int)), api, SLOT(listenValue(QString, int))));
    thread.start();
    QSignalSpy refresh(api, &ImServerApi::callQmlRefreshListen);
    QThread *gui = QThread::currentThread();
    QThread *ranIn = nullptr;
    connect(api, &ImServerApi::callQmlRefreshListen, this, [&] { ranIn = QThread::currentThread(); });
    QVERIFY(QMetaObject::invokeMethod(&meter, "sendReading", Qt::QueuedConnection));
    QVERIFY(refresh.wait(3000));
    QCOMPARE(refresh.at(0).at(0).toString(), QStringLiteral("-7531891"));
    QCOMPARE(refresh.at(0).at(1).toInt(), 4095);
    QCOMPARE(ranIn, gui);
    // The meter's thread ends on its own last event, handing what it did to
    // this thread where the thread checker sees it (QThread::wait is Qt's).
    QMetaObject::invokeMethod(
        &meter,
        [&meter] {
            HandOver::release(&meter);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    QVERIFY(thread.wait(30000));
    HandOver::acquire(&meter);
}

void TstScriptCore::pressDoesNotWaitForAnUpload()
{
    api->setSelPanel(QStringLiteral("3"));
    api->makeOSDImage(subtitle());
    recorder.clear();
    const QStringList plain{to9("Data=plain")};
    api->ServerButtonCmd(QStringLiteral("plain"), plain);
    // Sent within the call, while the picture still waits for its turn.
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("plain")});
    QTRY_VERIFY(sentTo(recorder, subtitleChunks));
}

void TstScriptCore::newProjectOrLoginLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("restart");
    QTest::newRow("a new project") << QStringLiteral("project");
    QTest::newRow("the next login") << QStringLiteral("login");
    QTest::newRow("a logout") << QStringLiteral("logout");
}

void TstScriptCore::newProjectOrLoginLeavesNothingBehind()
{
    QFETCH(QString, restart);
    const auto startAgain = [this, restart] { startOver(restart); };
    FakeTcpDevice device;
    QVERIFY(device.listen(QStringLiteral("192.0.2.1"), 5310));
    const QStringList press{QStringLiteral("IP=192.0.2.1\r\nPort=5310\r\nTcp=1\r\nData=press")};
    api->ServerButtonCmd(QStringLiteral("tcp"), press);
    QTRY_COMPARE(device.streams, QList<QByteArray>{"press"});
    // A subtitle waits for its upload.
    api->setSelPanel(QStringLiteral("3"));
    api->makeOSDImage(subtitle());

    startAgain();
    // The last project's connection is closed ...
    QTRY_COMPARE(device.closed, 1);
    // ... and its upload gone: a subtitle hidden now has nothing ahead of it.
    recorder.clear();
    api->closeOSD(subtitle());
    QTRY_VERIFY(recorder.texts().join(QLatin1Char(' ')).contains(QStringLiteral("\"enable\":false")));
    QVERIFY(!sentTo(recorder, subtitleChunks));
    // The next press makes a connection of its own.
    api->ServerButtonCmd(QStringLiteral("tcp"), press);
    QTRY_COMPARE(device.streams, (QList<QByteArray>{"press", "press"}));

    // Once more while another widget's connection is being made
    // (192.0.2.77 answers nothing).
    const QStringList silent{QStringLiteral("IP=192.0.2.77\r\nPort=5000\r\nTcp=1\r\nData=silent")};
    api->ServerButtonCmd(QStringLiteral("silent"), silent);
    startAgain();
    QTRY_COMPARE(device.closed, 2);
    api->ServerButtonCmd(QStringLiteral("tcp"), press);
    QTRY_COMPARE(device.streams, (QList<QByteArray>{"press", "press", "press"}));
}

// A GUI application: the subtitle picture is drawn with the system fonts.
QTEST_MAIN(TstScriptCore)
#include "tst_scriptcore.moc"
