#include "AES.h"
#include "ImServerApi.h"
#include "Log.h"
#include "NetnsGuard.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// The client's data directory, one for the whole run.
QString dataDir()
{
    static QTemporaryDir dir;
    return dir.path();
}
} // namespace

namespace
{
const QString key = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

QString settingsPath()
{
    return dataDir() + QStringLiteral("/control.ini");
}
} // namespace

// The core object reads the settings file as the last step of its
// construction and writes it from SaveConfig.
class TstCoreSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadOnConstructionAndSave();
};

void TstCoreSettings::initTestCase()
{
    // The constructor broadcasts "start".
    NetnsGuard::require();
    QDir().mkpath(dataDir());
}

void TstCoreSettings::cleanupTestCase()
{
    QFile::remove(settingsPath());
    enableLog = false;
}

void TstCoreSettings::loadOnConstructionAndSave()
{
    {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Foreign]\nx=1\n[Local]\nusername=op\nflgRemb=true\nwindowFlag=1\nenableLog=true\n"
                   "password=@ByteArray(" +
                   SettingsFile::encipherPassword(QStringLiteral("secret"), key) +
                   ")\n"
                   "offlineUser=demo\nofflinePassword=@ByteArray(zz0011)\ncipherKey=" +
                   key.toLatin1() + "\n");
    }
    enableLog = false;
    ImServerApi api(nullptr, dataDir());
    QCOMPARE(api.getWindowFlag(), 1);
    QCOMPARE(api.getFlgRemb(), true);
    QCOMPARE(enableLog, true);
    // Logging is switched on only by the main function; nothing here installs
    // the handler.

    // The operator unticks "remember" and the program saves on logout.
    api.setFlgRemb(false);
    api.SaveConfig();

    QCOMPARE(QFile::permissions(settingsPath()) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("Local")});
    QCOMPARE(settings.value(QStringLiteral("Local/username")).toString(), QStringLiteral("op"));
    QCOMPARE(settings.value(QStringLiteral("Local/password")).toByteArray(), QByteArray());
    QCOMPARE(settings.value(QStringLiteral("Local/flgRemb")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("Local/windowFlag")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("Local/enableLog")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("Local/offlinePassword")).toByteArray(), QByteArray("zz0011"));
    QCOMPARE(settings.value(QStringLiteral("Local/cipherKey")).toString(), key);
    QCOMPARE(settings.value(QStringLiteral("Local/minSnap")).toSize(), QSize());
    QCOMPARE(settings.value(QStringLiteral("Local/picMd5")).toString().size(), 32);
}

QTEST_MAIN(TstCoreSettings)
#include "tst_coresettings.moc"
