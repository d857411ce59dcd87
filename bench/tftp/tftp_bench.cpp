// Reads one file from in.tftpd (on 192.0.2.1 inside a private namespace) by
// the client role and by curl's tftp client, both with 1428-byte blocks, in
// alternating order, and prints the median times and their ratio.
#include "NetnsGuard.h"
#include "QTftp.h"
#include "UdpPortTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace
{

const QString host = QStringLiteral("192.0.2.1");
const QString fileName = QStringLiteral("bench.bin");

// Takes the list by value, so sorting leaves the caller's list as it was; an even count averages
// the two middle values, e.g. 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, which then fails the comparison with
    // the served data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seconds for one read by the client role; negative on failure.
double clientRead(const QString &dir, const QByteArray &expected)
{
    // The client role's copy is checked at fileName in the current directory: the directory is
    // switched and an earlier copy removed first, so a file left by a previous read cannot pass
    // the comparison.
    QDir::setCurrent(dir);
    QFile::remove(fileName);
    QTftp tftp;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&tftp, &QTftp::finish, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&tftp, &QTftp::error, &loop, &QEventLoop::quit);
    // If neither finish nor error comes within 120 s, the loop still ends, with ok false, so a
    // stalled read counts as a failure rather than hanging the benchmark.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    tftp.getFile(fileName, host);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!ok || readAll(fileName) != expected)
        return -1;
    return seconds;
}

// Seconds for one read by curl, as curl measures it; negative on failure.
double curlRead(const QString &dir, const QByteArray &expected)
{
    const QString out = dir + QStringLiteral("/curl.bin");
    QFile::remove(out);
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sS"), QStringLiteral("--tftp-blksize"), QStringLiteral("1428"),
                QStringLiteral("-o"), out, QStringLiteral("-w"), QStringLiteral("%{time_total}"),
                QStringLiteral("tftp://%1/%2").arg(host, fileName)});
    if (!curl.waitForFinished(120000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        return -1;
    bool ok = false;
    // The -w format makes curl print only its own total time in seconds on standard output, so
    // that text must parse as a number; the written file must still match byte for byte.
    const double seconds = QString::fromLatin1(curl.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok || readAll(out) != expected)
        return -1;
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    NetnsGuard::require();
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("file size in bytes"),
                                  QStringLiteral("bytes"), QStringLiteral("4194304"));
    QCommandLineOption repeatOption(QStringLiteral("repeats"), QStringLiteral("reads by each client"),
                                    QStringLiteral("n"), QStringLiteral("5"));
    parser.addOption(sizeOption);
    parser.addOption(repeatOption);
    parser.process(app);
    const int size = parser.value(sizeOption).toInt();
    // A non-numeric or zero value still gives one read, so each median has at least one value.
    const int repeats = qMax(1, parser.value(repeatOption).toInt());

    QTemporaryDir served;
    QTemporaryDir local;
    QByteArray data(size, '\0');
    // A xorshift generator with a fixed seed: the served bytes are the same pseudo-random sequence
    // on every run.
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = char(x & 0xff);
    }
    QFile file(served.filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != size) {
        std::fprintf(stderr, "cannot write the served file\n");
        return 1;
    }
    file.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/sbin/in.tftpd"),
                 {QStringLiteral("-L"), QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("-a"),
                  host + QStringLiteral(":69"), QStringLiteral("-s"), served.path()});
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "in.tftpd did not start\n");
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    // A started process has not necessarily bound its port yet; the table is polled every 10 ms,
    // giving up after 10 s or as soon as the server exits.
    while (!UdpPortTable::isBound(QHostAddress(host), 69)) {
        if (server.state() != QProcess::Running || wait.elapsed() > 10000) {
            std::fprintf(stderr, "in.tftpd did not bind its port\n");
            return 1;
        }
        QThread::msleep(10);
    }

    std::printf("file %d bytes, 1428-byte blocks, %d reads each, alternating\n", size, repeats);
    QList<double> client, curl;
    for (int i = 0; i < repeats; ++i) {
        double c = 0, u = 0;
        // Even reads start with the client, odd ones with curl, so neither always goes first; with
        // 5 repeats the client leads reads 1, 3 and 5.
        if (i % 2 == 0) {
            c = clientRead(local.path(), data);
            u = curlRead(local.path(), data);
        } else {
            u = curlRead(local.path(), data);
            c = clientRead(local.path(), data);
        }
        // One failed read ends the run with status 1 and no medians.
        if (c < 0 || u < 0) {
            std::fprintf(stderr, "read %d failed (client %s, curl %s)\n", i + 1, c < 0 ? "failed" : "ok",
                         u < 0 ? "failed" : "ok");
            return 1;
        }
        std::printf("read %d: client %.1f ms, curl %.1f ms\n", i + 1, c * 1000, u * 1000);
        client << c;
        curl << u;
    }
    server.terminate();
    server.waitForFinished(5000);
    const double c = median(client);
    const double u = median(curl);
    std::printf("median: client %.1f ms, curl %.1f ms\n", c * 1000, u * 1000);
    // Above 1 the client is slower: 150 ms against 100 ms prints ratio=1.50.
    std::printf("tftp-bench: ratio=%.2f\n", c / u);
    return 0;
}
