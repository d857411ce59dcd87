// The TFTP peer against real TFTP programs inside a private network namespace
// (192.0.2.1 on the loopback): the server role against curl, atftp and the
// tftp client, the client role against in.tftpd. Every file is compared
// byte for byte.
#include "NetnsGuard.h"
#include "QTftp.h"
#include "TftpFiles.h"
#include "UdpPortTable.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString host = QStringLiteral("192.0.2.1");

// Builds size bytes of repeatable pseudo-random data. A 32-bit state starts from a fixed constant
// plus seed, runs three xor-shift steps per byte, and yields its low 8 bits each time. The same
// size and seed always give the same bytes, so a mismatch points at the transfer and not at the
// data. Size 0 gives an empty array.
QByteArray content(int size, int seed)
{
    QByteArray out(size, '\0');
    quint32 x = 2463534242u + quint32(seed);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x & 0xff);
    }
    return out;
}

// File sizes tried with every peer: empty, one byte short of a 1428-byte block, exactly one block,
// exactly two blocks, and 1 MiB. A size that is a whole number of blocks needs a final zero-length
// DATA block to end the transfer. Clients that do not ask for blksize use 512-byte blocks, so 1427
// becomes two full blocks plus 403 bytes.
const QList<int> sizes{0, 1427, 1428, 2856, 1024 * 1024};

// Runs a program to its end; false when it does not end in time.
bool run(const QString &program, const QStringList &args, const QString &dir, int *exitCode,
         QByteArray *output)
{
    // Waits through a QSignalSpy rather than waitForFinished because the spy runs the event loop.
    // The QTftp server in this same thread answers packets only while that loop turns. A program
    // that does not start returns false with exitCode and output untouched, and one killed after
    // the timeout also returns false. A crash reports exit code -1.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Empty standard input, so a client that reads from it gets end of file at once instead of
    // waiting on the test's terminal.
    p.setStandardInputFile(QProcess::nullDevice());
    QSignalSpy done(&p, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return false;
    if (!done.wait(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    *output = p.readAll();
    return true;
}

} // namespace

class TestTftpPeers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // The server role against the clients.
    void serverRole_data();
    void serverRole();
    // The client role against in.tftpd.
    void clientRole_data();
    void clientRole();

private:
    QTemporaryDir *served_ = nullptr; // the server's folder
    QTemporaryDir *local_ = nullptr;  // the other side's folder
};

void TestTftpPeers::initTestCase()
{
    NetnsGuard::require();
    // QProcess::finished carries an ExitStatus, and the QSignalSpy in run() needs that type
    // registered to record the signal.
    qRegisterMetaType<QProcess::ExitStatus>();
    // One line per data block would drown the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // Each peer program must be found on PATH or in /usr/sbin, where in.tftpd is looked for. One
    // missing program fails the whole test case rather than each row.
    for (const char *tool : {"curl", "atftp", "tftp", "in.tftpd"}) {
        const QString name = QString::fromLatin1(tool);
        if (QStandardPaths::findExecutable(name).isEmpty() &&
            QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin")}).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing; run scripts/deps.sh").arg(name)));
    }
}

void TestTftpPeers::init()
{
    // Fresh folders for every row, removed again by cleanup(), so no file left by one transfer can
    // satisfy the comparison of the next.
    served_ = new QTemporaryDir;
    local_ = new QTemporaryDir;
    QVERIFY(served_->isValid() && local_->isValid());
    // in.tftpd drops to another user for some steps; let it write here.
    QFile::setPermissions(served_->path(), QFileDevice::Permissions(0x7777));
}

void TestTftpPeers::cleanup()
{
    delete served_;
    delete local_;
}

void TestTftpPeers::serverRole_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args"); // %R remote name, %L local name, %H host
    QTest::addColumn<int>("size");

    struct Client {
        const char *name;
        bool get;
        const char *program;
        QStringList args;
    };
    const QString url = QStringLiteral("tftp://%H/%R");
    const QStringList atftpOptions{QStringLiteral("--option"), QStringLiteral("blksize 1428"),
                                   QStringLiteral("--option"), QStringLiteral("tsize enable")};
    const QList<Client> clients{
        {"curl get", true, "curl", {"-sS", "--tftp-no-options", "-o", "%L", url}},
        {"curl get blksize tsize", true, "curl", {"-sS", "--tftp-blksize", "1428", "-o", "%L", url}},
        {"curl put", false, "curl", {"-sS", "--tftp-no-options", "-T", "%L", url}},
        {"curl put blksize tsize", false, "curl", {"-sS", "--tftp-blksize", "1428", "-T", "%L", url}},
        {"atftp get", true, "atftp", {"-g", "-r", "%R", "-l", "%L", "%H"}},
        {"atftp get blksize tsize", true, "atftp",
         atftpOptions + QStringList{"-g", "-r", "%R", "-l", "%L", "%H"}},
        {"atftp put", false, "atftp", {"-p", "-l", "%L", "-r", "%R", "%H"}},
        {"atftp put blksize tsize", false, "atftp",
         atftpOptions + QStringList{"-p", "-l", "%L", "-r", "%R", "%H"}},
        {"tftp get", true, "tftp", {"-m", "binary", "%H", "-c", "get", "%R", "%L"}},
        {"tftp put", false, "tftp", {"-m", "binary", "%H", "-c", "put", "%L", "%R"}},
    };
    // Every client is paired with every size, giving rows named like "atftp put 2856".
    for (const Client &c : clients) {
        for (int size : sizes)
            QTest::addRow("%s %d", c.name, size) << c.get << QString::fromLatin1(c.program) << c.args << size;
    }
    // More than 65535 blocks: the block number rolls over to 0.
    const int many = 65536 * 8 + 100;
    // With an 8-byte block, 524388 bytes make 65548 full blocks and one 4-byte block. Blocks 1 to
    // 65535 go first, and the last 14 are numbered 0 to 13.
    QTest::newRow("curl get past block 65535")
        << true << QStringLiteral("curl") << QStringList{"-sS", "--tftp-blksize", "8", "-o", "%L", url}
        << many;
    QTest::newRow("curl put past block 65535")
        << false << QStringLiteral("curl") << QStringList{"-sS", "--tftp-blksize", "8", "-T", "%L", url}
        << many;
}

void TestTftpPeers::serverRole()
{
    QFETCH(bool, get);
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, size);

    QTftp tftp;
    QSignalSpy finish(&tftp, &QTftp::finish);
    QSignalSpy error(&tftp, &QTftp::error);
    // The in-process server serves and stores files under served_.
    QVERIFY(tftp.startTftpServer(served_->path()));

    // The seed follows the size: for example, 1427 gives seed 6 and 1428 gives seed 0.
    const QByteArray data = content(size, size % 7);
    const QString remote = QStringLiteral("file-%1.bin").arg(size);
    const QString local = local_->filePath(QStringLiteral("local.bin"));
    // For a download the file starts on the server side; for an upload it starts in the client's
    // folder.
    if (get)
        QVERIFY(writeFile(served_->filePath(remote), data));
    else
        QVERIFY(writeFile(local, data));
    // Each argument is edited in place, so for example "%L" becomes the full path of local.bin
    // under local_.
    for (QString &a : args)
        a.replace(QLatin1String("%R"), remote)
            .replace(QLatin1String("%L"), local)
            .replace(QLatin1String("%H"), host);

    int exitCode = -1;
    QByteArray output;
    // The client runs with local_ as its working directory, and its merged output becomes the
    // failure message below.
    QVERIFY2(run(program, args, local_->path(), &exitCode, &output), "the client did not end");
    if (get && size == 0 && program == QLatin1String("curl") &&
        !args.contains(QLatin1String("--tftp-no-options"))) {
        // curl takes "tsize" 0 in an option acknowledgement for an error
        // (from in.tftpd as well) and gives up with code 71.
        QCOMPARE(exitCode, 71);
        // The server emits no finish for a transfer the client abandoned.
        QCOMPARE(finish.count(), 0);
        return;
    }
    QVERIFY2(exitCode == 0, output.constData());
    // QTRY_COMPARE keeps the event loop turning, because the server may still be handling the
    // client's last packet after the client process has ended.
    QTRY_COMPARE(finish.count(), 1);
    QCOMPARE(error.count(), 0);
    // A download is checked in the client's file, and an upload in the file the server stored.
    const QString result = get ? local : served_->filePath(remote);
    // curl makes no output file for an empty download.
    if (size == 0 && get && !QFile::exists(result))
        QVERIFY(program == QLatin1String("curl"));
    else
        QVERIFY2(readAll(result) == data, qPrintable(QStringLiteral("%1 of %2 bytes differ; %3")
                                                         .arg(QFileInfo(result).size())
                                                         .arg(size)
                                                         .arg(QString::fromLocal8Bit(output))));
}

void TestTftpPeers::clientRole_data()
{
    QTest::addColumn<bool>("get");
    QTest::addColumn<int>("size");
    for (int size : sizes) {
        QTest::addRow("get %d", size) << true << size;
        QTest::addRow("put %d", size) << false << size;
    }
}

void TestTftpPeers::clientRole()
{
    QFETCH(bool, get);
    QFETCH(int, size);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    // in.tftpd listens on port 69 of the test host with served_ as its root, so bare file names
    // resolve there. The -c flag lets uploads create new files.
    server.start(QStringLiteral("/usr/sbin/in.tftpd"),
                 {QStringLiteral("-L"), QStringLiteral("-c"), QStringLiteral("-u"), QStringLiteral("root"),
                  QStringLiteral("-a"), host + QStringLiteral(":69"), QStringLiteral("-s"), served_->path()});
    QVERIFY(server.waitForStarted(10000));
    // Ready once its port is bound; a server that ended instead fails here at once.
    QTRY_VERIFY_WITH_TIMEOUT(
        UdpPortTable::isBound(QHostAddress(host), 69) || server.state() != QProcess::Running, 10000);
    QVERIFY2(server.state() == QProcess::Running, "in.tftpd ended before it served");

    QTftp tftp;
    QSignalSpy finish(&tftp, &QTftp::finish);
    QSignalSpy error(&tftp, &QTftp::error);
    const QByteArray data = content(size, size % 5);
    const QString name = QStringLiteral("file-%1.bin").arg(size);
    // After getFile, the result is expected under its bare name in the working directory, which is
    // checked below as local_->filePath(name).
    QVERIFY(QDir::setCurrent(local_->path()));
    if (get) {
        QVERIFY(writeFile(served_->filePath(name), data));
        tftp.getFile(name, host);
    } else {
        // The upload data goes straight from memory, so no local file is needed.
        tftp.putFile(name, data, host);
    }
    // The refusal must happen inside putFile itself, since error is counted at once without any
    // wait.
    if (!get && size == 0) {
        // Nothing to send: refused here, nothing reaches the server.
        QCOMPARE(error.count(), 1);
        QVERIFY(!QFile::exists(served_->filePath(name)));
    } else {
        // finish.wait runs the event loop for up to 30 seconds while the client exchanges packets
        // with in.tftpd.
        QVERIFY(finish.wait(30000));
        QCOMPARE(error.count(), 0);
        QCOMPARE(finish.count(), 1);
        const QString result = get ? local_->filePath(name) : served_->filePath(name);
        QVERIFY2(readAll(result) == data,
                 qPrintable(QStringLiteral("%1 of %2 bytes differ").arg(QFileInfo(result).size()).arg(size)));
    }
    // Moves back to / before cleanup removes local_ and before the next row picks its own folder.
    QDir::setCurrent(QDir::rootPath());
    // terminate asks in.tftpd to stop, and it must then end within 10 seconds.
    server.terminate();
    QVERIFY(server.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestTftpPeers)
#include "tst_tftp_peers.moc"
