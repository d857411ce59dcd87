// LoadLocalfile on the real core object: the login look from the cached
// project, then always the last login values.

#include "ImServerApi.h"
#include "NetnsGuard.h"
#include "ProjectBuilder.h"
#include "ProjectFixture.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QtTest>

namespace
{

// The key is written into control.ini as cipherKey and is also used to encipher the password
// there, so a core object that reads the key from the file can give back the plain "secret".
const QString cipherKey = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

// Both test files go in a "data" folder beside the test executable, where LoadLocalfile is
// expected to find them. For example, "control.ini" becomes "<exe dir>/data/control.ini".
// initTestCase creates the folder.
QString dataPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + name;
}

// QVERIFY here only returns from this helper on failure. The failure is still recorded, but the
// calling test row carries on with whatever file exists.
void writeProject(const QString &text)
{
    QVERIFY(ProjectFixture::writeFile(dataPath(QStringLiteral("config_host.cfg")),
                                      ProjectFixture::project(text)));
}

// Writes a [Local] group that QSettings can read. The enciphered password is wrapped in
// @ByteArray(...), the form QSettings uses for byte-array values. Truncate keeps the file to
// exactly this text.
void writeSettings(bool remember)
{
    QFile file(dataPath(QStringLiteral("control.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file holds the password whether or not Remember is on.
    const QByteArray ini = "[Local]\nlocalIp=192.0.2.1\nserverIp=192.0.2.10\nusername=operator\ncipherKey=" +
                           cipherKey.toLatin1() + "\nflgRemb=" + (remember ? "true" : "false") +
                           "\npassword=@ByteArray(" +
                           SettingsFile::encipherPassword(QStringLiteral("secret"), cipherKey) + ")\n";
    file.write(ini);
}

} // namespace

// init removes both files before every row, so each row sees only the files it writes itself.
class TstLoadLocalfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void loginLook_data();
    void loginLook();
    void lastValues_data();
    void lastValues();
};

void TstLoadLocalfile::initTestCase()
{
    // The core object broadcasts "start" when it is built.
    NetnsGuard::require();
    // The folder is made once. init and cleanupTestCase remove only the two files and leave the
    // folder in place.
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
}

void TstLoadLocalfile::init()
{
    QFile::remove(dataPath(QStringLiteral("config_host.cfg")));
    QFile::remove(dataPath(QStringLiteral("control.ini")));
}

void TstLoadLocalfile::cleanupTestCase()
{
    // Reusing init means neither file stays in the data folder after the last row.
    init();
}

// Each row gives whether a project file exists, the project text, and the keys the look map must
// carry. An empty key list means callQmlCreateLogin must not fire. Keys are listed in sorted order
// because QVariantMap::keys() returns them sorted.
void TstLoadLocalfile::loginLook_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("no cached file") << false << QString() << QStringList();
    // A project with no UI block, and on the next row a UI block with no LoginDlg, both give no
    // look at all.
    QTest::newRow("no UI") << true << QStringLiteral("Language{\r\nOK=好\r\n}\r\n") << QStringList();
    QTest::newRow("no LoginDlg") << true << QStringLiteral("UI{\r\nUISize=1920x1080\r\n}\r\n")
                                 << QStringList();
    // LoginDlg without BkRect still gives a look, with one key for each field present: BkPic
    // becomes LbkPic and TextClr becomes textClr.
    QTest::newRow("no BkRect") << true
                               << QStringLiteral(
                                      "UI{\r\nLoginDlg{\r\nBkPic=a.png\r\nTextClr=1,2,3\r\n}\r\n}\r\n")
                               << QStringList{QStringLiteral("LbkPic"), QStringLiteral("textClr")};
    // The full block uses a non-ASCII picture name and yields eleven keys.
    QTest::newRow("full block")
        << true << ProjectBuilder::loginLook(QString::fromUtf8("登录.jpg"), QStringLiteral("box.png"))
        << QStringList{QStringLiteral("LbkPic"),  QStringLiteral("bkMode"),    QStringLiteral("bkPic"),
                       QStringLiteral("clr"),     QStringLiteral("clr2"),      QStringLiteral("egClr"),
                       QStringLiteral("egWidth"), QStringLiteral("globalPos"), QStringLiteral("layer"),
                       QStringLiteral("textClr"), QStringLiteral("trans")};
}

void TstLoadLocalfile::loginLook()
{
    QFETCH(bool, cached);
    QFETCH(QString, project);
    QFETCH(QStringList, keys);
    // Without this write there is no config_host.cfg, because init removed it.
    if (cached)
        writeProject(project);

    ImServerApi api;
    QStringList order;
    QVariantMap look;
    // order records which signal came first. The look must precede the last values.
    connect(&api, &ImServerApi::callQmlCreateLogin, this, [&](const QVariantMap &map) {
        order << QStringLiteral("look");
        look = map;
    });
    connect(&api, &ImServerApi::callQmlLastMsg, this,
            [&](const QVariantMap &) { order << QStringLiteral("last"); });
    // The checks follow immediately, with no event loop run. Both signals must therefore have been
    // emitted during these two calls.
    api.LoadLocalfile();
    api.stopWorkers();

    // No keys means the only signal seen is the last-values one.
    if (keys.isEmpty()) {
        QCOMPARE(order, QStringList{QStringLiteral("last")});
        return;
    }
    QCOMPARE(order, (QStringList{QStringLiteral("look"), QStringLiteral("last")}));
    // The whole key list is compared, so one extra or one missing key fails the row.
    QCOMPARE(look.keys(), keys);
    // Only the full-block row has more than two keys. The "no BkRect" row has exactly two and
    // skips these value checks.
    if (keys.size() > 2) {
        // GBK text arrives as Unicode.
        QCOMPARE(look.value(QStringLiteral("LbkPic")).toString(), QString::fromUtf8("登录.jpg"));
        QCOMPARE(look.value(QStringLiteral("textClr")).toString(), QStringLiteral("#ffe08a"));
        // globalPos arrives as a QRect at the origin, 380 wide and 350 high.
        QCOMPARE(look.value(QStringLiteral("globalPos")).toRect(), QRect(0, 0, 380, 350));
        QCOMPARE(look.value(QStringLiteral("bkMode")).toString(), QStringLiteral("3"));
        QCOMPARE(look.value(QStringLiteral("egClr")).toString(), QStringLiteral("#58c7ee"));
    }
}

// The rows are: no control.ini at all, a file with flgRemb=false, and a file with flgRemb=true.
void TstLoadLocalfile::lastValues_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("remember");
    QTest::newRow("first start") << false << false;
    QTest::newRow("remember off") << true << false;
    QTest::newRow("remember on") << true << true;
}

void TstLoadLocalfile::lastValues()
{
    QFETCH(bool, settings);
    QFETCH(bool, remember);
    if (settings)
        writeSettings(remember);

    ImServerApi api;
    // The spy stores each emission's arguments, so exactly one emission is required and its map is
    // read from it.
    QSignalSpy last(&api, &ImServerApi::callQmlLastMsg);
    api.LoadLocalfile();
    api.stopWorkers();
    QCOMPARE(last.count(), 1);
    const QVariantMap map = last.at(0).at(0).toMap();
    // All five keys are present in every row, even on first start when the values are empty.
    QCOMPARE(map.keys(),
             (QStringList{QStringLiteral("flgRemb"), QStringLiteral("localIp"), QStringLiteral("password"),
                          QStringLiteral("serverIp"), QStringLiteral("username")}));
    // flgRemb follows the file's flag, and it is false when there is no file.
    QCOMPARE(map.value(QStringLiteral("flgRemb")).toBool(), remember);
    if (!settings) {
        // Nothing remembered; the local address is the one the core chose.
        QCOMPARE(map.value(QStringLiteral("username")).toString(), QString());
        QCOMPARE(map.value(QStringLiteral("password")).toString(), QString());
        QCOMPARE(map.value(QStringLiteral("localIp")).toString(), QStringLiteral("192.0.2.1"));
        return;
    }
    QCOMPARE(map.value(QStringLiteral("localIp")).toString(), QStringLiteral("192.0.2.1"));
    QCOMPARE(map.value(QStringLiteral("serverIp")).toString(), QStringLiteral("192.0.2.10"));
    // The password is kept only while "remember" is on.
    QCOMPARE(map.value(QStringLiteral("password")).toString(),
             remember ? QStringLiteral("secret") : QString());
}

// QTEST_MAIN builds the application object that applicationDirPath in dataPath needs.
QTEST_MAIN(TstLoadLocalfile)
#include "tst_loadlocalfile.moc"
