/*
 * Tests the logging path from message to file: the entry text and prefix, CRLF appending to the
 * day's file, a silent drop when the log directory is missing, whole entries under concurrent
 * threads, the folding of repeated lines and cutting of long entries in LogFold, and the per-day
 * byte cap and restart reserve in LogWriter. init gives each case a fresh temporary working
 * directory with a "log" subdirectory, and cleanup removes the handler before restoring the old
 * directory. Two cases start this same executable as a child process; main picks the child mode
 * from an environment variable before any test object exists.
 */
#include "Log.h"
#include "LogFold.h"
#include "LogWriter.h"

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
    void fold_data();
    void fold();
    void floodStaysBounded();
    void heldRepeatIsWrittenAtExit();
    void dayIsBoundedAtItsCap_data();
    void dayIsBoundedAtItsCap();
    void restartReopensTheDay();

private:
    QString logFile() const;
    // Created in init and deleted in cleanup; deleting it removes the directory together with the
    // case's log files.
    QTemporaryDir *dir_ = nullptr;
    QString oldCwd_;
};

void TstLog::init()
{
    dir_ = new QTemporaryDir;
    QVERIFY(dir_->isValid());
    oldCwd_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    // The handler writes into "log", which must already exist; missingDirectoryDropsSilently
    // removes it on purpose.
    QVERIFY(QDir().mkdir(QStringLiteral("log")));
}

void TstLog::cleanup()
{
    // Uninstalled here as well as inside the cases: a failing QVERIFY returns before a case's own
    // uninstall line.
    qInstallMessageHandler(nullptr);
    QDir::setCurrent(oldCwd_);
    delete dir_;
    dir_ = nullptr;
}

QString TstLog::logFile() const
{
    // The file is named for today's date, so a case that runs across midnight would look in the
    // wrong file.
    return QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("-log.txt");
}

void TstLog::entryText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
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
    // The type tag and a tab come before the text; the embedded newline is kept as it is.
    QCOMPARE(logEntryText(QtMsgType(type), QStringLiteral("x\ny")), expected);
}

void TstLog::prefix()
{
    qInstallMessageHandler(logMessageHandler);
    // Strings are streamed in quotes and other values bare, separated by spaces, after a prefix
    // with the line, the name and a time in milliseconds.
    logLine(90, "ImServerApi") << QStringLiteral("10.0.0.7") << 3 << true;
    qInstallMessageHandler(nullptr);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(f.readAll());
    const QRegularExpression re(QStringLiteral(
        "^\\[Debug\\]\t\\[Line: 90 ImServerApi \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\] \"10.0.0.7\" 3 true\r\n$"));
    QVERIFY2(re.match(line).hasMatch(), qPrintable(line));
}

void TstLog::entriesAppendedWithCrLf()
{
    qInstallMessageHandler(logMessageHandler);
    qDebug("first\nsecond");
    qWarning("warned");
    qInstallMessageHandler(nullptr);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the end of each entry gets CRLF; the newline inside the first message is written as a
    // bare LF.
    QCOMPARE(f.readAll(), QByteArray("[Debug]\tfirst\nsecond\r\n[Warning]\twarned\r\n"));
}

void TstLog::missingDirectoryDropsSilently()
{
    // With the directory gone, the handler creates neither the directory nor the file.
    QVERIFY(QDir(QStringLiteral("log")).removeRecursively());
    qInstallMessageHandler(logMessageHandler);
    qDebug("lost");
    qInstallMessageHandler(nullptr);
    QVERIFY(!QFileInfo::exists(logFile()));
}

void TstLog::threadsNeverInterleave()
{
    qInstallMessageHandler(logMessageHandler);
    const int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            // Each thread fills its body with its own letter, 'a' for thread 0 up to 'h' for
            // thread 7, so a torn entry would show mixed letters.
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
    // Splitting on LF leaves the CR at the end of each piece, which the pattern expects.
    const QList<QByteArray> entries = f.readAll().split('\n');
    int complete = 0;
    const QRegularExpression re(QStringLiteral("^\\[Debug\\]\tT(\\d) \\d+ ([a-h])\\2{299}\r$"));
    for (const QByteArray &e : entries) {
        if (e.isEmpty())
            continue;
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(e));
        QVERIFY2(m.hasMatch(), e.left(80).constData());
        // The letter must belong to the thread named in the entry: for example, T3 must carry 'd'.
        QCOMPARE(m.captured(2).at(0).unicode(), ushort('a' + m.captured(1).toInt()));
        ++complete;
    }
    // 8 × 200 = 1600 complete entries; a lost or merged entry lowers the count.
    QCOMPARE(complete, threads * perThread);
}

// A fatal message is on disk before the process aborts.
void TstLog::fatalIsWrittenBeforeAbort()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVA_LOG_FATAL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir_->path());
    // main sees the variable and runs the fatal child path instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(20000));
    // qFatal aborts the child, so the exit is a crash.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Debug]\tbefore\r\n[Fatal]\tgiving up\r\n"));
}

void TstLog::fold_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("written");
    const QString rep = QStringLiteral("[Info]\tlast line repeated %1 times");
    // a1 and a2 differ only in the time, and b differs in its text.
    const QString a1 = QStringLiteral("[Debug]\t[Line: 1217 Recv 10:00:00:001] \"192.0.2.2\" x");
    const QString a2 = QStringLiteral("[Debug]\t[Line: 1217 Recv 10:00:00:250] \"192.0.2.2\" x");
    const QString b = QStringLiteral("[Debug]\t[Line: 1217 Recv 10:00:00:300] \"192.0.2.2\" y");
    QTest::newRow("distinct lines") << QStringList{a1, b} << QStringList{a1, b};
    // a2 and the second a1 repeat a1 apart from the time; their count of 2 is written before b.
    QTest::newRow("repeats apart from the time")
        << QStringList{a1, a2, a1, b} << QStringList{a1, rep.arg(2), b};
    // A repeat is held until a different line arrives, so the second b gives nothing yet.
    QTest::newRow("repeat without its next line") << QStringList{b, b} << QStringList{b};
    // a2 follows b, so it starts a new line rather than repeating a1.
    QTest::newRow("a line again after another") << QStringList{a1, b, a2} << QStringList{a1, b, a2};
    QTest::newRow("two runs") << QStringList{a1, a2, b, b, b, a1}
                              << QStringList{a1, rep.arg(1), b, rep.arg(2), a1};
    const QString longText = QStringLiteral("[Debug]\t") + QString(100000, QLatin1Char('z'));
    QTest::newRow("long entry cut")
        << QStringList{longText}
        << QStringList{longText.left(LogFold::maxEntryChars) +
                       QStringLiteral(" [%1 characters cut]").arg(longText.size() - LogFold::maxEntryChars)};
}

void TstLog::fold()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, written);
    LogFold f;
    QStringList out;
    // take returns the lines to write for each entry, which may be none.
    for (const QString &e : qAsConst(entries))
        out += f.take(e);
    QCOMPARE(out, written);
}

// Regression: a flood of datagrams, each logged whole, added tens of
// megabytes to the day's log.
void TstLog::floodStaysBounded()
{
    qInstallMessageHandler(logMessageHandler);
    qDebug("flood begins");
    const QByteArray datagram(60000, 'd');
    for (int i = 0; i < 2000; ++i)
        logLine(1217, "RecvformSendSocket") << "192.0.2.2" << datagram;
    qDebug("flood ends");
    qInstallMessageHandler(nullptr);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The first datagram line is written cut, and the other 1999 fold into one count line.
    QCOMPARE(lines.size(), 5); // four lines and the empty rest
    QCOMPARE(lines.at(0), QByteArray("[Debug]\tflood begins\r"));
    QVERIFY(lines.at(1).endsWith(" characters cut]\r"));
    QVERIFY(lines.at(1).size() < LogFold::maxEntryChars + 64);
    QCOMPARE(lines.at(2), QByteArray("[Info]\tlast line repeated 1999 times\r"));
    QCOMPARE(lines.at(3), QByteArray("[Debug]\tflood ends\r"));
}

// Regression: the count of a repeated line was lost when the program ended
// normally.
void TstLog::heldRepeatIsWrittenAtExit()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVA_LOG_REPEAT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir_->path());
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QFile f(logFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("[Debug]\tbefore\r\n[Debug]\tsame\r\n[Info]\tlast line repeated 2 times\r\n"));
}

void TstLog::dayIsBoundedAtItsCap_data()
{
    // Rows 3 and 4 start exactly at the cap and 10 bytes below it.
    QTest::addColumn<int>("alreadyInFile"); // bytes of an earlier run that day
    QTest::addColumn<int>("lines");
    QTest::newRow("a day within the cap") << 0 << 50;
    QTest::newRow("a flood of distinct lines") << 0 << 5000;
    QTest::newRow("the file was full before the start") << 20000 << 30;
    QTest::newRow("the file was near its cap") << 19990 << 300;
}

// Regression: distinct lines had no bound; a LAN peer could fill the disk.
void TstLog::dayIsBoundedAtItsCap()
{
    QFETCH(int, alreadyInFile);
    QFETCH(int, lines);
    const qint64 cap = 20000;
    const QDate day(2026, 3, 14);
    const QDate next = day.addDays(1);
    if (alreadyInFile > 0) {
        // Fills the day's file first, as if an earlier run had written it.
        QFile earlier(LogWriter::fileName(day));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        QVERIFY(earlier.write(QByteArray(alreadyInFile, 'e')) == alreadyInFile);
    }
    LogWriter writer(cap, 0);
    // The time and the index have a fixed width, so every entry has the same byte count.
    auto entry = [](int i) {
        return QStringLiteral("[Debug]\t[Line: 1217 Recv 10:00:00:%1] \"192.0.2.%2\" ")
                   .arg(i % 1000, 3, 10, QLatin1Char('0'))
                   .arg(i, 5, 10, QLatin1Char('0')) +
               QString(80, QLatin1Char('x'));
    };
    // The 135 characters of an entry plus CRLF give 137 bytes.
    const qint64 entryBytes = entry(0).toUtf8().size() + 2;
    for (int i = 0; i < lines; ++i)
        writer.write(entry(i), day);

    QFile f(LogWriter::fileName(day));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll().mid(alreadyInFile);
    QList<QByteArray> written = text.split('\n');
    written.removeLast();
    // This is a ceiling division, since the entry that crosses the cap is still written. With cap
    // 20000: (20000 + 136) / 137 = 146 entries, and 146 × 137 = 20002. At 19990 bytes already
    // written, only one entry fits; at 20000, none.
    const qint64 room = qMax<qint64>(0, (cap - alreadyInFile + entryBytes - 1) / entryBytes);
    const int kept = int(qMin<qint64>(lines, room));
    const bool full = kept < lines;
    // A full day also gets one warning line after the last entry it kept.
    QCOMPARE(written.size(), kept + (full ? 1 : 0));
    for (int i = 0; i < kept; ++i)
        QCOMPARE(written.at(i), entry(i).toUtf8() + '\r');
    if (full) {
        QVERIFY2(written.last().startsWith("[Warning]\tlog full at "), written.last().constData());
        QVERIFY(written.last().endsWith(" bytes: further lines of the day are dropped\r"));
        QVERIFY(f.size() < cap + entryBytes + 100);
    }
    // Each line refused after the cap counts as dropped for the day.
    QCOMPARE(writer.droppedToday(), quint64(lines - kept));

    // The next day starts a file of its own; the full day gets its count.
    writer.write(QStringLiteral("[Debug]\tnext day"), next);
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    text = f.readAll().mid(alreadyInFile);
    if (full)
        QVERIFY(text.endsWith(
            QStringLiteral("[Warning]\tlog full: %1 lines dropped\r\n").arg(lines - kept).toUtf8()));
    else
        QVERIFY(!text.contains("log full"));
    QFile nextFile(LogWriter::fileName(next));
    QVERIFY(nextFile.open(QIODevice::ReadOnly));
    QCOMPARE(nextFile.readAll(), QByteArray("[Debug]\tnext day\r\n"));
    QCOMPARE(writer.droppedToday(), quint64(0));
}

// Regression: once a flood had filled the day's file to its cap, a client
// started again wrote nothing more that day, the operator's lines included.
// Each later run gets a share of the reserve; the file never passes the cap.
void TstLog::restartReopensTheDay()
{
    const qint64 cap = 160000;
    const qint64 reserve = 8000;
    // Each restart may use this much of the reserve after the cap less the reserve is reached.
    const qint64 share = reserve / LogWriter::reopenings;
    const QDate day(2026, 3, 14);
    auto entry = [](int run, int i) {
        return QStringLiteral("[Debug]\t[Line: 1217 Recv 10:00:00:000] run %1 line %2 ").arg(run).arg(i) +
               QString(60, QLatin1Char('x'));
    };
    auto fileSize = [&] { return QFileInfo(LogWriter::fileName(day)).size(); };
    {
        // The flood: the run stops before the reserve.
        LogWriter flooded(cap, reserve);
        for (int i = 0; i < 5000; ++i)
            flooded.write(entry(0, i), day);
        QVERIFY(flooded.droppedToday() > 0);
        flooded.flush();
    }
    // The flood stops near cap less reserve; the slack allows for the last entry and the warning.
    QVERIFY2(fileSize() < cap - reserve + 400, qPrintable(QString::number(fileSize())));
    // Two more runs than the allowed reopenings, so the last runs find the file at its cap.
    for (int run = 1; run <= LogWriter::reopenings + 2; ++run) {
        const qint64 before = fileSize();
        LogWriter restarted(cap, reserve);
        restarted.write(QStringLiteral("[Debug]\toperator logs in, run %1").arg(run), day);
        for (int i = 0; i < 200; ++i)
            restarted.write(entry(run, i), day);
        restarted.flush();
        QFile f(LogWriter::fileName(day));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray added = f.readAll().mid(int(before));
        // A run whose start finds the file at the cap writes nothing at all, not even the operator
        // line.
        const bool reopened = before < cap;
        QCOMPARE(added.contains(QStringLiteral("operator logs in, run %1").arg(run).toUtf8()), reopened);
        // A share of the reserve, and the closing lines.
        QVERIFY2(added.size() < share + 400, qPrintable(QString::number(added.size())));
        QVERIFY(fileSize() < cap + 1000);
    }
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication exists; each child mode runs only its lines and never the
    // tests.
    if (qEnvironmentVariableIsSet("KOVA_LOG_REPEAT_CHILD")) {
        // A normal end of the program: main returns.
        qInstallMessageHandler(logMessageHandler);
        qDebug("before");
        for (int i = 0; i < 3; ++i)
            qDebug("same");
        // A normal return from main must still write the held count of the two repeats.
        return 0;
    }
    if (qEnvironmentVariableIsSet("KOVA_LOG_FATAL_CHILD")) {
        qInstallMessageHandler(logMessageHandler);
        qDebug("before");
        // qFatal aborts the process, so the return below is never reached.
        qFatal("giving up");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TstLog tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_log.moc"
