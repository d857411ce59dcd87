// The wall, scene, status and event paths against the fake node (192.0.2.2,
// id 7) and the second peer (192.0.2.3: another client and an event source)
// of the peer namespace; the client is 192.0.2.1.
#include "FakeControl.h"
#include "FakeWallStore.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{
// The client's data directory, one for the whole run.
QString dataDir()
{
    // Created on the first call and kept until the program exits, so every test and the api see
    // the same directory, which QTemporaryDir removes at exit.
    static QTemporaryDir dir;
    return dir.path();
}
} // namespace

// QtTest runs the private slots in declaration order, and all of them share the one api logged in
// by initTestCase, so later tests see what earlier ones left behind. For example, scenesRoundTrip
// expects two blocks per scene because windowListComesBackAsBlocks put two windows on the wall.
class TstWallCommandsE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowListComesBackAsBlocks();
    void otherClientsButtonReachesQml();
    void scenesRoundTrip();
    void statusValuesStoredAndReadBack();
    void alarmAnsweredToItsSource();
    void cameraTreeOnlyFromTheServer();

private:
    // The fake node of panel 7. The tests read its journal of received commands and send it
    // control requests through ask.
    FakeControl fake;
    // A second endpoint at 192.0.2.3. It sends group datagrams and events as another client would,
    // and records what is sent back to it.
    FakeControl peer;
    std::unique_ptr<ImServerApi> api;
    QString client;
    // The panel id the fake node must be discovered as; it is also the first field of the wall and
    // status commands.
    const QString panel = QStringLiteral("7");
};

void TstWallCommandsE2e::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(fake.openNode());
    QVERIFY(fake.reset());
    QVERIFY(peer.open(QHostAddress(QStringLiteral("192.0.2.3")), FakeControl::peerPort));
    // Resets the peer so it starts with an empty receive list; the reply must match exactly or the
    // run stops here.
    QCOMPARE(peer.ask("{PeerReset}"), QByteArray("{PeerReset;ok}"));
    // Left empty when the variable is unset; the login and the camera-tree test send to this
    // address.
    client = QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"));
    // The api is then constructed with no control.ini in its data directory.
    QFile::remove(dataDir() + QStringLiteral("/control.ini"));
    api = std::make_unique<ImServerApi>(nullptr, dataDir());
    // An empty server address here; cameraTreeOnlyFromTheServer logs in again with the fake node
    // as the server.
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    // The fake node answers the discovery and becomes the node of panel 7.
    QTRY_COMPARE_WITH_TIMEOUT(api->getPanelIDFromIP(fake.peer().toString()), panel, 4000);
    // The panel is selected only after discovery maps the fake node's address to "7".
    api->setSelPanel(panel);
}

void TstWallCommandsE2e::cleanupTestCase()
{
    // Destroys the api at the end of the run, while fake and peer are still alive.
    api.reset();
}

void TstWallCommandsE2e::windowListComesBackAsBlocks()
{
    // Both spies are created before the command is sent, so no emission can be missed.
    QSignalSpy clear(api.get(), &ImServerApi::callQmlClearBlock);
    QSignalSpy add(api.get(), &ImServerApi::callQmlAddBlock);
    // Two windows, each given as source, url, x, y, width, height. The second carries an extra
    // trailing field "0_1700000000000", which comes back as that block's id with type 1.
    api->ServerSetWindows(panel, QStringLiteral("{SetWindows;7;192.0.2.10-1,rtsp://x,0,0,960,540;"
                                                "192.0.2.11-1,rtsp://y,960,0,960,540,0_1700000000000}"));
    // The node stores the list, announces "{SetWindows;7}" to the group and
    // the client asks for the windows again.
    QTRY_COMPARE_WITH_TIMEOUT(add.size(), 2, 3000);
    // Exactly one clear for panel 7 comes before the two added blocks.
    QCOMPARE(clear.size(), 1);
    QCOMPARE(clear.at(0).at(0).toString(), panel);
    const QVariantMap first = add.at(0).at(1).toMap();
    QCOMPARE(first.value(QStringLiteral("src_ip")).toString(), QStringLiteral("192.0.2.10-1"));
    QCOMPARE(first.value(QStringLiteral("w")).toString(), QStringLiteral("960"));
    // The first window has no trailing id field, so its type is 0.
    QCOMPARE(first.value(QStringLiteral("type")).toInt(), 0);
    const QVariantMap second = add.at(1).at(1).toMap();
    QCOMPARE(second.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(second.value(QStringLiteral("id")).toString(), QStringLiteral("0_1700000000000"));
    // No project is loaded, so no multi-signal has index 0.
    QCOMPARE(second.value(QStringLiteral("index")).toString(), QStringLiteral("-1"));
    // The journal shows that the client asked for the window list again after the announcement.
    const QList<QByteArray> journal = fake.journal();
    QVERIFY2(journal.contains("{GetWindows;7}"), journal.join(' ').constData());
}

void TstWallCommandsE2e::otherClientsButtonReachesQml()
{
    QSignalSpy act(api.get(), &ImServerApi::callQmlRefreshButtonAct);
    // The status value "B_a1_1" splits into uuid "a1" and value "1", the same form
    // StatusValue::button("a1", true) builds.
    QVERIFY(peer.send("224.168.1.1", 41234, "{SetStatus;B_a1_1}"));
    QVERIFY(act.wait(3000));
    const QVariantMap map = act.at(0).at(0).toMap();
    QCOMPARE(map.value(QStringLiteral("uuid")).toString(), QStringLiteral("a1"));
    QCOMPARE(map.value(QStringLiteral("value")).toString(), QStringLiteral("1"));
}

void TstWallCommandsE2e::scenesRoundTrip()
{
    const QString id = QStringLiteral("1700000000001");
    const QString name = QString::fromUtf8("早上");
    QSignalSpy details(api.get(), &ImServerApi::callQmlScenesMsg);
    QSignalSpy names(api.get(), &ImServerApi::callQmlAddScenes);
    QSignalSpy refreshScene(api.get(), &ImServerApi::callQmlRefreshScene);
    QSignalSpy add(api.get(), &ImServerApi::callQmlAddBlock);

    // "a;b" contains a semicolon, which fieldIsFrameSafe rejects. The call returns non-empty text,
    // and the journal check below confirms nothing was sent.
    QVERIFY(!api->ServerSaveScene(id, QStringLiteral("a;b")).isEmpty());
    // An empty return means the save was accepted and sent.
    QCOMPARE(api->ServerSaveScene(id, name), QString());
    // One details answer for the save itself, one for the node's report.
    QTRY_VERIFY_WITH_TIMEOUT(details.size() >= 2, 3000);
    const QJsonObject scenes = details.last().at(0).toJsonObject();
    QCOMPARE(scenes.value(QStringLiteral("panel_id")).toString(), panel);
    const QJsonArray array = scenes.value(QStringLiteral("scene_array")).toArray();
    // Only one scene: the rejected save added nothing.
    QCOMPARE(array.size(), 1);
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("scene_name")).toString(), name);
    // The two blocks are the two windows that the previous test put on the wall.
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("scene_blocks")).toArray().size(), 2);
    QVERIFY(!fake.journal().contains("{SaveScene;7;1700000000001,a;b}"));

    api->ServerGetScenes();
    QVERIFY(names.wait(3000));
    QCOMPARE(names.at(0).at(1).toStringList(), QStringList{id});
    QCOMPARE(names.at(0).at(2).toStringList(), QStringList{name});

    // Clear the wall, then call the scene back onto it.
    QSignalSpy clear(api.get(), &ImServerApi::callQmlClearBlock);
    QVERIFY(api->ServerClearWall());
    QTRY_VERIFY_WITH_TIMEOUT(clear.size() >= 1, 3000);
    // Earlier additions are dropped so the check below counts only blocks that come from calling
    // the scene.
    add.clear();
    api->ServerCallScene(id, false);
    QTRY_COMPARE_WITH_TIMEOUT(refreshScene.size(), 1, 3000);
    QCOMPARE(refreshScene.at(0).at(0).toString(), id);
    QTRY_VERIFY_WITH_TIMEOUT(add.size() >= 2, 3000);
}

void TstWallCommandsE2e::statusValuesStoredAndReadBack()
{
    QSignalSpy cycle(api.get(), &ImServerApi::callQmlRefreshCycle);
    QSignalSpy osd(api.get(), &ImServerApi::callQmlRefreshOSD);
    QSignalSpy button(api.get(), &ImServerApi::callQmlRefreshButton);

    // Cycles every 30 units of time through the saved scene and "12"; the value is read back under
    // the key "7_cycle", matching StatusValue::cycleKey.
    api->ServerCallSceneCycle(QStringList{"1700000000001", "12"}, QStringLiteral("30"));
    api->ServerGetStatus(panel + QStringLiteral("_cycle"));
    QVERIFY(cycle.wait(3000));
    const QJsonObject object = cycle.at(0).at(0).toJsonObject();
    QCOMPARE(object.value(QStringLiteral("memb")).toArray(), (QJsonArray{"1700000000001", "12"}));
    QCOMPARE(object.value(QStringLiteral("time")).toString(), QStringLiteral("30"));

    // A quoted JSON value whose text contains a comma. The value must survive storage and readback
    // unsplit.
    const QString subtitle =
        QString::fromUtf8("\"{\"enable\":true,\"obj\":\"osd\",\"text\":\"会议,一\",\"uuid\":\"7\"}\"");
    api->ServerSetStatus(panel, subtitle);
    api->ServerGetStatus(panel);
    QVERIFY(osd.wait(3000));
    // The OSD signal carries the JSON as a string, so it is parsed again before the check.
    const QJsonObject shown = QJsonDocument::fromJson(osd.last().at(0).toString().toUtf8()).object();
    QCOMPARE(shown.value(QStringLiteral("text")).toString(), QString::fromUtf8("会议,一"));

    api->ServerSetStatus(QStringLiteral("a2"), QStringLiteral("B_a2_1"));
    api->ServerGetStatus(QStringLiteral("a2"));
    QVERIFY(button.wait(3000));
    QCOMPARE(button.at(0).at(0).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("1"));
}

void TstWallCommandsE2e::alarmAnsweredToItsSource()
{
    QSignalSpy audio(api.get(), &ImServerApi::callQmlAudioEvent);
    QSignalSpy over(api.get(), &ImServerApi::callQmlEventOver);
    // Clears the peer's receive list, so the count below counts only the answer to this event.
    QCOMPARE(peer.ask("{PeerReset}"), QByteArray("{PeerReset;ok}"));
    QVERIFY(peer.event("224.169.1.1", 41237,
                       R"({"data":{"eventID":"17","name":"Fire","next_time":5},"request":"ActiveAudio"})"));
    QVERIFY(audio.wait(3000));
    // The arguments are name, eventID and next_time, in that order.
    QCOMPARE(audio.at(0), (QList<QVariant>{QStringLiteral("Fire"), QStringLiteral("17"), 5}));

    // The fake node plays a client that answers first.
    fake.ask(R"({FakeGroup;224.169.1.1;41237;{"code":"0","msg":"ok","response":"ActiveAudio"}})");
    QVERIFY(over.wait(3000));

    // The answer goes to the peer that raised the event and carries the new activate flag and
    // next_time of 10.
    api->serverAudioEvent(QStringLiteral("17"), true, 10);
    QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), 1, 3000);
    QCOMPARE(peer.received().at(0),
             QByteArray(R"({"code":"0","data":{"activate":true,"eventID":"17","next_time":10},"msg":"ok",)"
                        R"("response":"ActiveAudio"})"));
}

void TstWallCommandsE2e::cameraTreeOnlyFromTheServer()
{
    // Log in again, now with the fake node as the server.
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, fake.peer().toString()));
    QSignalSpy ipc(api.get(), &ImServerApi::callQmlRefreshIPCList);
    // The peer sends a camera tree of size 2 straight to the client's port. The test expects this
    // one to produce no refresh.
    QVERIFY(peer.send(client.toLatin1(), 41234, FakeWallStore::cameraTree(2)));
    // The fake node, now the logged-in server, sends a tree of 3 to the client.
    QCOMPARE(fake.ask("{FakeCameras;" + client.toLatin1() + ";3}"), QByteArray("{FakeCameras;ok}"));
    QVERIFY(ipc.wait(3000));
    // Waits a little longer, so a second, late emission would still be counted.
    QTest::qWait(200);
    QCOMPARE(ipc.size(), 1);
    QCOMPARE(ipc.at(0).at(0).toInt(), 0); // the first group: no project is loaded
}

// Provides a QCoreApplication, so the socket signals and the QTRY/wait loops have an event loop.
QTEST_GUILESS_MAIN(TstWallCommandsE2e)
#include "tst_wallcmd_e2e.moc"
