#include "ScopedLogCapture.h"
#include "WallFixture.h"

#include <QTextCodec>
#include <QtTest>

// Every reply form of the command port, as (datagram, sender) to (signals to
// QML, follow-up requests with their pause).
class TstReplyDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void storedMatrixReplacesPresets();
    void cameraTreeReplacesEarlierAnswer();
    void cameraTreeAfterProjectReload();
    void gbkSceneNames();
    void burstAsksOncePerPanel();
    void floodStillAsksAndEndsOnTheLast();
    void followUpsKeepTheirSpacing();
    void pendingFollowUpsAreCapped();
    void floodLinesStayWithinTheBudget_data();
    void floodLinesStayWithinTheBudget();
    void ownPeersKeepTheirShareOfTheLog();
};

using Rows = QStringList;

void TstReplyDispatcher::dispatch_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QStringList>("sent");
    // Least ms between the reply and the first follow-up (or the end of the
    // handling, when nothing is sent); 0: no pause at all.
    QTest::addColumn<int>("gap");

    const QString node = QStringLiteral("192.0.2.2");
    const QString own = QStringLiteral("192.0.2.1");
    const QString none;
    const QString server = QStringLiteral("192.0.2.9");

    // ---- window lists
    QTest::newRow("empty window list")
        << QByteArray("{GetWindows;1}") << node << none << Rows{"clearBlock 1"} << Rows{} << 0;
    QTest::newRow("windows of 6 and 7 fields")
        << QByteArray("{GetWindows;1;192.0.2.10-1,rtsp://x,0,0,960,540;192.0.2.99-1,rtsp://y,960,0,960,540,"
                      "1_1700000000000}")
        << node << none
        << Rows{"clearBlock 1",
                "addBlock 1 "
                "{\"h\":\"540\",\"src_ip\":\"192.0.2.10-1\",\"type\":0,\"url\":\"rtsp://192.0.2.10-1/"
                "main\",\"url2\":\"rtsp://192.0.2.10-1/sub\",\"w\":\"960\",\"x\":\"0\",\"y\":\"0\"}",
                "addBlock 1 "
                "{\"h\":\"540\",\"id\":\"1_1700000000000\",\"index\":\"1\",\"src_ip\":\"192.0.2.99-1\","
                "\"type\":1,\"url\":\"rtsp://y\",\"w\":\"960\",\"x\":\"960\",\"y\":\"0\"}"}
        << Rows{} << 0;
    QTest::newRow("window of a multi-signal the model lacks")
        << QByteArray("{GetWindows;1;a-1,u,0,0,1,1,5_17}") << node << none
        << Rows{"clearBlock 1", "addBlock 1 {\"h\":\"1\",\"id\":\"5_17\",\"index\":\"-1\",\"src_ip\":\"a-1\","
                                "\"type\":1,\"url\":\"u\",\"w\":\"1\",\"x\":\"0\",\"y\":\"0\"}"}
        << Rows{} << 0;
    QTest::newRow("own window list ignored")
        << QByteArray("{GetWindows;1;a-1,u,0,0,1,1}") << own << none << Rows{} << Rows{} << 0;
    // Regressions: a window list replaced the panel's windows whoever sent
    // it. It answers the query, so only the address the query went to (the
    // server, or without one the panel's node) is heard.
    const QString stranger = QStringLiteral("192.0.2.66");
    QTest::newRow("window list from a stranger ignored")
        << QByteArray("{GetWindows;1;a-1,u,0,0,1,1}") << stranger << none << Rows{} << Rows{} << 0;
    QTest::newRow("window list from another panel's node ignored")
        << QByteArray("{GetWindows;2;a-1,u,0,0,1,1}") << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("window list from the panel node with a server ignored")
        << QByteArray("{GetWindows;1;a-1,u,0,0,1,1}") << node << server << Rows{} << Rows{} << 0;
    QTest::newRow("window list from the server")
        << QByteArray("{GetWindows;2}") << server << server << Rows{"clearBlock 2"} << Rows{} << 0;
    QTest::newRow("window list of a panel no node carries ignored")
        << QByteArray("{GetWindows;7}") << node << none << Rows{} << Rows{} << 0;

    // ---- notifications: the windows are asked again 30 ms later
    for (const char *name : {"SetWindows", "ResizeWindows", "ReurlWindows", "RecropWindows"}) {
        const QByteArray datagram = QByteArray("{") + name + ";1;a-1,u,0,0,1,1}";
        QTest::newRow(qPrintable(QStringLiteral("%1 asks the panel node").arg(QLatin1String(name))))
            << datagram << node << none << Rows{} << Rows{"{GetWindows;1} -> 192.0.2.2:41234"} << 30;
    }
    QTest::newRow("notification with a server asks the server")
        << QByteArray("{SetWindows;2}") << node << server << Rows{}
        << Rows{"{GetWindows;2} -> 192.0.2.9:41234"} << 30;
    QTest::newRow("own notification still handled") << QByteArray("{SetWindows;2}") << own << none << Rows{}
                                                    << Rows{"{GetWindows;2} -> 192.0.2.3:41234"} << 30;
    // The pause comes before the query finds no node.
    QTest::newRow("notification for an unknown panel sends nothing")
        << QByteArray("{SetWindows;7}") << node << none << Rows{} << Rows{} << 30;

    // ---- scenes
    QTest::newRow("scene saved elsewhere") << QByteArray("{SaveScene;2;11,Morning}") << node << server
                                           << Rows{} << Rows{"{GetScenes;2} -> 192.0.2.3:41234"} << 30;
    QTest::newRow("scene call of three parts")
        << QByteArray("{CallScene;1;11}") << node << none << Rows{"refreshScene 11"}
        << Rows{"{GetWindows;1} -> 192.0.2.2:41234"} << 30;
    QTest::newRow("scene call of two parts") << QByteArray("{CallScene;1}") << node << none << Rows{}
                                             << Rows{"{GetWindows;1} -> 192.0.2.2:41234"} << 30;
    QTest::newRow("scene names") << QByteArray("{GetSceneNames;1;11,Morning;12,Evening}") << node << none
                                 << Rows{"addScenes 1 11|12 Morning|Evening"} << Rows{} << 0;
    QTest::newRow("own scene names ignored")
        << QByteArray("{GetSceneNames;1;11,Morning}") << own << none << Rows{} << Rows{} << 0;
    QTest::newRow("scene details")
        << QByteArray("{GetScenes;1;11,Morning,{SetWindows;1;192.0.2.11-1,u,0,0,1920,1080}}") << node << none
        << Rows{"scenesMsg "
                "{\"panel_id\":\"1\",\"scene_array\":[{\"scene_blocks\":[{\"h\":\"1080\",\"src_ip\":"
                "\"192.0.2.11-1\",\"type\":0,\"url\":\"rtsp://192.0.2.11-1/main\",\"url2\":\"rtsp://"
                "192.0.2.11-1/"
                "sub\",\"w\":\"1920\",\"x\":\"0\",\"y\":\"0\"}],\"scene_id\":\"11\",\"scene_name\":"
                "\"Morning\"}]}"}
        << Rows{} << 0;

    // ---- status reports and answers
    QTest::newRow("slider announcement")
        << QByteArray("{SetStatus;S_s1_0.5}") << node << none
        << Rows{"refreshSlider {\"uuid\":\"s1\",\"value\":\"0.5\"}"} << Rows{} << 0;
    QTest::newRow("button announcement")
        << QByteArray("{SetStatus;B_a1_1}") << node << none
        << Rows{"refreshButtonAct {\"uuid\":\"a1\",\"value\":\"1\"}"} << Rows{} << 0;
    QTest::newRow("button answer") << QByteArray("{GetClientInfo;B_a1_0}") << node << none
                                   << Rows{"refreshButton {\"uuid\":\"a1\",\"value\":\"0\"}"} << Rows{} << 0;
    QTest::newRow("own status ignored")
        << QByteArray("{SetStatus;B_a1_1}") << own << none << Rows{} << Rows{} << 0;
    QTest::newRow("matrix announcement lists stored presets")
        << QByteArray("{SetStatus;M_m7_2_-1_-1}") << node << none
        << Rows{"refreshMatrix {\"preset\":[\"old\"],\"uuid\":\"m7\",\"value\":[\"2\",\"-1\",\"-1\"]}"}
        << Rows{} << 0;
    QTest::newRow("unknown matrix ignored")
        << QByteArray("{SetStatus;M_m9_1}") << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("matrix answer with presets")
        << QByteArray("{GetClientInfo;M_m7_2_-1_-1&*p1*&_0_1_-1&*p2*&_1_1_1}") << node << none
        << Rows{"refreshMatrix {\"preset\":[\"p1\",\"p2\"],\"uuid\":\"m7\",\"value\":[\"2\",\"-1\",\"-1\"]}"}
        << Rows{} << 0;
    QTest::newRow("quoted subtitle object")
        << QByteArray("{SetStatus;\"{\"enable\":true,\"obj\":\"osd\",\"text\":\"a;b,c\",\"uuid\":\"1\"}\"}")
        << node << none
        << Rows{"refreshOSD {\"enable\":true,\"obj\":\"osd\",\"text\":\"a;b,c\",\"uuid\":\"1\"}"} << Rows{}
        << 0;
    QTest::newRow("subtitle in UTF-8")
        << QByteArray("{GetClientInfo;\"{\"obj\":\"osd\",\"text\":\"\xe4\xbc\x9a\xe8\xae\xae\"}\"}") << node
        << none << Rows{QString::fromUtf8("refreshOSD {\"obj\":\"osd\",\"text\":\"会议\"}")} << Rows{} << 0;
    QTest::newRow("cycle announcement gives nothing")
        << QByteArray("{SetStatus;\"{\"memb\":[\"11\"],\"obj\":\"cycle\",\"time\":\"30\",\"uuid\":\"1\"}\"}")
        << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("cycle answer")
        << QByteArray("{GetClientInfo;\"{\"memb\":[\"11\",\"12\"],\"obj\":\"cycle\",\"time\":\"30\",\"uuid\":"
                      "\"1\"}\"}")
        << node << none
        << Rows{"refreshCycle {\"memb\":[\"11\",\"12\"],\"obj\":\"cycle\",\"time\":\"30\",\"uuid\":\"1\"}"}
        << Rows{} << 0;
    QTest::newRow("other kind only logged")
        << QByteArray("{SetStatus;O_x_1}") << node << none << Rows{} << Rows{} << 0;
    // Regressions: the JSON of a status value was parsed from any sender
    // and at any size. The query goes to the chosen node, so only a node's
    // answer is read; announcements come from the other clients too, and
    // are bounded.
    QTest::newRow("subtitle answer not from a node")
        << QByteArray("{GetClientInfo;\"{\"obj\":\"osd\",\"text\":\"x\",\"uuid\":\"1\"}\"}") << stranger
        << none << Rows{} << Rows{} << 0;
    QTest::newRow("cycle answer not from a node")
        << QByteArray(
               "{GetClientInfo;\"{\"memb\":[\"11\"],\"obj\":\"cycle\",\"time\":\"30\",\"uuid\":\"1\"}\"}")
        << stranger << none << Rows{} << Rows{} << 0;
    QTest::newRow("button answer not from a node still read")
        << QByteArray("{GetClientInfo;B_a1_0}") << stranger << none
        << Rows{"refreshButton {\"uuid\":\"a1\",\"value\":\"0\"}"} << Rows{} << 0;
    QTest::newRow("subtitle announcement of another client")
        << QByteArray("{SetStatus;\"{\"obj\":\"osd\",\"text\":\"x\",\"uuid\":\"1\"}\"}") << stranger << none
        << Rows{"refreshOSD {\"obj\":\"osd\",\"text\":\"x\",\"uuid\":\"1\"}"} << Rows{} << 0;
    const QByteArray longText(ReplyDispatcher::maxStatusJsonChars, 'w');
    QTest::newRow("subtitle announcement too long to read")
        << QByteArray("{SetStatus;\"{\"obj\":\"osd\",\"text\":\"" + longText + "\",\"uuid\":\"1\"}\"}")
        << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("subtitle answer too long to read")
        << QByteArray("{GetClientInfo;\"{\"obj\":\"osd\",\"text\":\"" + longText + "\",\"uuid\":\"1\"}\"}")
        << node << none << Rows{} << Rows{} << 0;

    // ---- encoder settings
    QTest::newRow("venc with two keys")
        << QByteArray("[venc]\nwidth=1920\nheight=1080\n") << node << none
        << Rows{"signalMsg {\"[venc]\":\"\",\"height\":\"1080\",\"width\":\"1920\"}"} << Rows{} << 0;
    QTest::newRow("own venc ignored")
        << QByteArray("[venc]\nwidth=1920\n") << own << none << Rows{} << Rows{} << 0;

    // ---- camera tree
    const QByteArray tree("{\"code\":0,\"data\":{\"list\":[{\"id\":\"192.0.2.50-IPC\",\"name\":\"Gate\"},"
                          "{\"id\":\"192.0.2.51-IPC\",\"name\":\"Hall\"},{\"id\":\"192.0.2.52-IPC\",\"name\":"
                          "\"Yard\"}]},\"response\":\"GetSignalResourcesTree\"}");
    QTest::newRow("camera tree from the server")
        << tree << server << server << Rows{"refreshIPCList 1"} << Rows{} << 0;
    QTest::newRow("camera tree from another host") << tree << node << server << Rows{} << Rows{} << 0;
    QTest::newRow("camera tree without a server") << tree << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("camera tree with an error code")
        << QByteArray(
               "{\"code\":1,\"data\":{\"list\":[{\"id\":\"x\"}]},\"response\":\"GetSignalResourcesTree\"}")
        << server << server << Rows{} << Rows{} << 0;

    // ---- the rest
    QTest::newRow("upload report only logged")
        << QByteArray("{Uploaded;1}") << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("unknown reply") << QByteArray("{Whatever;1}") << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("empty datagram") << QByteArray() << node << none << Rows{} << Rows{} << 0;
    QTest::newRow("zero byte ends the text") << QByteArray("{GetWindows;1}\0{GetWindows;2}", 29) << node
                                             << none << Rows{"clearBlock 1"} << Rows{} << 0;
}

void TstReplyDispatcher::dispatch()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, sender);
    QFETCH(QString, serverIp);
    QFETCH(QStringList, emitted);
    QFETCH(QStringList, sent);
    QFETCH(int, gap);

    WallFixture f;
    f.context.serverIp = serverIp;
    DatagramRecorder recorder; // its clock starts with the reply
    f.wire.setSink(&recorder);
    f.dispatcher.dispatch(datagram, QHostAddress(sender));
    // Nothing is sent from inside the dispatch: a follow-up waits on a timer.
    QVERIFY(recorder.sent().isEmpty());
    QCOMPARE(f.emitted, emitted);
    QCOMPARE(f.dispatcher.pendingFollowUps(), gap > 0 ? 1 : 0);
    QTRY_COMPARE(f.dispatcher.pendingFollowUps(), 0);

    QStringList got;
    for (const SentDatagram &d : recorder.sent())
        got << d.text() + QStringLiteral(" -> ") + d.to();
    QCOMPARE(got, sent);
    if (!sent.isEmpty())
        QVERIFY2(recorder.sent().at(0).msecs >= gap,
                 qPrintable(QString::number(recorder.sent().at(0).msecs)));
}

void TstReplyDispatcher::storedMatrixReplacesPresets()
{
    WallFixture f;
    f.dispatcher.dispatch("{GetClientInfo;M_m7_2_-1_-1&*p1*&_0_1_-1&*p2*&_1_1_1}", QHostAddress("192.0.2.2"));
    QCOMPARE(f.model.matrixDataList.at(0).presets, (QStringList{"p1*&_0_1_-1", "p2*&_1_1_1"}));
    // An announcement never changes what is stored.
    f.dispatcher.dispatch("{SetStatus;M_m7_0_0_0}", QHostAddress("192.0.2.2"));
    QCOMPARE(f.model.matrixDataList.at(0).presets.size(), 2);
    // The store is then what the next announcement lists.
    QVERIFY(f.emitted.last().contains(QStringLiteral("\"preset\":[\"p1\",\"p2\"]")));
}

static QByteArray cameraTree(const QStringList &ids)
{
    QByteArray list;
    for (const QString &id : ids)
        list += (list.isEmpty() ? "" : ",") + QByteArray("{\"id\":\"") + id.toLatin1() + "\",\"name\":\"n\"}";
    return "{\"code\":0,\"data\":{\"list\":[" + list + "]},\"response\":\"GetSignalResourcesTree\"}";
}

void TstReplyDispatcher::cameraTreeReplacesEarlierAnswer()
{
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9");
    const QHostAddress server(f.context.serverIp);
    f.dispatcher.dispatch(cameraTree({"c1", "c2", "c3"}), server);
    QCOMPARE(f.model.signalDataList.size(), 6);
    QCOMPARE(f.model.groupDataList.size(), 2);
    QCOMPARE(f.model.groupDataList.at(1).signalIndexes, (QVector<int>{3, 4, 5}));
    QVERIFY(f.model.groupDataList.at(1).name.isEmpty());

    f.dispatcher.dispatch(cameraTree({"c4"}), server);
    QCOMPARE(f.model.signalDataList.size(), 4);
    QCOMPARE(f.model.signalDataList.at(3).ip, QStringLiteral("c4"));
    QCOMPARE(f.model.groupDataList.size(), 2);
    QCOMPARE(f.model.groupDataList.at(1).signalIndexes, (QVector<int>{3}));
    QCOMPARE(f.emitted, (QStringList{"refreshIPCList 1", "refreshIPCList 1"}));
    // Project signals are untouched.
    QCOMPARE(f.model.signalDataList.at(0).ip, QStringLiteral("192.0.2.10-1"));
}

void TstReplyDispatcher::cameraTreeAfterProjectReload()
{
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9");
    const QHostAddress server(f.context.serverIp);
    f.dispatcher.dispatch(cameraTree({"c1", "c2"}), server);
    // A new project: the loader rebuilt the lists with other signals.
    f.model.signalDataList.erase(f.model.signalDataList.begin() + 3, f.model.signalDataList.end());
    f.model.groupDataList.removeLast();
    signal_data extra;
    extra.ip = QStringLiteral("192.0.2.12-1");
    f.model.signalDataList.append(extra);
    f.model.signalDataList.append(extra);
    f.model.groupDataList.append(group_data());
    f.dispatcher.dispatch(cameraTree({"c9"}), server);
    // Nothing of the new project is taken for old cameras.
    QCOMPARE(f.model.signalDataList.size(), 6);
    QCOMPARE(f.model.signalDataList.at(4).ip, QStringLiteral("192.0.2.12-1"));
    QCOMPARE(f.model.signalDataList.at(5).ip, QStringLiteral("c9"));
    QCOMPARE(f.model.groupDataList.size(), 3);
}

void TstReplyDispatcher::gbkSceneNames()
{
    WallFixture f;
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    f.dispatcher.dispatch(gbk->fromUnicode(QString::fromUtf8("{GetSceneNames;1;11,早上}")),
                          QHostAddress("192.0.2.2"));
    QCOMPARE(f.emitted, QStringList{QString::fromUtf8("addScenes 1 11 早上")});
}

void TstReplyDispatcher::burstAsksOncePerPanel()
{
    // A burst of notifications for two panels: each panel is asked once,
    // at least the pause after its last notification, and the dispatch of
    // the burst returns before anything is sent.
    WallFixture f;
    // However long the burst takes on a busy machine, it is one burst.
    f.dispatcher.setMaxFollowUpDelay(600000);
    QElapsedTimer clock; // started after the recorder's
    clock.start();
    // When the last notification of each panel was handed over: its query
    // leaves at least the pause after that.
    qint64 lastOfPanel[2] = {0, 0};
    for (int i = 0; i < 200; ++i) {
        lastOfPanel[i % 2] = clock.elapsed();
        f.dispatcher.dispatch(i % 2 ? "{ResizeWindows;2}" : "{SetWindows;1;a-1,u,0,0,1,1}",
                              QHostAddress("192.0.2.2"));
    }
    QVERIFY(f.recorder.sent().isEmpty());
    QCOMPARE(f.dispatcher.pendingFollowUps(), 2);
    // The event loop runs while the queries wait.
    bool loopRan = false;
    QTimer::singleShot(0, [&loopRan] { loopRan = true; });
    QTRY_VERIFY(loopRan);
    QTRY_COMPARE(f.dispatcher.pendingFollowUps(), 0);
    QCOMPARE(f.sent(),
             (QStringList{"{GetWindows;1} -> 192.0.2.2:41234", "{GetWindows;2} -> 192.0.2.3:41234"}));
    // The recorder's clock started with the fixture, before the burst.
    QVERIFY(f.recorder.sent().at(0).msecs >= lastOfPanel[0] + ReplyDispatcher::followUpPause);
    QVERIFY(f.recorder.sent().at(1).msecs >= lastOfPanel[1] + ReplyDispatcher::followUpPause);
    QVERIFY(f.recorder.sent().at(1).nsecs - f.recorder.sent().at(0).nsecs >=
            ReplyDispatcher::followUpPause * qint64(1000000));
}

void TstReplyDispatcher::floodStillAsksAndEndsOnTheLast()
{
    // Notifications keep coming for longer than the longest delay: the panel
    // is still asked meanwhile, never has more than one query waiting, and is
    // asked once more at least the pause after the last notification.
    WallFixture f;
    f.dispatcher.setMaxFollowUpDelay(100);
    QElapsedTimer clock; // started after the recorder's
    clock.start();
    int ticks = 0;
    int mostPending = 0;
    int duringFlood = 0;
    qint64 lastNotification = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        f.dispatcher.dispatch("{SetWindows;1}", QHostAddress("192.0.2.2"));
        lastNotification = clock.elapsed();
        mostPending = qMax(mostPending, f.dispatcher.pendingFollowUps());
        if (++ticks == 40) {
            feeder.stop();
            duringFlood = f.recorder.sent().size();
        }
    });
    feeder.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(!feeder.isActive(), 20000);
    QVERIFY2(duringFlood >= 1, "a panel notified without a break is still asked");
    QTRY_COMPARE(f.dispatcher.pendingFollowUps(), 0);
    QCOMPARE(mostPending, 1);
    QVERIFY(f.recorder.sent().size() > duringFlood);
    QVERIFY(f.recorder.sent().last().msecs >= lastNotification + ReplyDispatcher::followUpPause);
    for (const SentDatagram &d : f.recorder.sent())
        QCOMPARE(d.text(), QStringLiteral("{GetWindows;1}"));
}

void TstReplyDispatcher::followUpsKeepTheirSpacing()
{
    // Notifications of different kinds and panels, one each: every query
    // leaves, in the order of the notifications, the pause after the one
    // before it.
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9");
    for (const char *n : {"{SetWindows;1}", "{SaveScene;2;11,M}", "{CallScene;2;11}", "{RecropWindows;3}"})
        f.dispatcher.dispatch(n, QHostAddress("192.0.2.2"));
    QTRY_COMPARE(f.dispatcher.pendingFollowUps(), 0);
    QCOMPARE(f.sent(),
             (QStringList{"{GetWindows;1} -> 192.0.2.9:41234", "{GetScenes;2} -> 192.0.2.3:41234",
                          "{GetWindows;2} -> 192.0.2.9:41234", "{GetWindows;3} -> 192.0.2.9:41234"}));
    for (int i = 1; i < f.recorder.sent().size(); ++i)
        QVERIFY(f.recorder.sent().at(i).nsecs - f.recorder.sent().at(i - 1).nsecs >=
                ReplyDispatcher::followUpPause * qint64(1000000));
}

void TstReplyDispatcher::pendingFollowUpsAreCapped()
{
    // Every notification names another panel: the waiting queries stop at
    // the cap.
    WallFixture f;
    for (int i = 0; i < ReplyDispatcher::maxPendingFollowUps + 50; ++i)
        f.dispatcher.dispatch("{SetWindows;p" + QByteArray::number(i) + "}", QHostAddress("192.0.2.2"));
    QCOMPARE(f.dispatcher.pendingFollowUps(), ReplyDispatcher::maxPendingFollowUps);
}

void TstReplyDispatcher::floodLinesStayWithinTheBudget_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("handled");
    QTest::newRow("scene names") << QByteArray("{GetSceneNames;1;%1,Scene %1}") << "addScenes";
    QTest::newRow("status reports") << QByteArray("{SetStatus;S_slider_%1}") << "refreshSlider";
    // JSON from anyone but the server is not even read: no line with its text.
    QTest::newRow("camera trees not from the server")
        << QByteArray("{\"code\":0,\"response\":\"GetSignalResourcesTree\",\"n\":%1}") << "";
}

// Regression: every reply wrote its lines whatever the rate, each one
// different, so folding caught none: a flood from one address filled the
// day's log, and a window change after it left no line.
void TstReplyDispatcher::floodLinesStayWithinTheBudget()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, handled);
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9");
    qint64 now = 0;
    f.dispatcher.logBudget().setClock([&now] { return now; });
    const LogBudget::Limits limits;
    const int flood = 20000;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    for (int i = 0; i < flood; ++i) {
        QByteArray datagram = reply;
        datagram.replace("%1", QByteArray::number(i) + QByteArray(200, 'x'));
        f.dispatcher.dispatch(datagram, QHostAddress(QStringLiteral("192.0.2.66")));
    }
    // Every reply is still acted on; the lines are not all written.
    if (!handled.isEmpty())
        QCOMPARE(f.emitted.filter(handled).size(), flood);
    QVERIFY2(log.chars() <= limits.burstBytes, qPrintable(QString::number(log.chars())));
    if (handled.isEmpty())
        QVERIFY(log.with(QStringLiteral("GetSignalResourcesTree")).isEmpty());
    // The interval over, the counts of the sender are written.
    now += limits.reportMsecs;
    f.dispatcher.dispatch("{SetWindows;1}", QHostAddress(QStringLiteral("192.0.2.2")));
    const QStringList counts = log.with(QStringLiteral("\"192.0.2.66\""));
    QVERIFY2(!counts.filter(QStringLiteral("lines not logged")).isEmpty() ||
                 !counts.filter(QStringLiteral("%1 datagrams dropped").arg(flood)).isEmpty(),
             qPrintable(counts.join(QLatin1Char('\n'))));
    // The bucket has refilled: the next reply's line is written.
    QVERIFY(!log.with(QStringLiteral("{SetWindows;1}")).isEmpty());
}

// Regression: one peer's window lists at 4 a second spent the command
// port's budget for all: the answers of the node and of the server went
// unlogged ("218 + 472 lines not logged"). Their lines keep a share of
// their own.
void TstReplyDispatcher::ownPeersKeepTheirShareOfTheLog()
{
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9");
    f.context.nodes.append({QStringLiteral("192.0.2.2"), QStringLiteral("7")});
    qint64 now = 0;
    f.dispatcher.logBudget().setClock([&now] { return now; });
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    const QHostAddress peer(QStringLiteral("192.0.2.66"));
    int own = 0;
    for (now = 0; now < 120 * 1000; now += 250) {
        f.dispatcher.dispatch("{SetWindows;1}", peer);
        if (now % 2000 == 0) {
            const QByteArray n = QByteArray::number(own++);
            f.dispatcher.dispatch("{GetSceneNames;7;" + n + ",Node " + n + '}',
                                  QHostAddress(QStringLiteral("192.0.2.2")));
            f.dispatcher.dispatch("{GetSceneNames;7;" + n + ",Server " + n + '}',
                                  QHostAddress(QStringLiteral("192.0.2.9")));
        }
    }
    for (int n = 0; n < own; ++n) {
        for (const char *who : {"Node", "Server"}) {
            const QString reply = QStringLiteral("{GetSceneNames;7;%1,%2 %1}").arg(n).arg(QLatin1String(who));
            QVERIFY2(!log.with(reply).isEmpty(), qPrintable(reply));
        }
    }
    // The peer's lines were bounded, and what was left out is counted
    // against it alone.
    QVERIFY(f.dispatcher.logBudget().linesLeftOut() > 0);
    now += LogBudget::Limits().reportMsecs;
    f.dispatcher.logBudget().report();
    QVERIFY(!log.with(QStringLiteral("\"192.0.2.66\"")).filter(QStringLiteral("lines not logged")).isEmpty());
    QVERIFY(log.with(QStringLiteral("\"192.0.2.2\"")).filter(QStringLiteral("lines not logged")).isEmpty());
    QVERIFY(log.with(QStringLiteral("\"192.0.2.9\"")).filter(QStringLiteral("lines not logged")).isEmpty());
}

QTEST_GUILESS_MAIN(TstReplyDispatcher)
#include "tst_replydispatcher.moc"
