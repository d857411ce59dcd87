// The edges of an operator's road with the real core object and main window
// (client 192.0.2.1) against the fake node of the peer namespace
// (192.0.2.2): a first start with an empty data folder, a logout from the
// system menu, a second operator, and a data folder that cannot be written.
// The node serves the sample project with the system menu's three pictures
// and a picture for the page's top banner in its pack.

#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "NodeWindow.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"
#include "QuickItems.h"
#include "ScopedLogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

namespace
{

const QColor UserColour(255, 0, 255);
const QColor MinColour(32, 64, 255);
const QColor ExitColour(255, 255, 0);
const QColor BannerColour(224, 128, 32);
const QColor BackColour(32, 160, 96);

QString dataPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

// The project without its block of that name (the first one), braces
// counted; unchanged when it has none.
QByteArray withoutBlock(QByteArray project, const QByteArray &name)
{
    const int start = project.indexOf("\r\n" + name + "{\r\n");
    if (start < 0)
        return project;
    int depth = 0;
    for (int i = start + 2; i < project.size(); ++i) {
        if (project.at(i) == '{')
            ++depth;
        else if (project.at(i) == '}' && --depth == 0)
            return project.remove(start, i + 1 - start);
    }
    return project;
}

// The sample project naming the pack's pictures, its top banner drawn with
// a picture and its page background with an animated one. Its matrix is left out: taking it down at a logout
// warns in the engine, which is a matter of its own.
QByteArray projectWithPictures()
{
    QByteArray project = withoutBlock(ProjectLoader::sampleProject(), "Matrix");
    const QByteArray banner("Pos=0,0,1920x90\r\nMode=2\r\nPic=\r\nEgWidth=0\r\nEgClr=88,199,238\r\n"
                            "Clr=16,40,72\r\nClr2=10,24,48\r\nTrans=100\r\n");
    const QByteArray background("Pos=0,0,1920x1080\r\nMode=1\r\nPic=\r\nEgWidth=0\r\nEgClr=88,199,238\r\n"
                                "Clr=10,24,48\r\nClr2=2,6,14\r\nTrans=100\r\n");
    if (!project.contains(banner) || !project.contains(background))
        return QByteArray();
    project.replace(banner, "Pos=0,0,1920x90\r\nMode=3\r\nPic=banner.png\r\nEgWidth=0\r\nEgClr=88,199,238\r\n"
                            "Clr=16,40,72\r\nClr2=10,24,48\r\nTrans=0\r\n");
    project.replace(background,
                    "Pos=0,0,1920x1080\r\nMode=3\r\nPic=back.gif\r\nEgWidth=0\r\nEgClr=88,199,238\r\n"
                    "Clr=10,24,48\r\nClr2=2,6,14\r\nTrans=0\r\n");
    return "PicFiles{\r\nmain_menu_user.png|main_menu_min.png|main_menu_exit.png|banner.png|back.gif|\r\n}"
           "\r\n" +
           project;
}

// The project with n level meters more on its first page, before its own.
QByteArray withMeters(QByteArray project, int n)
{
    const int at = project.indexOf("Listen{\r\n");
    if (at < 0)
        return QByteArray();
    QByteArray meters;
    for (int i = 0; i < n; ++i)
        meters += "Listen{\r\nLayer=0\r\nMin=0\r\nMax=100\r\nMode=1\r\nUUID=many" + QByteArray::number(i) +
                  "\r\nText_en=0\r\nBkRect{\r\nPos=" + QByteArray::number(10 + (i % 60) * 30) +
                  ",120,20x50\r\nMode=0\r\nClr=19,248,58\r\nTrans=100\r\nLayer=0\r\n}\r\n"
                  "Cmd{\r\nIP=192.0.2.2\r\nPort=6200\r\nTcp=0\r\nHex=0\r\nTime=500\r\nKey=\r\n"
                  "Data={GetAoData;100;224.169.1.71,60008}\r\n}\r\n"
                  "Cmd{\r\nIP=224.169.1.71\r\nPort=60008\r\nTcp=0\r\nHex=0\r\nTime=0\r\nKey=&value\r\n"
                  "Data={GetAoData;&value}\r\n}\r\n}\r\n";
    return project.insert(at, meters);
}

// The project with n level meters more on its first page that ask the node
// every 50 ms, each with a query of its own: "{MeterPoll;poll<i>}".
QByteArray withPollingMeters(QByteArray project, int n)
{
    const int at = project.indexOf("Listen{\r\n");
    if (at < 0)
        return QByteArray();
    QByteArray meters;
    for (int i = 0; i < n; ++i)
        meters += "Listen{\r\nLayer=0\r\nMin=0\r\nMax=100\r\nMode=1\r\nUUID=poll" + QByteArray::number(i) +
                  "\r\nText_en=0\r\nBkRect{\r\nPos=" + QByteArray::number(10 + i * 30) +
                  ",120,20x50\r\nMode=0\r\nClr=19,248,58\r\nTrans=100\r\nLayer=0\r\n}\r\n"
                  "Cmd{\r\nIP=192.0.2.2\r\nPort=41234\r\nTcp=0\r\nHex=0\r\nTime=50\r\nKey=\r\n"
                  "Data={MeterPoll;poll" +
                  QByteArray::number(i) +
                  "}\r\n}\r\n"
                  "Cmd{\r\nIP=224.169.1.71\r\nPort=60010\r\nTcp=0\r\nHex=0\r\nTime=0\r\nKey=&value\r\n"
                  "Data={GetAoData;&value}\r\n}\r\n}\r\n";
    return project.insert(at, meters);
}

// The pack of the pictures projectWithPictures() names.
QByteArray pack()
{
    return ProjectFixture::picturePack(
        {ProjectFixture::png(UserColour.name()), ProjectFixture::png(MinColour.name()),
         ProjectFixture::png(ExitColour.name()), ProjectFixture::png(BannerColour.name()),
         ProjectFixture::gif(BackColour)});
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

class TstEdgesE2e : public QObject, private NodeWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartMenuShowsThePack();
    void logoutLeavesOnlyTheLoginScreen();
    void rememberedPasswordComesBack();
    void unwritableDataFolderStillShowsThePack();
    void logoutWhileMetersWait();
    void logoutStopsThePollingMeters();

private:
    QQuickItem *item(const char *name) const { return main.item(name); }
    // Logs in with what the login screen holds and that password; true once
    // the pages show.
    bool logIn(const QString &password);
    // Opens the system menu; true once it has folded out.
    bool openMenu();
    // The user button of the system menu, then OK on the logout warning.
    void logOutFromTheMenu();
    // The colour at the point (fx, fy) of item in parts of its size, as the
    // window shows it.
    QColor shownColour(QQuickItem *item, qreal fx = 0.5, qreal fy = 0.5) const;
    // True when the menu's three buttons and the top banner show the pack's
    // pictures.
    bool showsThePack() const;
};

void TstEdgesE2e::initTestCase()
{
    NetnsGuard::require();
    // A first start: nothing in the data folder.
    QDir(dataPath()).removeRecursively();
    QFile::remove(dataPath());
    const QByteArray project = projectWithPictures();
    QVERIFY2(!project.isEmpty(),
             "the sample project no longer has the banner and background this test draws");
    QVERIFY(open(project, QSize(1280, 721), DataFolder::BesideTheProgram, pack()));
    item("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    item("tf_sIp")->setProperty("text", QString());
    item("tf_user")->setProperty("text", QStringLiteral("operator"));
}

void TstEdgesE2e::cleanupTestCase()
{
    close();
    QFile::remove(dataPath());
    QDir().mkpath(dataPath());
}

bool TstEdgesE2e::logIn(const QString &password)
{
    QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
    item("tf_password")->setProperty("text", password);
    if (!main.click("rb_ok"))
        return false;
    if (!QTest::qWaitFor([&] { return loggedIn.count() > 0; }, 30000) || !loggedIn.first().first().toBool())
        return false;
    QQuickItem *pages = item("panel1");
    return QTest::qWaitFor([pages] { return pages->isVisible() && pages->opacity() == 1.0; }, 10000);
}

bool TstEdgesE2e::openMenu()
{
    QQuickItem *strip = item("p_menu");
    if (!strip)
        return false;
    if (strip->isVisible() && strip->width() == 130)
        return true;
    if (!main.click("bt_menu"))
        return false;
    return QTest::qWaitFor([strip] { return strip->isVisible() && strip->width() == 130; }, 10000);
}

void TstEdgesE2e::logOutFromTheMenu()
{
    QVERIFY(openMenu());
    QVERIFY(main.click("bt_user"));
    QQuickItem *dialog = item("logout_dialog");
    QVERIFY(dialog);
    // Clicked where it stands once it has opened.
    QTRY_VERIFY(dialog->isVisible() && dialog->opacity() == 1.0);
    QQuickItem *ok = nullptr;
    for (QQuickItem *below : QuickItems::below(dialog)) {
        if (below->objectName() == QLatin1String("btOk"))
            ok = below;
    }
    QVERIFY(main.click(ok));
    QTRY_VERIFY(item("login")->isVisible());
    QTRY_VERIFY(!dialog->isVisible());
}

QColor TstEdgesE2e::shownColour(QQuickItem *target, qreal fx, qreal fy) const
{
    const QImage shown = main.window()->grabWindow();
    const QPointF centre = target->mapToScene(QPointF(target->width() * fx, target->height() * fy));
    const qreal scale = qreal(shown.width()) / main.window()->width();
    return QColor(shown.pixel(int(centre.x() * scale), int(centre.y() * scale)));
}

bool TstEdgesE2e::showsThePack() const
{
    QQuickItem *banner = nullptr;
    QQuickItem *background = nullptr;
    for (QObject *rect : MainWindowFixture::widgetList(item("panel1"), "vnrectarray")) {
        if (rect->property("bkPic").toString() == QLatin1String("banner.png"))
            banner = qobject_cast<QQuickItem *>(rect);
        if (rect->property("bkPic").toString() == QLatin1String("back.gif"))
            background = qobject_cast<QQuickItem *>(rect);
    }
    // The banner between the title and the page buttons; the exit button's
    // left part, clear of the turning menu button; the background at the
    // page's lower left corner, where no widget stands.
    return banner && background && near(shownColour(item("bt_user")), UserColour) &&
           near(shownColour(item("bt_min")), MinColour) &&
           near(shownColour(item("bt_exit"), 0.3), ExitColour) &&
           near(shownColour(banner, 0.35, 0.15), BannerColour) &&
           near(shownColour(background, 0.01, 0.99), BackColour);
}

// The menu's pictures are asked for when the window is made, before the
// pack is in; they show once it is.
void TstEdgesE2e::firstStartMenuShowsThePack()
{
    QVERIFY(logIn(QStringLiteral("secret")));
    QVERIFY(openMenu());
    QVERIFY(main.shoot(QStringLiteral("edges-e2e-menu-first-start.png")));
    QTRY_VERIFY_WITH_TIMEOUT(showsThePack(), 5000);
}

// After a logout the login screen is all there is: the password typed is
// gone (Remember is off), and neither the menu button nor the menu of the
// page area is shown or takes a click.
void TstEdgesE2e::logoutLeavesOnlyTheLoginScreen()
{
    logOutFromTheMenu();
    QVERIFY(main.shoot(QStringLiteral("edges-e2e-login-after-logout.png")));
    QVERIFY(!item("panel1")->isVisible());
    QVERIFY(!item("bt_menu")->isVisible());
    QVERIFY(!item("p_menu")->isVisible());
    QVERIFY(!item("bt_user")->isVisible());
    // Where the menu button was drawn, a click opens nothing.
    QQuickItem *button = item("bt_menu");
    const QPointF corner = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(main.window(), Qt::LeftButton, Qt::NoModifier, corner.toPoint());
    QVERIFY(!item("logout_dialog")->isVisible());
    QVERIFY(!item("exit_dialog")->isVisible());
    QCOMPARE(item("tf_password")->property("text").toString(), QString());
    QCOMPARE(item("tf_user")->property("text").toString(), QStringLiteral("operator"));
}

// With Remember on, the login screen after a logout holds the remembered
// password, as it does at start.
void TstEdgesE2e::rememberedPasswordComesBack()
{
    QQuickItem *remember = item("chb_remb");
    QVERIFY(main.click(remember));
    QVERIFY(remember->property("checked").toBool());
    QVERIFY(logIn(QStringLiteral("second")));
    logOutFromTheMenu();
    QCOMPARE(item("tf_password")->property("text").toString(), QStringLiteral("second"));
    QVERIFY(remember->property("checked").toBool());
    QVERIFY(main.click(remember));
    QVERIFY(!remember->property("checked").toBool());
}

// The data folder cannot be written (made here as a regular file where the
// folder should be, which stops root as well as anyone): the login works,
// the pages show every picture of the pack from memory, and the log says
// once that nothing is kept.
void TstEdgesE2e::unwritableDataFolderStillShowsThePack()
{
    QVERIFY(QDir(dataPath()).removeRecursively());
    QVERIFY(ProjectFixture::writeFile(dataPath(), "not a folder"));
    ScopedLogCapture log;
    QVERIFY(logIn(QStringLiteral("third")));
    QVERIFY(openMenu());
    QVERIFY(main.shoot(QStringLiteral("edges-e2e-pages-unwritable-data.png")));
    QTRY_VERIFY_WITH_TIMEOUT(showsThePack(), 5000);
    QVERIFY(QFileInfo(dataPath()).isFile());
    QCOMPARE(log.with(QStringLiteral("cannot be written")).size(), 1);
}

// A logout on the turn after the login into a page of many level meters,
// while most of them still wait for their turn: none of them is announced
// or made after it, on the login screen or anywhere.
void TstEdgesE2e::logoutWhileMetersWait()
{
    logOutFromTheMenu();
    constexpr int Meters = 400;
    const QByteArray project = withMeters(projectWithPictures(), Meters);
    QVERIFY(!project.isEmpty());
    QVERIFY(serve(project, pack()));
    QSignalSpy announced(api, &ImServerApi::callQmlCreateListen);
    int announcedAtLogout = -1;
    const QMetaObject::Connection loggedIn = connect(api, &ImServerApi::callQmlLogin, this, [&](bool ok) {
        if (!ok)
            return;
        QTimer::singleShot(0, this, [&] {
            announcedAtLogout = announced.count();
            QVERIFY(QMetaObject::invokeMethod(main.window(), "logOut"));
        });
    });
    item("tf_password")->setProperty("text", QStringLiteral("fourth"));
    QVERIFY(main.click("rb_ok"));
    QTRY_VERIFY_WITH_TIMEOUT(announcedAtLogout >= 0, 30000);
    disconnect(loggedIn);
    QVERIFY2(announcedAtLogout < Meters + 1,
             qPrintable(QStringLiteral("%1 meters announced before the logout").arg(announcedAtLogout)));
    QTRY_VERIFY(item("login")->isVisible());
    // Turns of the event loop after the logout, as many as the waiting
    // meters would have needed.
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, this, [&] { ++turns; });
    turn.start();
    QTRY_VERIFY(turns >= 40);
    turn.stop();
    QCOMPARE(announced.count(), announcedAtLogout);
    QVERIFY(MainWindowFixture::widgetList(item("panel1"), "listenarray").isEmpty());
}

// Meters that have been asking the node stop at a logout: none of them asks
// again while the next operator logs in (into a project without them, whose
// load would stop them too).
void TstEdgesE2e::logoutStopsThePollingMeters()
{
    constexpr int Meters = 4;
    const QByteArray project = withPollingMeters(projectWithPictures(), Meters);
    QVERIFY(!project.isEmpty());
    QVERIFY(fake.reset());
    QVERIFY(serve(project, pack()));
    QVERIFY(logIn(QStringLiteral("fifth")));
    const auto polls = [](const QList<QByteArray> &journal, int from, int meter) {
        const QByteArray query = "{MeterPoll;poll" + QByteArray::number(meter) + "}";
        return int(std::count(journal.cbegin() + from, journal.cend(), query));
    };
    const auto everyMeterAsked = [&] {
        const QList<QByteArray> journal = fake.journal();
        for (int i = 0; i < Meters; ++i) {
            if (polls(journal, 0, i) < 3)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(everyMeterAsked(), 10000);

    logOutFromTheMenu();
    QVERIFY(fake.post("{LoggedOut}"));
    QVERIFY(serve(projectWithPictures(), pack()));
    QVERIFY(logIn(QStringLiteral("sixth")));
    const QList<QByteArray> journal = fake.journal();
    const int mark = journal.indexOf("{LoggedOut}");
    QVERIFY(mark >= 0);
    // A query already under way at the logout may still come, or one sent
    // before it may come after the mark: no more.
    for (int i = 0; i < Meters; ++i) {
        const int after = polls(journal, mark, i);
        QVERIFY2(after <= 2,
                 qPrintable(QStringLiteral("meter %1 asked %2 times after the logout").arg(i).arg(after)));
    }
}

QTEST_MAIN(TstEdgesE2e)
#include "tst_edges_e2e.moc"
