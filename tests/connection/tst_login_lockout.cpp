// The lock-out of ServerLogin, from the failure count and time that a
// written "control.ini" holds (inside a private network namespace: the
// accepted logins bind their sockets).
#include "DatagramRecorder.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

class TstLoginLockout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { NetnsGuard::require(); }
    void lockout_data();
    void lockout();
};

void TstLoginLockout::lockout_data()
{
    QTest::addColumn<int>("loginfail");
    QTest::addColumn<qint64>("ago");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("5 failures 100 s ago") << 5 << qint64(100) << false;
    QTest::newRow("5 failures 599 s ago") << 5 << qint64(599) << false;
    QTest::newRow("5 failures 600 s ago") << 5 << qint64(600) << true;
    QTest::newRow("4 failures 10 s ago") << 4 << qint64(10) << true;
    QTest::newRow("7 failures, an hour in the future") << 7 << qint64(-3600) << true;
}

void TstLoginLockout::lockout()
{
    QFETCH(int, loginfail);
    QFETCH(qint64, ago);
    QFETCH(bool, allowed);

    // The login reads the clock itself; repeat in the rare case that a
    // second begins between our reading and its.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A data directory of each attempt's own: Qt keeps the settings
        // files it has read, and takes a file rewritten within the same
        // millisecond at the same size for the one it holds, so a file
        // written again at the same path could be read as the row before.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString iniPath = data.filePath(QStringLiteral("control.ini"));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 logintime = now - ago;
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Local]\nlocalIp=192.0.2.1\nloginfail=%1\nlogintime=%2\n")
                      .arg(loginfail)
                      .arg(logintime)
                      .toLatin1());
        ini.close();

        ImServerApi api(nullptr, data.path());
        DatagramRecorder recorder;
        api.setDatagramSink(&recorder);
        QSignalSpy message(&api, &ImServerApi::callLoginMsgError);
        const bool result = api.ServerLogin(QStringLiteral("op"), QStringLiteral("pw"),
                                            QStringLiteral("192.0.2.1"), QString());
        if (QDateTime::currentSecsSinceEpoch() != now)
            continue;
        QCOMPARE(result, allowed);
        if (allowed) {
            QCOMPARE(message.count(), 0);
            QCOMPARE(recorder.texts(),
                     (QStringList{QStringLiteral("{GetNodes}"), QStringLiteral("{\"request\":\"GetDev\"}")}));
        } else {
            QCOMPARE(message.count(), 1);
            QCOMPARE(
                message.at(0).at(0).toString(),
                QStringLiteral("Failed too often. Please try again later. %1s").arg(logintime + 600 - now));
            QVERIFY(recorder.sent().isEmpty());
        }
        return;
    }
    QFAIL("the clock kept moving to a new second");
}

QTEST_GUILESS_MAIN(TstLoginLockout)
#include "tst_login_lockout.moc"
