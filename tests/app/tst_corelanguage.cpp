/*
 * Tests what ImServerApi takes from a cached project file when constructed. The cache is
 * config_host.cfg in a data directory shared by the whole run. init() deletes that file before
 * every test, so each constructor sees either no cache or exactly the bytes writeCache() has just
 * written. The cases cover translation lookup in a GBK-encoded Language section, a NUL byte
 * cutting the text short, a downloaded file handed over with no request pending, and
 * getSysMessage() keys that give back nothing.
 */
#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace
{
// The client's data directory, one for the whole run.
QString dataDir()
{
    // Static, so every test and every ImServerApi in the run sees the same path until the process
    // exits.
    static QTemporaryDir dir;
    return dir.path();
}
} // namespace

// The core object reads the translation table from the cached project file
// when it is constructed, so that the login screen is translated before any
// project arrives.
class TstCoreLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void noCachedProject();
    void cachedProject();
    void zeroByteEndsTheText();
    void downloadWithoutRequestIsDropped();
    void sysMessage_data();
    void sysMessage();

private:
    QString cachePath() const;
    void writeCache(const QByteArray &bytes);
};

void TstCoreLanguage::initTestCase()
{
    NetnsGuard::require();
}

QString TstCoreLanguage::cachePath() const
{
    return dataDir() + QStringLiteral("/config_host.cfg");
}

void TstCoreLanguage::writeCache(const QByteArray &bytes)
{
    // mkpath also succeeds when the directory already exists.
    QDir().mkpath(dataDir());
    QFile f(cachePath());
    // A failed open ends only this helper. QtTest records the failure, but the calling test goes
    // on to construct its object.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void TstCoreLanguage::init()
{
    // Runs before each test, so a cache left by cachedProject cannot reach later tests. Removing a
    // file that is not there just returns false.
    QFile::remove(cachePath());
}

void TstCoreLanguage::noCachedProject()
{
    ImServerApi api(nullptr, dataDir());
    QCOMPARE(api.language(QStringLiteral("OK")), QStringLiteral("OK"));
    // With no cache there is no UI section, so the window size stays at its (-1, -1) default.
    QCOMPARE(api.getWindowSize(), QSize(-1, -1));
}

void TstCoreLanguage::cachedProject()
{
    const QString text = QString::fromUtf8("UI{\r\nUISize=10x10\r\n}\r\nLanguage{\r\nOK=确定\r\nRemember=\r\n"
                                           "Sum=a=b\r\n}\r\n");
    // The bytes are GBK. "确定" comes back below only if the constructor decodes the cache that way.
    writeCache(QTextCodec::codecForName("GBK")->fromUnicode(text));
    ImServerApi api(nullptr, dataDir());
    QCOMPARE(api.language(QStringLiteral("OK")), QString::fromUtf8("确定"));
    // An empty value ("Remember=") counts as no translation, and the key itself is returned.
    QCOMPARE(api.language(QStringLiteral("Remember")), QStringLiteral("Remember"));
    // Only the first '=' splits the line, so "Sum=a=b" translates to "a=b".
    QCOMPARE(api.language(QStringLiteral("Sum")), QStringLiteral("a=b"));
    QCOMPARE(api.language(QStringLiteral("Absent")), QStringLiteral("Absent"));
}

void TstCoreLanguage::zeroByteEndsTheText()
{
    QByteArray bytes("UI{\r\n}\r\n");
    // The Language section follows the NUL byte. Reading stops there, so "OK" stays untranslated.
    bytes.append('\0');
    bytes.append("Language{\r\nOK=x\r\n}\r\n");
    writeCache(bytes);
    ImServerApi api(nullptr, dataDir());
    QCOMPARE(api.language(QStringLiteral("OK")), QStringLiteral("OK"));
}

void TstCoreLanguage::downloadWithoutRequestIsDropped()
{
    // A file the download thread hands over while nothing was asked for (a
    // late transfer) must not be taken for a project or a picture pack.
    ImServerApi api(nullptr, dataDir());
    const QByteArray project = QTextCodec::codecForName("GBK")->fromUnicode(
        QStringLiteral("UI{\r\nUISize=800x600\r\n}\r\nLanguage{\r\nOK=x\r\n}\r\n"));
    QSignalSpy login(&api, &ImServerApi::callQmlLogin);
    // analyzFile is a private slot, invoked directly here with error set. Since nothing was
    // requested, the file changes no state, writes no file and emits no login.
    QVERIFY(QMetaObject::invokeMethod(&api, "analyzFile", Q_ARG(QByteArray, project), Q_ARG(bool, true)));
    QCOMPARE(login.count(), 0);
    QCOMPARE(api.getWindowSize(), QSize(-1, -1));
    QCOMPARE(api.language(QStringLiteral("OK")), QStringLiteral("OK"));
    QVERIFY(!QFile::exists(cachePath()));
    QVERIFY(!QFile::exists(dataDir() + QStringLiteral("/pic.dat")));
    QCOMPARE(api.getPanelNum(), 0);
}

void TstCoreLanguage::sysMessage_data()
{
    QTest::addColumn<QString>("key");
    // Each row's key yields an empty string from a freshly constructed object.
    QTest::newRow("password never leaves") << "password";
    QTest::newRow("title is empty") << "title";
    QTest::newRow("unknown") << "whatever";
}

void TstCoreLanguage::sysMessage()
{
    QFETCH(QString, key);
    ImServerApi api(nullptr, dataDir());
    QCOMPARE(api.getSysMessage(key), QString());
}

QTEST_GUILESS_MAIN(TstCoreLanguage)
#include "tst_corelanguage.moc"
