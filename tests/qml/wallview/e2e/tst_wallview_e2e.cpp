// The operator's road, end to end: the real client (core object, main.qml,
// pages) logs in to the fake node of the peer namespace, the first signal
// tile is dragged onto the wall panel with real mouse events, the window
// list reaches the node, the node's report comes back and the wall shows a
// block with the fake encoder's picture.
#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "QuickItems.h"
#include "WallE2eProject.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace
{

QString dataPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + name;
}

bool near(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 30 && qAbs(qGreen(pixel) - colour.green()) < 30 &&
           qAbs(qBlue(pixel) - colour.blue()) < 30;
}

} // namespace

class TstWallViewE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void operatorDropsASignalOnTheWall();

private:
    QQuickItem *named(const char *name) const { return main.item(name); }
    QQuickItem *wallView() const;
    QQuickItem *firstTile() const;
    QPoint scenePoint(QQuickItem *item, qreal x, qreal y) const;

    FakeControl fake;
    ImServerApi *api = nullptr;
    MainWindowFixture main;
    QQuickWindow *window = nullptr;
};

void TstWallViewE2e::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(fake.openNode());
    AppStartup::installFontSubstitutes();
    // No settings, cached project or pack of an earlier run.
    for (const char *name : {"control.ini", "config_host.cfg", "pic.dat"})
        QFile::remove(dataPath(QString::fromLatin1(name)));

    api = new ImServerApi();
    QVERIFY(main.open(api));
    window = main.window();
}

void TstWallViewE2e::cleanupTestCase()
{
    main.close();
    if (api)
        api->stopWorkers();
    delete api;
}

QQuickItem *TstWallViewE2e::wallView() const
{
    return QuickItems::visibleOfType(main.window()->contentItem(), "VScreen");
}

QQuickItem *TstWallViewE2e::firstTile() const
{
    for (QQuickItem *i : main.items()) {
        if (i->objectName() == QLatin1String("tile") && i->isVisible() && i->width() > 0 &&
            i->property("signalIndex").toInt() == 0 && i->property("signalType").toInt() == 0)
            return i;
    }
    return nullptr;
}

QPoint TstWallViewE2e::scenePoint(QQuickItem *item, qreal x, qreal y) const
{
    return item->mapToScene(QPointF(x, y)).toPoint();
}

void TstWallViewE2e::operatorDropsASignalOnTheWall()
{
    // ---- log in
    QVERIFY(main.typeInto("tf_localIp", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"))));
    QVERIFY(main.typeInto("tf_sIp", QString()));
    QVERIFY(main.typeInto("tf_user", WallE2eProject::user()));
    QVERIFY(main.typeInto("tf_password", WallE2eProject::password()));
    QVERIFY(main.click("rb_ok"));
    QTRY_VERIFY_WITH_TIMEOUT(named("panel1")->isVisible() && wallView() && firstTile(), 20000);
    QQuickItem *view = wallView();
    QQuickItem *can = view->findChild<QQuickItem *>(QStringLiteral("can"));
    QVERIFY(can);
    QCOMPARE(view->property("panel_id").toString(), WallE2eProject::panelId());
    QTRY_COMPARE(named("panel1")->property("opacity").toDouble(), 1.0);
    QVERIFY(main.shoot(QStringLiteral("wall-e2e-before.png")));

    // ---- drag the first tile up out of its strip and onto the upper-left
    // quarter of the wall
    QSignalSpy added(api, &ImServerApi::callQmlAddBlock);
    QQuickItem *tile = firstTile();
    const QPoint from = scenePoint(tile, tile->width() / 2, tile->height() / 2);
    const QPoint to = scenePoint(can, can->width() / 4, can->height() / 4);
    // Straight up out of the tile first: moving along the strip scrolls it.
    const QPoint out = scenePoint(tile, tile->width() / 2, -20);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (out - from) * i / steps, 10);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, out + (to - out) * i / steps, 10);
    QVERIFY(named("followArea")->isVisible());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 10);

    // ---- the window list reaches the node
    const QString expected =
        QStringLiteral("{SetWindows;%1;%2,%3,0,0,1920,1080}")
            .arg(WallE2eProject::panelId(), WallE2eProject::signalId(), WallE2eProject::mainUrl());
    QTRY_VERIFY_WITH_TIMEOUT(fake.journal().contains(expected.toLatin1()), 5000);

    // ---- the node's report rebuilds the wall: one block, over the quarter
    QTRY_VERIFY_WITH_TIMEOUT(added.count() >= 1, 5000);
    QCOMPARE(added.last().at(0).toString(), WallE2eProject::panelId());
    QCOMPARE(added.last().at(1).toMap().value(QStringLiteral("src_ip")).toString(),
             WallE2eProject::signalId());
    QTRY_COMPARE(view->property("blockarray").toList().size(), 1);
    QVERIFY(main.shoot(QStringLiteral("wall-e2e-after.png")));

    // ---- and shows the encoder's picture
    const QPoint centre = scenePoint(can, can->width() / 4, can->height() / 4);
    const QPoint otherQuarter = scenePoint(can, can->width() * 3 / 4, can->height() * 3 / 4);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(
        (shot = window->grabWindow(),
         near(shot.pixel(centre * window->devicePixelRatio()), WallE2eProject::frameColour())),
        15000);
    QVERIFY(!near(shot.pixel(otherQuarter * window->devicePixelRatio()), WallE2eProject::frameColour()));
    QVERIFY(shot.save(MainWindowFixture::screenshotPath(QStringLiteral("wall-e2e-picture.png"))));
}

QTEST_MAIN(TstWallViewE2e)
#include "tst_wallview_e2e.moc"
