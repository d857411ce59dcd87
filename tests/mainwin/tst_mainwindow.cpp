// The real main.qml on the real core object, as the program starts them:
// the login screen styled from the cached project and filled from the
// settings, a login that finds no node, and the exit button.

#include "AppStartup.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "MyImageProvider.h"
#include "NetnsGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextCodec>
#include <QtTest>

namespace
{

// Test files go in a data directory beside the test binary, which initTestCase creates.
QString dataPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + name;
}

// Written as config_host.cfg with CRLF line endings and nested brace blocks. The Language block
// supplies the login screen's texts, and LoginDlg supplies the background, text colour and box.
// The first test expects Mode 3, Pic login_box.png and TextClr 255,224,138 to come through, the
// colour as #ffe08a.
const char *const cachedProject = "Language{\r\n"
                                  "OK=登录\r\n"
                                  "Exit=退出\r\n"
                                  "Server Ip=服务器\r\n"
                                  "User Name=用户名\r\n"
                                  "Password=密码\r\n"
                                  "Remember=记住密码\r\n"
                                  "Input local IP=请输入本机IP\r\n"
                                  "Enter server IP or not=服务器IP(可不填)\r\n"
                                  "Download resource failed, please reload!=下载资源失败，请重新登录！\r\n"
                                  "}\r\n"
                                  "UI{\r\n"
                                  "UISize=1920x1080\r\n"
                                  "LoginDlg{\r\n"
                                  "BkPic=login_bg.jpg\r\n"
                                  "TextClr=255,224,138\r\n"
                                  "BkRect{\r\n"
                                  "Pos=0,0,380x350\r\n"
                                  "Mode=3\r\n"
                                  "Pic=login_box.png\r\n"
                                  "EgWidth=2\r\n"
                                  "EgClr=88,199,238\r\n"
                                  "Clr=16,32,48\r\n"
                                  "Clr2=48,64,80\r\n"
                                  "Trans=0\r\n"
                                  "Layer=1\r\n"
                                  "}\r\n"
                                  "}\r\n"
                                  "}\r\n";

// QFile::copy does not overwrite, so a file left by an earlier run is removed first; otherwise the
// copy fails and the QVERIFY in initTestCase aborts.
bool copyResource(const QString &resource, const QString &name)
{
    QFile::remove(dataPath(name));
    return QFile::copy(resource, dataPath(name));
}

} // namespace

// QtTest runs the private slots in declaration order, and each test builds on the screen the
// previous one left: the failed login leaves a warning, and the exit test waits for it to fade.
class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginScreenFromCacheAndSettings();
    void loginWithoutNodesEndsInAWarning();
    void exitButtonQuits();

private:
    QQuickItem *item(const char *name) const;
    void click(const char *name);

    // The three pointers are created in initTestCase and released in cleanupTestCase; the window
    // is the engine's root object.
    ImServerApi *api = nullptr;
    QQmlApplicationEngine *engine = nullptr;
    QQuickWindow *window = nullptr;
};

void TstMainWindow::initTestCase()
{
    // The core object broadcasts "start" when it is built.
    NetnsGuard::require();
    // All files are written before the core object and the engine are created, so whatever reads
    // them during startup already finds them.
    AppStartup::installFontSubstitutes();
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    QFile project(dataPath(QStringLiteral("config_host.cfg")));
    QVERIFY(project.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The project is stored as GBK bytes, not UTF-8, so the Chinese texts go through that codec.
    project.write(QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(cachedProject)));
    project.close();
    QVERIFY(copyResource(QStringLiteral(":/image/img/bk4_3.jpg"), QStringLiteral("login_bg.jpg")));
    QVERIFY(copyResource(QStringLiteral(":/image/img/bk1.png"), QStringLiteral("login_box.png")));
    QFile settings(dataPath(QStringLiteral("control.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A user name is stored but flgRemb is false; the first test checks that the user field still
    // comes up empty.
    settings.write("[Local]\nlocalIp=192.0.2.1\nserverIp=\nusername=operator\nflgRemb=false\n");
    settings.close();

    api = new ImServerApi();
    engine = new QQmlApplicationEngine();
    MainWindowFixture::load(*engine, api);
    QCOMPARE(engine->rootObjects().size(), 1);
    // qobject_cast gives null if the single root is not a QQuickWindow, and the next QVERIFY then
    // fails.
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    QVERIFY(window);
    // Clicks and grabWindow need an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TstMainWindow::cleanupTestCase()
{
    // The engine was handed api when main.qml was loaded, so it is deleted first, and the workers
    // are stopped before the core object goes.
    delete engine;
    if (api)
        api->stopWorkers();
    delete api;
    for (const char *name : {"config_host.cfg", "control.ini", "login_bg.jpg", "login_box.png"})
        QFile::remove(dataPath(QString::fromLatin1(name)));
}

QQuickItem *TstMainWindow::item(const char *name) const
{
    // Searches all of the window's descendants by objectName and returns null when none matches.
    return window->findChild<QQuickItem *>(QString::fromLatin1(name));
}

void TstMainWindow::click(const char *name)
{
    QQuickItem *target = item(name);
    QVERIFY(target);
    // mouseClick takes window coordinates, so the item's centre is mapped into the scene.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TstMainWindow::loginScreenFromCacheAndSettings()
{
    QQuickItem *login = item("login");
    QVERIFY(login);
    QCOMPARE(login->property("bkMode").toInt(), 3);
    QCOMPARE(login->property("bkPic").toString(), QStringLiteral("login_box.png"));
    // Each channel of TextClr becomes two hex digits: 255, 224 and 138 give ff, e0 and 8a.
    QCOMPARE(login->property("textClr").toString(), QStringLiteral("#ffe08a"));
    // The background is served by the image provider under a pic: prefix; only the start of the
    // URL is compared.
    QVERIFY(item("back_image")
                ->property("source")
                .toUrl()
                .toString()
                .startsWith(QStringLiteral("image://myprovider/pic:login_bg.jpg/")));
    QCOMPARE(item("tf_localIp")->property("text").toString(), QStringLiteral("192.0.2.1"));
    // "Remember" off: the account fields stay empty.
    QCOMPARE(item("tf_user")->property("text").toString(), QString());
    QCOMPARE(item("tf_password")->property("text").toString(), QString());
    QCOMPARE(item("chb_remb")->property("checked").toBool(), false);
    // The cached project's Language block translates the login screen.
    QCOMPARE(item("rb_ok")->property("text").toString(), QString::fromUtf8("登录"));

    // Gives the scene time to render before the screenshot.
    QTest::qWait(200);
    QVERIFY(window->grabWindow().save(
        MainWindowFixture::screenshotPath(QStringLiteral("real_login_project_look.png"))));
}

void TstMainWindow::loginWithoutNodesEndsInAWarning()
{
    // The fields are filled through their text property rather than by typing.
    item("tf_user")->setProperty("text", QStringLiteral("operator"));
    item("tf_password")->setProperty("text", QStringLiteral("secret"));
    click("rb_ok");
    QQuickItem *busy = item("mybusy");
    // The click is delivered synchronously, so the busy indicator must already be showing.
    QVERIFY(busy->isVisible());
    // No node answers the discovery: the login timer ends the attempt and
    // the operator gets the login screen back.
    QTRY_VERIFY_WITH_TIMEOUT(!busy->isVisible(), 9000);
    // The expected message is the value given in cachedProject for the "Download resource failed"
    // key.
    QCOMPARE(item("warining")->property("msg").toString(), QString::fromUtf8("下载资源失败，请重新登录！"));
    // The warning fades in, so its opacity is polled for up to a second.
    QTRY_COMPARE_WITH_TIMEOUT(item("warining")->property("opacity").toDouble(), 1.0, 1000);
    QVERIFY(window->grabWindow().save(
        MainWindowFixture::screenshotPath(QStringLiteral("real_login_timed_out.png"))));
    QVERIFY(item("rb_ok")->isEnabled());
    QVERIFY(item("login")->isVisible());
}

void TstMainWindow::exitButtonQuits()
{
    // The warning left by the failed login fades out first, so it is not on screen when the exit
    // button is clicked.
    QTRY_COMPARE_WITH_TIMEOUT(item("warining")->property("opacity").toDouble(), 0.0, 3000);
    QSignalSpy quit(engine, &QQmlEngine::quit);
    click("rb_quit");
    // The click is synchronous, so quit has been emitted exactly once by now.
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
