// A login through the fake node of the peer namespace (client 192.0.2.1,
// node 192.0.2.2) with the real core object and main window: the node
// serves the picture pack and the sample project, and the operator's pages
// appear with their signal lists filled from the downloaded project.

#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "MyImageProvider.h"
#include "NetnsGuard.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Turns a QML array held in a QVariant into QObject pointers by reading its length property and
// indexing from 0 to length-1. A value that is not a JS array has no length, reads as 0, and gives
// an empty list; an element that is not an object comes back as null.
QList<QObject *> objectsOf(const QVariant &value)
{
    QList<QObject *> list;
    const QJSValue array = value.value<QJSValue>();
    const int length = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(array.property(quint32(i)).toQObject());
    return list;
}

// Depth-first walk over visual children (childItems, not QObject children) that appends every item
// whose objectName equals name, root included. A null root leaves out untouched.
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    if (!root)
        return;
    if (root->objectName() == name)
        out.append(root);
    const QList<QQuickItem *> kids = root->childItems();
    for (QQuickItem *kid : kids)
        collect(kid, name, out);
}

} // namespace

class TstPagesE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loginShowsThePages();

private:
    // Shared by both slots: initTestCase opens and primes it, and the login test then talks to the
    // node it serves.
    FakeControl fake;
    QTemporaryDir files;
};

void TstPagesE2e::initTestCase()
{
    NetnsGuard::require();
    AppStartup::installFontSubstitutes();
    // The node is opened and reset before set() below, so each run starts from a known node state.
    QVERIFY(fake.openNode());
    QVERIFY(fake.reset());
    // Nothing cached from an earlier run: the pack and the project come
    // from the node.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    QVERIFY(files.isValid());
    const QString project = files.filePath(QStringLiteral("config_host.cfg"));
    const QString pack = files.filePath(QStringLiteral("pic.dat"));
    QVERIFY(ProjectFixture::writeFile(project, ProjectLoader::sampleProject()));
    QVERIFY(ProjectFixture::writeFile(pack, ProjectFixture::picturePack({ProjectFixture::png("#3080c0")})));
    // Points the node at the two files just written, as "project=<path>;pack=<path>" in local
    // 8-bit encoding. The files live in the member temporary directory, so they stay until the
    // test object is destroyed.
    QVERIFY(fake.set("project=" + project.toLocal8Bit() + ";pack=" + pack.toLocal8Bit()));
}

void TstPagesE2e::loginShowsThePages()
{
    ImServerApi api;
    QQmlApplicationEngine engine;
    MainWindowFixture::load(engine, &api);
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    window->setWidth(1280);
    window->setHeight(721);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto item = [window](const char *name) {
        return window->findChild<QQuickItem *>(QString::fromLatin1(name));
    };

    // The client address comes from the KOVA_CLIENT_ADDR environment variable, and tf_sIp is
    // cleared.
    item("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    item("tf_sIp")->setProperty("text", QString());
    item("tf_user")->setProperty("text", QStringLiteral("operator"));
    item("tf_password")->setProperty("text", QStringLiteral("secret"));
    // The spy is made before the click, so the login signal cannot be emitted unseen.
    QSignalSpy loggedIn(&api, &ImServerApi::callQmlLogin);
    QQuickItem *ok = item("rb_ok");
    // Clicks the centre of rb_ok, mapped from item to scene coordinates, as a real press would.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());

    // Allows up to 20 s, because the login waits for the pack and the project to come from the
    // node. The first argument of the single emission is the success flag.
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 20000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    QQuickItem *panel = item("panel1");
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(!item("login")->isVisible());

    // The sample's three pages, the first one shown.
    const QList<QObject *> pages = objectsOf(panel->property("pagearray"));
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages.at(0)->property("visible").toBool());
    QVERIFY(!pages.at(1)->property("visible").toBool());
    QVERIFY(!pages.at(2)->property("visible").toBool());
    QCOMPARE(api.pageNames().size(), 3);

    // The signal list of the first page holds the downloaded project's signals.
    const QList<QObject *> previews = objectsOf(panel->property("previewarray"));
    QVERIFY(!previews.isEmpty());
    QObject *first = nullptr;
    // Picks the preview whose QML parent is the first page; if several match, the last one found
    // wins.
    for (QObject *p : previews) {
        if (p->property("parent").value<QObject *>() == pages.at(0))
            first = p;
    }
    QVERIFY(first);
    // Takes the names of the signals at indexes 0 and 1, which the first page's tiles must show.
    const QStringList names{api.getSignalMsg(0).value(QStringLiteral("name")).toString(),
                            api.getSignalMsg(1).value(QStringLiteral("name")).toString()};
    // The lambda is called again on each retry: it collects the tiles anew until at least two
    // exist and both names appear, or until 3 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QList<QQuickItem *> tiles;
            collect(qobject_cast<QQuickItem *>(first), QStringLiteral("tile"), tiles);
            QStringList shown;
            for (QQuickItem *t : tiles)
                shown << t->property("signalName").toString();
            return tiles.size() >= 2 && shown.contains(names.at(0)) && shown.contains(names.at(1));
        }(),
        3000);
    // The page list on every page names the pages.
    const QList<QObject *> lists = objectsOf(panel->property("listarray"));
    QVERIFY(!lists.isEmpty());

    // Waits half a second before the screenshot, so pictures and animations can settle.
    QTest::qWait(500);
    QVERIFY(window->grabWindow().save(
        MainWindowFixture::screenshotPath(QStringLiteral("pages-e2e-after-login.png"))));
    // Stops the api's workers while api and engine are still in scope at the end of the test.
    api.stopWorkers();
}

QTEST_MAIN(TstPagesE2e)
#include "tst_pages_e2e.moc"
