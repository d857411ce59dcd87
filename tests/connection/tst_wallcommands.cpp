#include "StatusValue.h"
#include "WallFixture.h"

#include <QTextCodec>
#include <QtTest>

// The wall, scene and status commands byte for byte, with their
// destinations and the gaps between them.
class TstWallCommands : public QObject
{
    Q_OBJECT
private slots:
    void setWindows_data();
    void setWindows();
    void clearWall_data();
    void clearWall();
    void getWindowsRules();
    void audio();
    void queryScene();
    void sceneQueries();
    void saveChineseName();
    void refusedName();
    void deleteScene();
    void callScene_data();
    void callScene();
    void cycle_data();
    void cycle();
    void emptyCycle();
    void status_data();
    void status();
    void getStatus();
};

// The key-frame request that setWindows and callScene send last. Every row expects it at the group
// on port 12345, whatever serverIp holds.
static const char *const kKeyFrame = "{\"Function\":\"insertIDR\",\"Type\":\"System\",\"Value\":0}";

void TstWallCommands::setWindows_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QStringList>("sent");
    // Same text as the call in setWindows(), so only the destinations differ between the two rows.
    const QString list = QStringLiteral("{SetWindows;1;192.0.2.10-1,rtsp://x,0,0,960,540}");
    QTest::newRow("no server: group")
        << QString()
        << QStringList{list + " -> 224.168.1.1:41234",
                       QString::fromLatin1(kKeyFrame) + " -> 224.168.1.1:12345"};
    // With a server, the window list goes to the server on 41234, but the key-frame request still
    // goes to the group.
    QTest::newRow("server") << "192.0.2.9"
                            << QStringList{list + " -> 192.0.2.9:41234",
                                           QString::fromLatin1(kKeyFrame) + " -> 224.168.1.1:12345"};
}

void TstWallCommands::setWindows()
{
    QFETCH(QString, serverIp);
    QFETCH(QStringList, sent);
    WallFixture f;
    f.context.serverIp = serverIp;
    f.commands.setWindows(QStringLiteral("{SetWindows;1;192.0.2.10-1,rtsp://x,0,0,960,540}"));
    QCOMPARE(f.sent(), sent);
}

void TstWallCommands::clearWall_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QStringList>("sent");
    // Without a server, the clear for panel 2 goes to the group, but the follow-up GetWindows goes
    // to panel 2's node, 192.0.2.3.
    QTest::newRow("no server") << QString()
                               << QStringList{"{SetWindows;2} -> 224.168.1.1:41234",
                                              "{GetWindows;2} -> 192.0.2.3:41234"};
    QTest::newRow("server") << "192.0.2.9"
                            << QStringList{"{SetWindows;2} -> 192.0.2.9:41234",
                                           "{GetWindows;2} -> 192.0.2.9:41234"};
}

void TstWallCommands::clearWall()
{
    QFETCH(QString, serverIp);
    QFETCH(QStringList, sent);
    WallFixture f;
    f.context.serverIp = serverIp;
    // Both datagrams must carry the selected panel, 2, not the panel the fixture starts with, 1.
    f.context.selPanel = QStringLiteral("2");
    f.commands.clearWall();
    QCOMPARE(f.sent(), sent);
    // The re-query must trail the clear by at least 30 ms. Index 0 is the clear and index 1 the
    // GetWindows; each recorded datagram keeps its send time in msecs.
    QVERIFY(f.recorder.sent().at(1).msecs - f.recorder.sent().at(0).msecs >= 30);
}

void TstWallCommands::getWindowsRules()
{
    WallFixture f;
    // Panel 7 has no node and no server is set, so the query is dropped rather than sent to the
    // group.
    f.commands.getWindows(QStringLiteral("7"));
    QVERIFY(f.sent().isEmpty());
    // Two nodes with one id: the first to answer the discovery is asked.
    f.context.nodes.append({QStringLiteral("192.0.2.4"), QStringLiteral("1")});
    f.commands.getWindows(QStringLiteral("1"));
    f.context.selPanel = QStringLiteral("2");
    // refresh() takes no panel and queries whichever panel is selected, here 2, at its node
    // 192.0.2.3.
    f.commands.refresh();
    QCOMPARE(f.sent(),
             (QStringList{"{GetWindows;1} -> 192.0.2.2:41234", "{GetWindows;2} -> 192.0.2.3:41234"}));
}

void TstWallCommands::audio()
{
    WallFixture f;
    f.commands.setAudios(QStringLiteral("0.0.0.0"), QStringLiteral("{SetAudios;1;a}"));
    QVERIFY(f.sent().isEmpty());
    f.context.serverIp = QStringLiteral("192.0.2.9");
    // The audio command goes to the address passed in, not to serverIp, even though a server is
    // set here.
    f.commands.setAudios(QStringLiteral("192.0.2.20"), QStringLiteral("{SetAudios;1;a}"));
    QCOMPARE(f.sent(), QStringList{"{SetAudios;1;a} -> 192.0.2.20:41234"});
}

void TstWallCommands::queryScene()
{
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9");
    // Panel 4 has no node, and nothing is sent even though a server is set, so the query needs a
    // known node for the panel.
    f.commands.queryScene(QStringLiteral("11"), QStringLiteral("4"));
    QVERIFY(f.sent().isEmpty());
    // With the server set, panel 2's query goes to the server. After serverIp is cleared, the next
    // one goes to panel 2's node.
    f.commands.queryScene(QStringLiteral("11"), QStringLiteral("2"));
    f.context.serverIp.clear();
    f.commands.queryScene(QStringLiteral("12"), QStringLiteral("2"));
    QCOMPARE(f.sent(),
             (QStringList{"{GetScene;2;11} -> 192.0.2.9:41234", "{GetScene;2;12} -> 192.0.2.3:41234"}));
}

void TstWallCommands::sceneQueries()
{
    WallFixture f;
    f.context.selPanel = QStringLiteral("2");
    // With no server yet, the scene-name query for panel 2 goes to its node. The second call,
    // after serverIp is set, goes to the server.
    f.commands.getScenes();
    f.context.serverIp = QStringLiteral("192.0.2.9");
    f.commands.getScenes();
    // The details query never goes to the server.
    f.commands.getScenesMsg(QStringLiteral("2"));
    // The third expected datagram, {GetScenes;2} at panel 2's node, comes from the details query
    // for 2 while a server is set. The query for panel 7, which has no node, sends nothing.
    f.commands.getScenesMsg(QStringLiteral("7"));
    f.context.serverIp.clear();
    f.context.selPanel = QStringLiteral("7");
    // Panel 7 has no node and the server is cleared, so this last getScenes adds nothing to the
    // list.
    f.commands.getScenes();
    QCOMPARE(f.sent(),
             (QStringList{"{GetSceneNames;2} -> 192.0.2.3:41234", "{GetSceneNames;2} -> 192.0.2.9:41234",
                          "{GetScenes;2} -> 192.0.2.3:41234"}));
}

void TstWallCommands::saveChineseName()
{
    WallFixture f;
    f.context.selPanel = QStringLiteral("2");
    // saveScene returns true once it has sent. With no server, the save goes to the group, and a
    // GetScenes re-query goes to panel 2's node at least 10 ms later.
    QVERIFY(f.commands.saveScene(QStringLiteral("1700000000123"), QString::fromUtf8("早上")));
    const QList<SentDatagram> sent = f.recorder.sent();
    QCOMPARE(sent.size(), 2);
    // Compared through data, the raw bytes, rather than as text, because the exact bytes the
    // command encodes for the name are what this row pins down.
    QCOMPARE(sent.at(0).data, QByteArray("{SaveScene;2;1700000000123,\xd4\xe7\xc9\xcf}"));
    QCOMPARE(sent.at(0).to(), QStringLiteral("224.168.1.1:41234"));
    QCOMPARE(sent.at(1).text(), QStringLiteral("{GetScenes;2}"));
    QCOMPARE(sent.at(1).to(), QStringLiteral("192.0.2.3:41234"));
    QVERIFY(sent.at(1).msecs - sent.at(0).msecs >= 10);

    // A name outside Latin-1 would arrive as "?" in any other command.
    f.recorder.clear();
    f.context.serverIp = QStringLiteral("192.0.2.9");
    QVERIFY(f.commands.saveScene(QStringLiteral("5"), QStringLiteral("Morning")));
    // With a set server, the save with a Latin-1 name goes to the server as plain text after the
    // id and a comma.
    QCOMPARE(f.sent().at(0), QStringLiteral("{SaveScene;2;5,Morning} -> 192.0.2.9:41234"));
}

void TstWallCommands::refusedName()
{
    WallFixture f;
    // Each name holds one of the characters that delimit the {Command;panel;id,name} fields.
    // saveScene returns false and sends nothing for each of them.
    for (const char *name : {"a;b", "a,b", "a}"}) {
        QVERIFY(!f.commands.saveScene(QStringLiteral("5"), QString::fromLatin1(name)));
        QVERIFY(f.sent().isEmpty());
    }
    // The scene id is checked too: a ';' in it is refused in the same way.
    QVERIFY(!f.commands.saveScene(QStringLiteral("5;6"), QStringLiteral("ok")));
    QVERIFY(f.sent().isEmpty());
}

void TstWallCommands::deleteScene()
{
    WallFixture f;
    f.commands.delScene(QStringLiteral("11"));
    QCOMPARE(f.sent(),
             (QStringList{"{DeleteScene;1;11} -> 224.168.1.1:41234", "{GetScenes;1} -> 192.0.2.2:41234"}));
    QVERIFY(f.recorder.sent().at(1).msecs - f.recorder.sent().at(0).msecs >= 10);
}

void TstWallCommands::callScene_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("preDraw");
    QTest::addColumn<QStringList>("sent");
    const QString kf = QString::fromLatin1(kKeyFrame) + " -> 224.168.1.1:12345";
    // A plain call sends CallScene, then re-queries the windows, then sends the key frame.
    // CallScene and GetWindows follow the same server-or-group and server-or-node routing as the
    // other commands.
    QTest::newRow("call, no server") << QString() << "1" << false
                                     << QStringList{"{CallScene;1;11} -> 224.168.1.1:41234",
                                                    "{GetWindows;1} -> 192.0.2.2:41234", kf};
    QTest::newRow("call, server") << "192.0.2.9"
                                  << "1" << false
                                  << QStringList{"{CallScene;1;11} -> 192.0.2.9:41234",
                                                 "{GetWindows;1} -> 192.0.2.9:41234", kf};
    // Pre-draw only asks for the scene's layout with GetScene, either at the node or at the
    // server, followed by the key frame.
    QTest::newRow("pre-draw, node known")
        << QString() << "1" << true << QStringList{"{GetScene;1;11} -> 192.0.2.2:41234", kf};
    QTest::newRow("pre-draw, server") << "192.0.2.9"
                                      << "1" << true << QStringList{"{GetScene;1;11} -> 192.0.2.9:41234", kf};
    // Panel 8 has no node, so with pre-draw even a set server receives nothing, and only the key
    // frame goes out.
    QTest::newRow("pre-draw, no node") << "192.0.2.9"
                                       << "8" << true << QStringList{kf};
}

void TstWallCommands::callScene()
{
    QFETCH(QString, serverIp);
    QFETCH(QString, panel);
    QFETCH(bool, preDraw);
    QFETCH(QStringList, sent);
    WallFixture f;
    f.context.serverIp = serverIp;
    f.context.selPanel = panel;
    f.commands.callScene(QStringLiteral("11"), preDraw);
    QCOMPARE(f.sent(), sent);
    // Timing is checked only for a plain call, where index 1 is the GetWindows that must trail
    // CallScene by 30 ms. Pre-draw rows have no such pair.
    if (!preDraw)
        QVERIFY(f.recorder.sent().at(1).msecs - f.recorder.sent().at(0).msecs >= 30);
}

void TstWallCommands::cycle_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QStringList>("sent");
    // The status value is a JSON text wrapped in quotes, holding the members, the time and the
    // panel as uuid. It is embedded unescaped both in SetStatus and in SaveClientInfo, under the
    // key "2_cycle".
    const QString value =
        QStringLiteral("\"{\"memb\":[\"11\",\"12\"],\"obj\":\"cycle\",\"time\":\"30\",\"uuid\":\"2\"}\"");
    const QString status1 = QStringLiteral("{SetStatus;%1} -> 224.168.1.1:41234").arg(value);
    const QString status2 = QStringLiteral("{SaveClientInfo;2_cycle,%1} -> 224.168.1.1:41234").arg(value);
    // Order with a server: stop polling (time 0) at the server and at the group, then start with
    // time 30 and members 11,12 at the server and at panel 2's node, then the two status datagrams
    // to the group.
    QTest::newRow("server and node") << "192.0.2.9"
                                     << QStringList{"{SetScenesPolling;2;0} -> 192.0.2.9:41234",
                                                    "{SetScenesPolling;2;0} -> 224.168.1.1:41234",
                                                    "{SetScenesPolling;2;30;11,12} -> 192.0.2.9:41234",
                                                    "{SetScenesPolling;2;30;11,12} -> 192.0.2.3:41234",
                                                    status1,
                                                    status2};
    // Without a server, the stop goes only to the group and the start only to the node, so the
    // list is two datagrams shorter.
    QTest::newRow("node only") << QString()
                               << QStringList{"{SetScenesPolling;2;0} -> 224.168.1.1:41234",
                                              "{SetScenesPolling;2;30;11,12} -> 192.0.2.3:41234", status1,
                                              status2};
}

void TstWallCommands::cycle()
{
    QFETCH(QString, serverIp);
    QFETCH(QStringList, sent);
    WallFixture f;
    f.context.serverIp = serverIp;
    f.context.selPanel = QStringLiteral("2");
    f.commands.callSceneCycle(QStringList{"11", "12"}, QStringLiteral("30"));
    QCOMPARE(f.sent(), sent);
    const QList<SentDatagram> d = f.recorder.sent();
    // stopCount is the number of stop datagrams. For example, with a server it is 2, so index 2,
    // the first start, must follow index 1, the last stop, by at least 16 ms.
    const int stopCount = serverIp.isEmpty() ? 1 : 2;
    QVERIFY(d.at(stopCount).msecs - d.at(stopCount - 1).msecs >= 16);
}

void TstWallCommands::emptyCycle()
{
    WallFixture f;
    f.context.selPanel = QStringLiteral("2");
    // An empty member list drops the trailing members field from the start command at index 1, and
    // the status value at index 2 carries an empty memb array.
    f.commands.callSceneCycle(QStringList(), QStringLiteral("30"));
    QCOMPARE(f.sent().at(1), QStringLiteral("{SetScenesPolling;2;30} -> 192.0.2.3:41234"));
    QVERIFY(f.sent().at(2).contains(QStringLiteral("\"memb\":[]")));
}

void TstWallCommands::status_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("announce");
    QTest::addColumn<QByteArray>("store");
    // Each setStatus call yields a SetStatus announce and a SaveClientInfo store keyed by uuid,
    // and both go to the group.
    QTest::newRow("button") << "a1" << StatusValue::button(QStringLiteral("a1"), true)
                            << QByteArray("{SetStatus;B_a1_1}") << QByteArray("{SaveClientInfo;a1,B_a1_1}");
    // The slider value 33.3333333 appears as 33.3333, six significant digits, in both datagrams.
    QTest::newRow("slider") << "s1" << StatusValue::slider(QStringLiteral("s1"), 33.3333333)
                            << QByteArray("{SetStatus;S_s1_33.3333}")
                            << QByteArray("{SaveClientInfo;s1,S_s1_33.3333}");
    // Only m7's store gains the "&*old*&_0_0_0" tail, which the announce lacks. m8 in the next row
    // gets no tail, so whether it is added depends on the key.
    QTest::newRow("matrix with presets") << "m7"
                                         << "M_m7_2_-1_-1" << QByteArray("{SetStatus;M_m7_2_-1_-1}")
                                         << QByteArray("{SaveClientInfo;m7,M_m7_2_-1_-1&*old*&_0_0_0}");
    QTest::newRow("matrix of another key keeps its presets out")
        << "m8"
        << "M_m8_1" << QByteArray("{SetStatus;M_m8_1}") << QByteArray("{SaveClientInfo;m8,M_m8_1}");
    // A subtitle whose text contains ';' and ',' is sent as it is, in UTF-8 bytes, inside both
    // datagrams, with nothing escaped.
    QTest::newRow("subtitle in UTF-8, not escaped")
        << "1" << QString::fromUtf8("\"{\"obj\":\"osd\",\"text\":\"会议;a,b\"}\"")
        << QByteArray("{SetStatus;\"{\"obj\":\"osd\",\"text\":\"\xe4\xbc\x9a\xe8\xae\xae;a,b\"}\"}")
        << QByteArray("{SaveClientInfo;1,\"{\"obj\":\"osd\",\"text\":\"\xe4\xbc\x9a\xe8\xae\xae;a,b\"}\"}");
}

void TstWallCommands::status()
{
    QFETCH(QString, uuid);
    QFETCH(QString, value);
    QFETCH(QByteArray, announce);
    QFETCH(QByteArray, store);
    WallFixture f;
    f.context.serverIp = QStringLiteral("192.0.2.9"); // plays no part
    f.commands.setStatus(uuid, value);
    const QList<SentDatagram> d = f.recorder.sent();
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.at(0).data, announce);
    QCOMPARE(d.at(1).data, store);
    QCOMPARE(d.at(0).to(), QStringLiteral("224.168.1.1:41234"));
    QCOMPARE(d.at(1).to(), QStringLiteral("224.168.1.1:41234"));
}

void TstWallCommands::getStatus()
{
    WallFixture f;
    // nodeIndex 1 reaches 192.0.2.3. Indices -1 and 2 send nothing, so only the index of an
    // existing node is used.
    f.context.nodeIndex = 1;
    f.commands.getStatus(QStringLiteral("a1"));
    f.context.nodeIndex = -1;
    f.commands.getStatus(QStringLiteral("a2"));
    f.context.nodeIndex = 2;
    f.commands.getStatus(QStringLiteral("a3"));
    QCOMPARE(f.sent(), QStringList{"{GetClientInfo;a1} -> 192.0.2.3:41234"});
}

QTEST_GUILESS_MAIN(TstWallCommands)
#include "tst_wallcommands.moc"
