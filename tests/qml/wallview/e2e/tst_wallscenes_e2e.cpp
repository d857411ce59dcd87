// Scenes and alarms end to end: the real client (core object, main.qml,
// pages) logs in to the fake node of the peer namespace. The wall toolbar's
// scene button opens the scene list with the scene names the node keeps, a
// double click on a row calls that scene on the node, and an audio alarm
// from a second peer (192.0.2.3) shows the alarm dialog whose OK answer goes
// back to that peer.
#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "QuickItems.h"
#include "WallE2eProject.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextCodec>
#include <QtTest>

namespace
{

QString dataPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + name;
}

// The text shown by a row of the scene list.
QString rowText(QQuickItem *row)
{
    for (QQuickItem *i : QuickItems::below(row)) {
        if (QString::fromLatin1(i->metaObject()->className()) == QLatin1String("QQuickText"))
            return i->property("text").toString();
    }
    return QString();
}

const char *const morningId = "1700000000001";
const char *const eveningId = "1700000000002";

} // namespace

class TstWallScenesE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sceneButtonListsAndCallsTheNodesScenes();
    void audioAlarmAnsweredToItsPeer();
    void videoAlarmAnswerNamesTheEncoder();

private:
    QQuickItem *named(const char *name) const { return main.item(name); }
    QQuickItem *wallView() const;
    QQuickItem *sceneRow(int index) const;
    void click(QQuickItem *item) { QVERIFY(main.click(item)); }
    void grab(const char *name) { QVERIFY(main.shoot(QString::fromLatin1(name))); }

    FakeControl fake;
    FakeControl peer;
    ImServerApi *api = nullptr;
    MainWindowFixture main;
};

void TstWallScenesE2e::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(fake.openNode());
    QVERIFY(fake.reset());
    QVERIFY(peer.open(QHostAddress(QStringLiteral("192.0.2.3")), FakeControl::peerPort));
    QCOMPARE(peer.ask("{PeerReset}"), QByteArray("{PeerReset;ok}"));
    // Two scenes of the wall panel, stored on the node before the client
    // starts; the second name travels in GBK as the nodes keep it.
    const QByteArray evening = QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8("晚上"));
    const QByteArray saves[] = {"{SaveScene;wall1;" + QByteArray(morningId) + ",Morning}",
                                "{SaveScene;wall1;" + QByteArray(eveningId) + "," + evening + "}"};
    for (const QByteArray &save : saves)
        QVERIFY(fake.post(save));
    QTRY_COMPARE_WITH_TIMEOUT(fake.journal("{SaveScene;wall1;").size(), 2, 3000);

    AppStartup::installFontSubstitutes();
    for (const char *name : {"control.ini", "config_host.cfg", "pic.dat"})
        QFile::remove(dataPath(QString::fromLatin1(name)));
    api = new ImServerApi();
    QVERIFY(main.open(api));

    QVERIFY(main.typeInto("tf_localIp", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"))));
    QVERIFY(main.typeInto("tf_sIp", QString()));
    QVERIFY(main.typeInto("tf_user", WallE2eProject::user()));
    QVERIFY(main.typeInto("tf_password", WallE2eProject::password()));
    click(named("rb_ok"));
    QTRY_VERIFY_WITH_TIMEOUT(named("panel1")->isVisible() && wallView(), 20000);
    QTRY_COMPARE(named("panel1")->property("opacity").toDouble(), 1.0);
}

void TstWallScenesE2e::cleanupTestCase()
{
    main.close();
    if (api)
        api->stopWorkers();
    delete api;
}

QQuickItem *TstWallScenesE2e::wallView() const
{
    return QuickItems::visibleOfType(main.window()->contentItem(), "VScreen");
}

QQuickItem *TstWallScenesE2e::sceneRow(int index) const
{
    QQuickItem *list = named("p_list")->findChild<QQuickItem *>(QStringLiteral("listPage"));
    QQuickItem *row = nullptr;
    if (list)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

void TstWallScenesE2e::sceneButtonListsAndCallsTheNodesScenes()
{
    QQuickItem *view = wallView();
    QVERIFY(view);
    QCOMPARE(view->property("panel_id").toString(), WallE2eProject::panelId());
    QQuickItem *sceneButton = view->findChild<QQuickItem *>(QStringLiteral("bt_preset"));
    QVERIFY(sceneButton);
    QVERIFY(sceneButton->isVisible());

    // ---- the scene button opens the list, which asks the node for the names
    QQuickItem *list = named("p_list");
    QVERIFY(list);
    QVERIFY(!list->isVisible());
    click(sceneButton);
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(api->property("selPanel").toString(), WallE2eProject::panelId());
    QQuickItem *rows = list->findChild<QQuickItem *>(QStringLiteral("listPage"));
    QVERIFY(rows);
    QTRY_COMPARE_WITH_TIMEOUT(rows->property("count").toInt(), 2, 5000);
    QVERIFY(!fake.journal("{GetSceneNames;wall1}").isEmpty());
    QTRY_VERIFY(sceneRow(0) && sceneRow(1));
    QCOMPARE(rowText(sceneRow(0)), QStringLiteral("Morning"));
    QCOMPARE(rowText(sceneRow(1)), QString::fromUtf8("晚上"));
    QTRY_COMPARE(list->property("opacity").toDouble(), 1.0);
    grab("scenes-e2e-list.png");

    // ---- a double click on the second row calls that scene on the node
    QVERIFY(fake.journal("{CallScene;").isEmpty());
    QTest::mouseDClick(main.window(), Qt::LeftButton, Qt::NoModifier, QuickItems::centre(sceneRow(1)));
    const QByteArray call = "{CallScene;wall1;" + QByteArray(eveningId) + "}";
    QTRY_VERIFY_WITH_TIMEOUT(fake.journal().contains(call), 5000);
    // Only the row that was clicked.
    for (const QByteArray &line : fake.journal("{CallScene;"))
        QCOMPARE(line, call);
    QCOMPARE(rows->property("currentIndex").toInt(), 1);

    // ---- Cancel closes the list
    click(list->findChild<QQuickItem *>(QStringLiteral("bt_exit")));
    QTRY_VERIFY(!list->isVisible());
}

void TstWallScenesE2e::audioAlarmAnsweredToItsPeer()
{
    QQuickItem *dialog = named("audio_event_select");
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(peer.ask("{PeerReset}"), QByteArray("{PeerReset;ok}"));

    // ---- the second peer raises an audio alarm to the event group
    QVERIFY(peer.event("224.169.1.1", 41237,
                       R"({"data":{"eventID":"31","name":"Fire","next_time":5},"request":"ActiveAudio"})"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
    QTRY_COMPARE(dialog->property("opacity").toDouble(), 1.0);
    QCOMPARE(dialog->property("eventName").toString(), QStringLiteral("Fire"));
    QCOMPARE(dialog->findChild<QQuickItem *>(QStringLiteral("audio_event_name"))->property("text").toString(),
             QStringLiteral("Fire"));
    QCOMPARE(
        dialog->findChild<QQuickItem *>(QStringLiteral("cb_next_time"))->property("currentText").toString(),
        QStringLiteral("5"));
    grab("scenes-e2e-audio-alarm.png");

    // ---- OK: the answer goes to the peer that raised the alarm
    click(dialog->findChild<QQuickItem *>(QStringLiteral("bt_ok")));
    QTRY_VERIFY(!dialog->isVisible());
    const QByteArray answer(R"({"code":"0","data":{"activate":true,"eventID":"31","next_time":5},"msg":"ok",)"
                            R"("response":"ActiveAudio"})");
    QTRY_VERIFY_WITH_TIMEOUT(peer.received().contains(answer), 5000);
    QCOMPARE(peer.received(), QList<QByteArray>{answer});
    // The node did not raise it and hears nothing of it.
    QVERIFY(fake.journal("ActiveAudio").isEmpty());
}

void TstWallScenesE2e::videoAlarmAnswerNamesTheEncoder()
{
    QQuickItem *dialog = named("video_event_select");
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(peer.ask("{PeerReset}"), QByteArray("{PeerReset;ok}"));

    // ---- the peer reports the encoder 192.0.2.2 (the project's first two
    // signals) as lost; the dialog names its first signal
    QVERIFY(peer.event("224.169.1.1", 41237,
                       R"({"data":{"next_time":10,"src_ip":"192.0.2.2"},"request":"ActiveInput"})"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
    QTRY_COMPARE(dialog->property("opacity").toDouble(), 1.0);
    QCOMPARE(dialog->findChild<QQuickItem *>(QStringLiteral("video_event_name"))->property("text").toString(),
             QString::fromUtf8("Encoder One视频信号掉线请检查连接设备状态！"));
    QCOMPARE(dialog->findChild<QQuickItem *>(QStringLiteral("cb_next_time_video"))
                 ->property("currentText")
                 .toString(),
             QStringLiteral("10"));
    grab("scenes-e2e-video-alarm.png");

    // ---- OK: the answer carries the encoder's address, not the name shown
    click(dialog->findChild<QQuickItem *>(QStringLiteral("bt_video_ok")));
    QTRY_VERIFY(!dialog->isVisible());
    const QByteArray answer(
        R"({"code":"0","data":{"next_time":10,"src_ip":"192.0.2.2"},"msg":"ok","response":"ActiveInput"})");
    QTRY_VERIFY_WITH_TIMEOUT(peer.received().contains(answer), 5000);
    QCOMPARE(peer.received(), QList<QByteArray>{answer});
}

QTEST_MAIN(TstWallScenesE2e)
#include "tst_wallscenes_e2e.moc"
