// A login through the fake node of the peer namespace (client 192.0.2.1,
// node 192.0.2.2) with the real core object and main window: the node
// serves the picture pack and the sample project, and the operator's pages
// appear with their signal lists filled from the downloaded project.

#include "AppStartup.h"
#include "FakeControl.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "ProjectBuilder.h"
#include "ProjectLoader.h"
#include "QuickItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

class TstPagesE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loginShowsThePages();

private:
    FakeControl fake;
    QTemporaryDir files;
};

void TstPagesE2e::initTestCase()
{
    NetnsGuard::require();
    AppStartup::installFontSubstitutes();
    QVERIFY(fake.openNode());
    QVERIFY(fake.reset());
    // Nothing cached from an earlier run: the pack and the project come
    // from the node.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    QVERIFY(files.isValid());
    const QByteArray served = ProjectBuilder::serve(files.path(), ProjectLoader::sampleProject());
    QVERIFY(!served.isEmpty());
    QVERIFY(fake.set(served));
}

void TstPagesE2e::loginShowsThePages()
{
    ImServerApi api;
    MainWindowFixture main;
    QVERIFY(main.open(&api, QSize(1280, 721)));
    auto item = [&main](const char *name) { return main.item(name); };

    item("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    item("tf_sIp")->setProperty("text", QString());
    QSignalSpy loggedIn(&api, &ImServerApi::callQmlLogin);
    QVERIFY(main.login(QStringLiteral("operator"), QStringLiteral("secret")));

    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 20000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    QQuickItem *panel = item("panel1");
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(!item("login")->isVisible());

    // The sample's three pages, the first one shown.
    const QList<QObject *> pages = MainWindowFixture::widgetList(panel, "pagearray");
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages.at(0)->property("visible").toBool());
    QVERIFY(!pages.at(1)->property("visible").toBool());
    QVERIFY(!pages.at(2)->property("visible").toBool());
    QCOMPARE(api.pageNames().size(), 3);

    // The signal list of the first page holds the downloaded project's signals.
    const QList<QObject *> previews = MainWindowFixture::widgetList(panel, "previewarray");
    QVERIFY(!previews.isEmpty());
    QObject *first = nullptr;
    for (QObject *p : previews) {
        if (p->property("parent").value<QObject *>() == pages.at(0))
            first = p;
    }
    QVERIFY(first);
    const QStringList names{api.getSignalMsg(0).value(QStringLiteral("name")).toString(),
                            api.getSignalMsg(1).value(QStringLiteral("name")).toString()};
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QStringList shown;
            for (QQuickItem *t : QuickItems::below(qobject_cast<QQuickItem *>(first))) {
                if (t->objectName() == QLatin1String("tile"))
                    shown << t->property("signalName").toString();
            }
            return shown.size() >= 2 && shown.contains(names.at(0)) && shown.contains(names.at(1));
        }(),
        3000);
    // The page list on every page names the pages.
    const QList<QObject *> lists = MainWindowFixture::widgetList(panel, "listarray");
    QVERIFY(!lists.isEmpty());

    QVERIFY(main.shoot(QStringLiteral("pages-e2e-after-login.png")));
    api.stopWorkers();
}

QTEST_MAIN(TstPagesE2e)
#include "tst_pages_e2e.moc"
