// Starts the real client executable inside the test namespace under Xvfb,
// waits for its window and closes it as the operator would.
#include "NetnsGuard.h"
#include "XWindowCloser.h"

#include <QtTest>

// Runs the executable once per settings row and checks its clean exit, the directories it creates
// beside itself, and whether its start line goes to a dated log file or to the output.
class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startAndClose_data();
    void startAndClose();

private:
    // Path of the built executable, taken from KOVA_TEST_BIN; each row copies it into its own
    // directory rather than running it in place.
    QString binary_;
};

void TstStartup::initTestCase()
{
    NetnsGuard::require();
    // If KOVA_TEST_BIN is unset, the path becomes "/kova", and the check below fails with that
    // path as its message.
    binary_ = QString::fromLocal8Bit(qgetenv("KOVA_TEST_BIN")) + QStringLiteral("/kova");
    QVERIFY2(QFileInfo::exists(binary_), qPrintable(binary_));
}

void TstStartup::startAndClose_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("expectLogFile");
    // An empty settings value writes neither the data directory nor control.ini, so the program
    // starts from its defaults, which must leave the log file off.
    QTest::newRow("no settings file") << QByteArray() << false;
    QTest::newRow("log disabled") << QByteArray("[Local]\r\nenableLog=false\r\n") << false;
    QTest::newRow("log enabled") << QByteArray("[Local]\r\nenableLog=true\r\n") << true;
}

void TstStartup::startAndClose()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, expectLogFile);

    // The program builds its data and log directories beside its own file,
    // so each run gets a private copy.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("kova"));
    QVERIFY(QFile::copy(binary_, exe));
    if (!settings.isEmpty()) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
        QFile ini(dir.filePath(QStringLiteral("data/control.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(settings);
    }

    QProcess proc;
    // Merged channels put standard error into the same output, so the construction lines can be
    // found in one string.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.setWorkingDirectory(dir.path());
    proc.start(exe, QStringList());
    QVERIFY(proc.waitForStarted());
    // Waits up to 20 s for a mapped window; closing it is what ends the program, and at least one
    // window must be closed.
    QTRY_VERIFY_WITH_TIMEOUT(XWindowCloser::mappedWindowsOf(proc.processId()) > 0, 20000);
    QVERIFY(XWindowCloser::closeWindowsOf(proc.processId()) > 0);
    QVERIFY(proc.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(proc.readAll());
    QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
    QVERIFY2(proc.exitCode() == 0, qPrintable(output));

    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("data"))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("log"))).isDir());
    // The construction lines always go to the default output.
    QVERIFY2(output.contains(QStringLiteral("ImServerApi")) &&
                 output.contains(QStringLiteral("[Line: 106 qMain")),
             qPrintable(output));

    // The file is named after today's date in yyyy-MM-dd form, followed by -log.txt.
    const QString logName = QStringLiteral("log/") +
                            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                            QStringLiteral("-log.txt");
    QFile log(dir.filePath(logName));
    // Without a log file the start line must reach the output; with one, it must appear only in
    // the file.
    if (!expectLogFile) {
        QVERIFY(!log.exists());
        QVERIFY(output.contains(QStringLiteral("KVOA.exe start!")));
        return;
    }
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(logName));
    const QByteArray first = log.readLine();
    // The first line carries the Debug level, a tab and the source-line tag, and ends in CRLF.
    QVERIFY2(first.startsWith("[Debug]\t[Line: 110 qMain "), first.constData());
    QVERIFY(first.endsWith("] KVOA.exe start!\r\n"));
    // Nothing of the construction reached the file.
    QVERIFY(!log.readAll().contains("ImServerApi"));
    QVERIFY(!output.contains(QStringLiteral("KVOA.exe start!")));
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
