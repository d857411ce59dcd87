// The real main.qml on the real core object, as the program starts them:
// the login screen styled from the cached project and filled from the
// settings, a login that finds no node, and the exit button.

#include "AppStartup.h"
#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "ProjectBuilder.h"
#include "ProjectFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

namespace
{

QString dataPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + name;
}

// The login screen's words and look, as a cached project holds them.
QString cachedProject()
{
    return QString::fromUtf8("Language{\n"
                             "OK=登录\n"
                             "Exit=退出\n"
                             "Server Ip=服务器\n"
                             "User Name=用户名\n"
                             "Password=密码\n"
                             "Remember=记住密码\n"
                             "Input local IP=请输入本机IP\n"
                             "Enter server IP or not=服务器IP(可不填)\n"
                             "Download resource failed, please reload!=下载资源失败，请重新登录！\n"
                             "}\n") +
           ProjectBuilder::loginLook(QStringLiteral("login_bg.jpg"), QStringLiteral("login_box.png"));
}

bool copyResource(const QString &resource, const QString &name)
{
    QFile::remove(dataPath(name));
    return QFile::copy(resource, dataPath(name));
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginScreenFromCacheAndSettings();
    void loginWithoutNodesEndsInAWarning();
    void loginReasonStaysUntilTheNextAttempt();
    void exitButtonQuits();

private:
    QQuickItem *item(const char *name) const { return main.item(name); }
    void click(const char *name) { QVERIFY(main.click(name)); }

    ImServerApi *api = nullptr;
    MainWindowFixture main;
};

void TstMainWindow::initTestCase()
{
    // The core object broadcasts "start" when it is built.
    NetnsGuard::require();
    AppStartup::installFontSubstitutes();
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    QVERIFY(ProjectFixture::writeFile(dataPath(QStringLiteral("config_host.cfg")),
                                      ProjectFixture::project(cachedProject())));
    QVERIFY(copyResource(QStringLiteral(":/image/img/bk4_3.jpg"), QStringLiteral("login_bg.jpg")));
    QVERIFY(copyResource(QStringLiteral(":/image/img/bk1.png"), QStringLiteral("login_box.png")));
    QFile settings(dataPath(QStringLiteral("control.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Local]\nlocalIp=192.0.2.1\nserverIp=\nusername=operator\nflgRemb=false\n");
    settings.close();

    api = new ImServerApi();
    QVERIFY(main.open(api));
}

void TstMainWindow::cleanupTestCase()
{
    main.close();
    if (api)
        api->stopWorkers();
    delete api;
    for (const char *name : {"config_host.cfg", "control.ini", "login_bg.jpg", "login_box.png"})
        QFile::remove(dataPath(QString::fromLatin1(name)));
}

void TstMainWindow::loginScreenFromCacheAndSettings()
{
    QQuickItem *login = item("login");
    QVERIFY(login);
    QCOMPARE(login->property("bkMode").toInt(), 3);
    QCOMPARE(login->property("bkPic").toString(), QStringLiteral("login_box.png"));
    QCOMPARE(login->property("textClr").toString(), QStringLiteral("#ffe08a"));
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

    QVERIFY(main.shoot(QStringLiteral("real_login_project_look.png")));
}

void TstMainWindow::loginWithoutNodesEndsInAWarning()
{
    item("tf_user")->setProperty("text", QStringLiteral("operator"));
    item("tf_password")->setProperty("text", QStringLiteral("secret"));
    // The warning fades in, stays a second and fades out, on the clock of
    // the animation: on a busy machine the test may first look when it has
    // faded out again, so every opacity it takes is kept.
    QQuickItem *warning = item("warining");
    QVERIFY(warning);
    qreal shown = 0;
    const QMetaObject::Connection seen =
        connect(warning, &QQuickItem::opacityChanged, this, [&] { shown = qMax(shown, warning->opacity()); });
    click("rb_ok");
    QQuickItem *busy = item("mybusy");
    QVERIFY(busy->isVisible());
    // No node answers the discovery: the login timer ends the attempt and
    // the operator gets the login screen back.
    QTRY_VERIFY_WITH_TIMEOUT(!busy->isVisible(), 9000);
    QCOMPARE(warning->property("msg").toString(), QString::fromUtf8("下载资源失败，请重新登录！"));
    QTRY_COMPARE_WITH_TIMEOUT(shown, 1.0, 20000);
    disconnect(seen);
    QVERIFY(main.shoot(QStringLiteral("real_login_timed_out.png")));
    // The warning box has gone; why the login ended stays.
    QCOMPARE(item("t_reason")->property("text").toString(), QString::fromUtf8("下载资源失败，请重新登录！"));
    QVERIFY(item("t_reason")->isVisible());
    QVERIFY(item("rb_ok")->isEnabled());
    QVERIFY(item("login")->isVisible());
}

// Regression: the reason a login ended went with the warning box after
// 1.4 s; an operator who looked away saw a plain login screen.
void TstMainWindow::loginReasonStaysUntilTheNextAttempt()
{
    QQuickItem *warning = item("warining");
    QQuickItem *reason = item("t_reason");
    QVERIFY(reason);
    QTRY_COMPARE_WITH_TIMEOUT(warning->opacity(), 0.0, 20000);
    // The attempt before found no node.
    QCOMPARE(reason->property("text").toString(), QString::fromUtf8("下载资源失败，请重新登录！"));
    const QString disturbed =
        QStringLiteral("Download disturbed: parts of the file disagreed. Please reload!");
    bool faded = false;
    bool risen = false;
    const QMetaObject::Connection seen = connect(warning, &QQuickItem::opacityChanged, this, [&] {
        risen = risen || warning->opacity() > 0.5;
        faded = faded || (risen && warning->opacity() == 0.0);
    });
    emit api->callLoginMsgError(disturbed);
    QCOMPARE(warning->property("msg").toString(), disturbed);
    // The warning box comes and goes; the login screen keeps the reason.
    QTRY_VERIFY_WITH_TIMEOUT(faded, 20000);
    disconnect(seen);
    QVERIFY(reason->isVisible());
    QCOMPARE(reason->property("text").toString(), disturbed);
    QVERIFY(main.shoot(QStringLiteral("real_login_reason_kept.png")));
    // The next attempt clears it.
    click("rb_ok");
    QVERIFY(!reason->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!item("mybusy")->isVisible(), 9000);
    // That attempt found no node: its own reason stays, in the run's
    // language.
    QVERIFY(reason->isVisible());
    QCOMPARE(reason->property("text").toString(), QString::fromUtf8("下载资源失败，请重新登录！"));
}

void TstMainWindow::exitButtonQuits()
{
    // The warning of the case before fades out on its own.
    QTRY_COMPARE_WITH_TIMEOUT(item("warining")->property("opacity").toDouble(), 0.0, 20000);
    QSignalSpy quit(main.engine(), &QQmlEngine::quit);
    click("rb_quit");
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
