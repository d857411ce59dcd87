#include "Log.h"
#include "LoginFlow.h"
#include "NodeContext.h"
#include "SettingsFile.h"
#include "SettingsLinks.h"

#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
const QString key = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

// One set of owners of the settings file's values and their table.
struct Owners {
    NodeContext context;
    LoginFlow flow{&context, nullptr, nullptr, nullptr};
    SettingsLinks::Values values;
    SettingsLinks links{context, flow, values};

    // A value unlike any first-start value for every key.
    void fill()
    {
        context.localIp = QStringLiteral("10.0.0.7");
        context.serverIp = QStringLiteral("10.0.0.9");
        LoginFlow::Account &a = flow.account;
        a.username = QStringLiteral("op");
        a.password = QStringLiteral("secret");
        a.loginfail = 3;
        a.logintime = 1700000000123;
        a.offlineUser = QStringLiteral("demo");
        a.offlinePassword = QStringLiteral("adminpw");
        a.cipherKey = key;
        values.flgRemb = true;
        values.minSnap = QSize(320, 180);
        values.maxSnap = QSize(1280, 720);
        values.windowFlag = 2;
        values.storedOfflinePassword = SettingsFile::encipherPassword(QStringLiteral("adminpw"), key);
        values.storedCipherKey = key;
        flow.setPackDigest(QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
        enableLog = true;
    }
};

// The group "Local" of a written file, key by key.
QMap<QString, QVariant> written(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Local"));
    QMap<QString, QVariant> map;
    for (const QString &k : settings.childKeys())
        map.insert(k, settings.value(k));
    return map;
}
} // namespace

// The table between the settings file and the owners of its values: what
// is saved loads back into the same owners, and a key cannot be loaded
// without being saved.
class TstSettingsLinks : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void everyValueRoundTrips();
    void withoutAFile();
    void lastLoginHasThePasswordOnlyWithRemember_data();
    void lastLoginHasThePasswordOnlyWithRemember();
};

void TstSettingsLinks::cleanup()
{
    enableLog = false;
}

// Saved from one set of owners, loaded into another and saved again: the
// two files are the same, key for key, and every key of the file is one of
// the table's. Only the picture pack's digest is written and never read.
void TstSettingsLinks::everyValueRoundTrips()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.ini"));
    const QString second = dir.filePath(QStringLiteral("second.ini"));
    Owners from;
    from.fill();
    QVERIFY(from.links.save(first));

    enableLog = false;
    Owners to;
    QVERIFY(to.links.load(first));
    QCOMPARE(to.context.localIp, QStringLiteral("10.0.0.7"));
    QCOMPARE(to.context.serverIp, QStringLiteral("10.0.0.9"));
    QCOMPARE(to.flow.account.password, QStringLiteral("secret"));
    QCOMPARE(to.flow.account.offlinePassword, QStringLiteral("adminpw"));
    QCOMPARE(to.flow.account.logintime, qint64(1700000000123));
    QCOMPARE(to.values.maxSnap, QSize(1280, 720));
    QCOMPARE(to.values.windowFlag, 2);
    QVERIFY(enableLog);
    QVERIFY(to.flow.packDigest().isEmpty());

    to.flow.setPackDigest(from.flow.packDigest());
    QVERIFY(to.links.save(second));
    const QMap<QString, QVariant> a = written(first);
    const QMap<QString, QVariant> b = written(second);
    QCOMPARE(b.keys(), a.keys());
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        QVERIFY2(b.value(it.key()) == it.value(), qPrintable(it.key()));

    QSet<QString> tableKeys;
    for (const SettingsLinks::Link &link : from.links.links()) {
        tableKeys.insert(QString::fromLatin1(link.key));
        QVERIFY2(link.toFile, link.key);
        QVERIFY2(link.fromFile, link.key);
    }
    const QStringList keys = a.keys();
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()), tableKeys);
}

// At the first start: the addresses chosen at start-up and the log switch
// stay, every other owner takes its first-start value.
void TstSettingsLinks::withoutAFile()
{
    QTemporaryDir dir;
    Owners owners;
    owners.fill();
    QVERIFY(!owners.links.load(dir.filePath(QStringLiteral("control.ini"))));
    QCOMPARE(owners.context.localIp, QStringLiteral("10.0.0.7"));
    QCOMPARE(owners.context.serverIp, QStringLiteral("10.0.0.9"));
    QVERIFY(enableLog);
    QVERIFY(owners.flow.account.username.isEmpty());
    QVERIFY(owners.flow.account.password.isEmpty());
    QVERIFY(owners.flow.account.cipherKey.isEmpty());
    QCOMPARE(owners.flow.account.loginfail, 0);
    QCOMPARE(owners.values.flgRemb, false);
    QCOMPARE(owners.values.minSnap, QSize(256, 144));
    QCOMPARE(owners.values.maxSnap, QSize(640, 360));
    QCOMPARE(owners.values.windowFlag, 0);
    QVERIFY(!owners.values.storedCipherKey.isValid());
}

void TstSettingsLinks::lastLoginHasThePasswordOnlyWithRemember_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remember off") << false;
    QTest::newRow("remember on") << true;
}

// What the login screen gets at start and after every logout: the password
// the operator typed reaches QML only while Remember keeps it.
void TstSettingsLinks::lastLoginHasThePasswordOnlyWithRemember()
{
    QFETCH(bool, remember);
    Owners owners;
    owners.fill();
    owners.values.flgRemb = remember;
    owners.flow.account.password = QStringLiteral("typed");
    const QVariantMap last = owners.links.lastLogin();
    QCOMPARE(last.keys(),
             (QStringList{QStringLiteral("flgRemb"), QStringLiteral("localIp"), QStringLiteral("password"),
                          QStringLiteral("serverIp"), QStringLiteral("username")}));
    QCOMPARE(last.value(QStringLiteral("password")).toString(),
             remember ? QStringLiteral("typed") : QString());
    QCOMPARE(last.value(QStringLiteral("flgRemb")).toBool(), remember);
    QCOMPARE(last.value(QStringLiteral("username")).toString(), QStringLiteral("op"));
    QCOMPARE(last.value(QStringLiteral("serverIp")).toString(), QStringLiteral("10.0.0.9"));
    // The core keeps it for the next save.
    QCOMPARE(owners.flow.account.password, QStringLiteral("typed"));
}

QTEST_GUILESS_MAIN(TstSettingsLinks)
#include "tst_settingslinks.moc"
