/*
 * Tests the log message handler and its helpers. It checks the entry text for each message type,
 * the line-and-time prefix added by logLine, and entries appended with CRLF to a dated file under
 * log/. It also checks that messages are dropped silently when that folder is missing, that eight
 * threads writing at once produce only whole entries, and that a fatal entry reaches disk before
 * the process aborts. init gives every case its own temporary working directory with a log folder,
 * and cleanup restores the old one. For the fatal case, main reruns this same executable as a
 * child with an environment variable set.
 */
#include "Log.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// The handler writes to "log/<date>-log.txt" relative to the working
// directory; each test case runs in a fresh temporary directory.
class TstLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryText_data();
    void entryText();
    void prefix();
    void entriesAppendedWithCrLf();
    void missingDirectoryDropsSilently();
    void threadsNeverInterleave();
    void fatalIsWrittenBeforeAbort();

private:
    QString logFile() const;
    // Owned here: created in init and deleted in cleanup, so every case gets a new empty folder.
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
};

void TstLog::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
    // The handler writes to a relative path, so the working directory must be switched before any
    // message is logged.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // The handler does not create the folder itself, as missingDirectoryDropsSilently shows, so
    // init makes it.
    QVERIFY(QDir().mkdir(QStringLiteral("log")));
}

void TstLog::cleanup()
{
    // Removes the handler again in case a failed check returned before the test could uninstall
    // it.
    qInstallMessageHandler(nullptr);
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
    m_dir = nullptr;
}

QString TstLog::logFile() const
{
    // The file name uses the current date in yyyy-MM-dd form, followed by "-log.txt".
    return QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("-log.txt");
}

void TstLog::entryText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    // Each type gives its bracketed name, a tab, and the text with the inner newline kept as is.
    // No line ending is added.
    QTest::newRow("debug") << int(QtDebugMsg) << QStringLiteral("[Debug]\tx\ny");
    QTest::newRow("info") << int(QtInfoMsg) << QStringLiteral("[Info]\tx\ny");
    QTest::newRow("warning") << int(QtWarningMsg) << QStringLiteral("[Warning]\tx\ny");
    QTest::newRow("critical") << int(QtCriticalMsg) << QStringLiteral("[Critical]\tx\ny");
    QTest::newRow("fatal") << int(QtFatalMsg) << QStringLiteral("[Fatal]\tx\ny");
}

void TstLog::entryText()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    QCOMPARE(logEntryText(QtMsgType(type), QStringLiteral("x\ny")), expected);
}

void TstLog::prefix()
{
    qInstallMessageHandler(logMessageHandler);
    // logLine puts "[Line: 90 ImServerApi hh:mm:ss:zzz]" ahead of the streamed values. The QString
    // appears quoted, and the int and bool are separated by spaces.
    logLine(90, "ImServerApi") << QStringLiteral("10.0.0.7") << 3 << true;
    qInstallMessageHandler(nullptr);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(f.readAll());
    // The expression is anchored at both ends, so the file must hold exactly this one entry ending
    // in CRLF. The time is checked only as digits.
    const QRegularExpression re(QStringLiteral(
        "^\\[Debug\\]\t\\[Line: 90 ImServerApi \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\] \"10.0.0.7\" 3 true\r\n$"));
    QVERIFY2(re.match(line).hasMatch(), qPrintable(line));
}

void TstLog::entriesAppendedWithCrLf()
{
    qInstallMessageHandler(logMessageHandler);
    // The newline inside the message stays a plain LF. Only the end of each entry is CRLF.
    qDebug("first\nsecond");
    qWarning("warned");
    qInstallMessageHandler(nullptr);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Debug]\tfirst\nsecond\r\n[Warning]\twarned\r\n"));
}

void TstLog::missingDirectoryDropsSilently()
{
    // Deletes the folder init made, so the handler has nowhere to write.
    QVERIFY(QDir(QStringLiteral("log")).removeRecursively());
    qInstallMessageHandler(logMessageHandler);
    qDebug("lost");
    qInstallMessageHandler(nullptr);
    // Nothing is created, and the message is lost without a failure.
    QVERIFY(!QFileInfo::exists(logFile()));
}

void TstLog::threadsNeverInterleave()
{
    qInstallMessageHandler(logMessageHandler);
    // 8 threads times 200 messages gives 1600 entries expected.
    const int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            // Each thread's body is 300 copies of its own letter: 'a' for thread 0 through 'h' for
            // thread 7.
            const QString body = QString(300, QChar(QLatin1Char('a' + t)));
            for (int i = 0; i < perThread; ++i)
                qDebug().noquote() << QStringLiteral("T%1 %2 ").arg(t).arg(i) + body;
        });
    }
    for (auto &w : workers)
        w.join();
    qInstallMessageHandler(nullptr);

    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Splitting on LF leaves each entry ending in CR, which the expression expects. The empty
    // piece after the last entry is skipped.
    const QList<QByteArray> entries = f.readAll().split('\n');
    int complete = 0;
    // \2{299} requires 299 more copies of the first body letter, so any entry mixing two threads'
    // text fails to match.
    const QRegularExpression re(QStringLiteral("^\\[Debug\\]\tT(\\d) \\d+ ([a-h])\\2{299}\r$"));
    for (const QByteArray &e : entries) {
        if (e.isEmpty())
            continue;
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(e));
        QVERIFY2(m.hasMatch(), e.left(80).constData());
        // The body letter must also belong to the thread number written at the start of the entry.
        QCOMPARE(m.captured(2).at(0).unicode(), ushort('a' + m.captured(1).toInt()));
        ++complete;
    }
    // Every message must be present, so a lost entry fails here.
    QCOMPARE(complete, threads * perThread);
}

// A fatal message is on disk before the process aborts.
void TstLog::fatalIsWrittenBeforeAbort()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVA_LOG_FATAL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(m_dir->path());
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(20000));
    // qFatal aborts the child, which QProcess reports as CrashExit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Debug]\tbefore\r\n[Fatal]\tgiving up\r\n"));
}

int main(int argc, char *argv[])
{
    // The child branch runs without a QCoreApplication, so the handler has to write the fatal
    // entry without one. The return is not reached.
    if (qEnvironmentVariableIsSet("KOVA_LOG_FATAL_CHILD")) {
        qInstallMessageHandler(logMessageHandler);
        qDebug("before");
        qFatal("giving up");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TstLog tc;
    // A hand-written main replaces QTEST_MAIN so that the child branch above can run first.
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_log.moc"
