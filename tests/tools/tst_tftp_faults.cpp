// The TFTP peer against scripted peers on 192.0.2.1 inside a private network
// namespace: foreign transfer ids, repeated and lost packets, failed saves,
// refused names, option handling. Where a packet must cause nothing, a
// stranger's packet follows it: its ERROR 5 answer shows that the packet
// before it has been handled, and whatever it caused is already queued.
#include "NetnsGuard.h"
#include "QTftp.h"
#include "TftpEndpoint.h"
#include "TftpFiles.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Every endpoint in these tests binds this address, and the QTftp client is given its text form
// below, so client, server and fake peers all meet on one host address.
const QHostAddress here(QStringLiteral("192.0.2.1"));
const QString hereText = QStringLiteral("192.0.2.1");

// Deterministic test bytes: since 131 is odd, the low byte of i * 131 runs through all 256 values
// once every 256 bytes, and the i / 251 term shifts that cycle, so byte i and byte i + 512 differ
// by 2. Two 512-byte blocks are therefore never equal. For seed 1, content(3) gives 17, 148, 23.
QByteArray content(int size, int seed = 1)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 131 + seed * 17 + i / 251) & 0xff);
    return out;
}

// Keeps embedded NULs: the array's size N counts the terminating NUL, and N - 1 drops only that
// one. A plain const char * constructor would stop at the first NUL. For example, lit("\0\1f") is
// the three bytes 00 01 66.
template <int N> QByteArray lit(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// An RRQ (1) or WRQ (2) for name in mode "octet" with the one option
// "timeout".
QByteArray timeoutRequest(int opcode, const char *name, int seconds)
{
    // The result is opcode, name, mode, then the option and its value, each string NUL-terminated.
    // timeoutRequest(1, "f.bin", 255) gives 00 01 "f.bin" 00 "octet" 00 "timeout" 00 "255" 00.
    QByteArray r;
    r += char(0);
    r += char(opcode);
    r += name;
    r += char(0);
    r += "octet";
    r += char(0);
    r += "timeout";
    r += char(0);
    r += QByteArray::number(seconds);
    r += char(0);
    return r;
}

// An OACK with a timeout of 255 s and the block size (-1: none given).
QByteArray slowOack(int blockSize)
{
    // The 255 s timeout contrasts with the 1 s one in lostPacketsAreSentAgainByServer, where a
    // repeat is wanted.
    TftpPacket::Options o;
    o.blockSize = blockSize;
    o.timeout = 255;
    return TftpPacket::oack(o);
}

// Used only in failure messages. It prints all four fields whatever the opcode, and "nothing" when
// no datagram arrived.
QString describe(const TftpDatagram &d)
{
    if (!d.isValid())
        return QStringLiteral("nothing");
    const TftpPacket p = d.packet();
    return QStringLiteral("op %1 block %2 size %3 code %4")
        .arg(p.opcode)
        .arg(p.block)
        .arg(p.payload.size())
        .arg(p.errorCode);
}

} // namespace

// The argument is usually a call such as tid_->next(), which consumes a packet, so it is evaluated
// once into got_. Naming it twice would read two packets. The do/while keeps the macro one
// statement. QVERIFY2 returns from the calling function on failure, so these macros work only in
// void functions.
#define EXPECT_PACKET(datagram, op, num)                                                                     \
    do {                                                                                                     \
        const TftpDatagram got_ = (datagram);                                                                \
        QVERIFY2(got_.isValid(), "no answer");                                                               \
        QVERIFY2(got_.packet().opcode == (op) && got_.packet().block == (num), qPrintable(describe(got_)));  \
    } while (0)

// Checks the opcode alone, for answers such as OACK or ERROR where the block field has no meaning.
#define EXPECT_OPCODE(datagram, op)                                                                          \
    do {                                                                                                     \
        const TftpDatagram got_ = (datagram);                                                                \
        QVERIFY2(got_.isValid() && got_.packet().opcode == (op), qPrintable(describe(got_)));                \
    } while (0)

// The error message text is not compared, only opcode and code.
#define EXPECT_ERROR(datagram, code)                                                                         \
    do {                                                                                                     \
        const TftpDatagram got_ = (datagram);                                                                \
        QVERIFY2(got_.isValid() && got_.packet().opcode == TftpPacket::Error &&                              \
                     got_.packet().errorCode == (code),                                                      \
                 qPrintable(describe(got_)));                                                                \
    } while (0)

// Each test gets a fresh client, temporary folder and endpoints from init(), and loses them in
// cleanup().
class TestTftpFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverReadsInBlocks_data();
    void serverReadsInBlocks();
    void serverRefusesNames_data();
    void serverRefusesNames();
    void busyServerRefusesSecondRequest();
    void oversizedUploadIsRefused();
    void foreignTransferIdWhileServing();
    void foreignTransferIdWhileDownloading();
    void duplicateAckSendsNothing();
    void lateAckDoesNotFinishUpload();
    void duplicateDataIsAcknowledgedAgain_data();
    void duplicateDataIsAcknowledgedAgain();
    void lostPacketsAreSentAgainByServer();
    void lostPacketsAreSentAgainByClient();
    void silentPeerTimesOut();
    void failedSaveIsReportedByClient();
    void failedSaveIsReportedByServer();
    void uploadEndsWithEmptyBlock();
    void oackWithoutBlockSizeKeeps512();
    void receivedErrorIsReported_data();
    void receivedErrorIsReported();
    void emptyUploadIsReportedLocally();

private:
    // Sends the stranger's probe to the transfer port and waits for its
    // ERROR 5.
    void probe(quint16 transferPort);
    // A download whose first answer comes from a fresh transfer id; returns
    // the request as the fake server received it.
    TftpDatagram startDownload(const QString &name);
    // An upload of data as name; returns the request as the fake server
    // received it.
    TftpDatagram startUpload(const QString &name, const QByteArray &data);
    // Sends request from the client's transfer id to the server port and
    // returns the answer.
    TftpDatagram askServer(const QByteArray &request);

    // Also made the working directory, so files the client downloads under relative names land
    // here.
    QTemporaryDir *root_ = nullptr;
    // The folder the QTftp server shares; secret.txt sits one level above it, so escapes out of it
    // can be detected.
    QString served_;
    QTftp *tftp_ = nullptr;
    QSignalSpy *finish_ = nullptr;
    QSignalSpy *error_ = nullptr;
    // sendpross carries the total size first and the bytes done second, as the comparisons below
    // read it.
    QSignalSpy *progress_ = nullptr;
    TftpEndpoint *listener_ = nullptr; // the fake server's port 69
    TftpEndpoint *tid_ = nullptr;      // the fake peer's transfer id
    // A third peer that belongs to no transfer; each packet it sends should earn ERROR 5.
    TftpEndpoint *stranger_ = nullptr;
};

void TestTftpFaults::initTestCase()
{
    NetnsGuard::require();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

// The spies are made right after tftp_ so that no signal goes unrecorded. listener_ is not made
// here but on demand by the start helpers: server-role tests instead have QTftp answer on
// QTftp::serverPort at the same address.
void TestTftpFaults::init()
{
    root_ = new QTemporaryDir;
    QVERIFY(root_->isValid());
    served_ = root_->filePath(QStringLiteral("served"));
    QVERIFY(QDir().mkpath(served_));
    QVERIFY(QDir::setCurrent(root_->path()));
    tftp_ = new QTftp;
    finish_ = new QSignalSpy(tftp_, &QTftp::finish);
    error_ = new QSignalSpy(tftp_, &QTftp::error);
    progress_ = new QSignalSpy(tftp_, &QTftp::sendpross);
    tid_ = new TftpEndpoint(here);
    stranger_ = new TftpEndpoint(here);
    QVERIFY(tid_->isBound() && stranger_->isBound());
}

// The spies go before tftp_ because they watch it. listener_ is reset because the start helpers
// create it only while it is null. The working directory leaves root_ before the folder is
// deleted.
void TestTftpFaults::cleanup()
{
    delete finish_;
    delete error_;
    delete progress_;
    delete tftp_;
    delete listener_;
    listener_ = nullptr;
    delete tid_;
    delete stranger_;
    QDir::setCurrent(QDir::rootPath());
    delete root_;
}

void TestTftpFaults::probe(quint16 transferPort)
{
    // The ACK of block 7 matches no transfer of the stranger's. Since its answer comes after
    // anything the earlier packets caused, an idle() check after probe() covers them. The port
    // check shows the ERROR came from the transfer port itself.
    stranger_->send(TftpPacket::ack(7), here, transferPort);
    const TftpDatagram d = stranger_->next();
    EXPECT_ERROR(d, 5);
    QCOMPARE(d.port, transferPort);
}

TftpDatagram TestTftpFaults::startDownload(const QString &name)
{
    // An unbound listener yields an invalid datagram, which callers catch with isValid() or a byte
    // comparison.
    if (!listener_)
        listener_ = new TftpEndpoint(here, QTftp::serverPort);
    if (!listener_->isBound())
        return {};
    tftp_->getFile(name, hereText);
    // The request's source port is the client's transfer id. Replies go out through tid_, a port
    // other than 69, so the client sees a fresh server transfer id.
    return listener_->next();
}

TftpDatagram TestTftpFaults::startUpload(const QString &name, const QByteArray &data)
{
    // Same lazy listener as in startDownload.
    if (!listener_)
        listener_ = new TftpEndpoint(here, QTftp::serverPort);
    if (!listener_->isBound())
        return {};
    tftp_->putFile(name, data, hereText);
    return listener_->next();
}

TftpDatagram TestTftpFaults::askServer(const QByteArray &request)
{
    tid_->send(request, here, QTftp::serverPort);
    // The answer comes from the server's new transfer port, not from QTftp::serverPort; later
    // replies go there via reply().
    return tid_->next();
}

// ---------------------------------------------------------------- server role

void TestTftpFaults::serverReadsInBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("request");
    // An empty OACK means the first answer must already be DATA 1.
    QTest::addColumn<QByteArray>("oack"); // empty: data at once
    // Expected payload sizes of DATA 1, 2, … in order.
    QTest::addColumn<QList<int>>("blocks");

    // 1000 bytes at the default 512: one full block, then 488.
    QTest::newRow("no options") << 1000 << lit("\0\1f.bin\0octet\0") << QByteArray() << QList<int>{512, 488};
    // 2856 = 2 × 1428. A full last block cannot end a transfer, so an empty third block follows.
    // The tsize 0 in the request is answered with the real size.
    QTest::newRow("blksize and tsize") << 2856
                                       << lit("\0\1f.bin\0octet\0blksize\0"
                                              "1428\0tsize\0"
                                              "0\0")
                                       << lit("\0\6blksize\0"
                                              "1428\0tsize\0"
                                              "2856\0")
                                       << QList<int>{1428, 1428, 0};
    QTest::newRow("tsize only") << 600
                                << lit("\0\1f.bin\0octet\0tsize\0"
                                       "0\0")
                                << lit("\0\6tsize\0"
                                       "600\0")
                                << QList<int>{512, 88};
    // Mode and option names match in any case and are answered in lower case. 700 bytes at blksize
    // 700 is one full block, so an empty block 2 ends it.
    QTest::newRow("names without case, timeout") << 700
                                                 << lit("\0\1f.bin\0OCTET\0BLKSIZE\0"
                                                        "700\0Timeout\0"
                                                        "255\0")
                                                 << lit("\0\6blksize\0"
                                                        "700\0timeout\0"
                                                        "255\0")
                                                 << QList<int>{700, 0};
    // A requested size of 2 is raised to 8, so 20 bytes go as 8, 8 and 4.
    QTest::newRow("blksize clamped to 8") << 20
                                          << lit("\0\1f.bin\0octet\0blksize\0"
                                                 "2\0")
                                          << lit("\0\6blksize\0"
                                                 "8\0")
                                          << QList<int>{8, 8, 4};
    // The unknown option alone brings no OACK, and the default 512 applies.
    QTest::newRow("unknown option only") << 10
                                         << lit("\0\1f.bin\0octet\0windowsize\0"
                                                "4\0")
                                         << QByteArray() << QList<int>{10};
    // An empty file still takes one DATA packet, with no payload.
    QTest::newRow("empty file") << 0 << lit("\0\1f.bin\0octet\0") << QByteArray() << QList<int>{0};
}

void TestTftpFaults::serverReadsInBlocks()
{
    QFETCH(int, size);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, oack);
    QFETCH(QList<int>, blocks);
    const QByteArray data = content(size);
    QVERIFY(writeFile(served_ + QStringLiteral("/f.bin"), data));
    QVERIFY(tftp_->startTftpServer(served_));

    tid_->send(request, here, QTftp::serverPort);
    TftpDatagram d = tid_->next();
    QVERIFY(d.isValid());
    // The server answers from a port of its own for the transfer.
    const quint16 transferPort = d.port;
    QVERIFY(transferPort != QTftp::serverPort);
    if (!oack.isEmpty()) {
        QCOMPARE(d.data.toHex(' '), oack.toHex(' '));
        // After an OACK, data starts only once ACK 0 has come.
        tid_->reply(TftpPacket::ack(0), d);
        d = tid_->next();
    }
    QByteArray received;
    QList<int> sizes;
    for (int n = 1; n <= blocks.size(); ++n) {
        EXPECT_PACKET(d, TftpPacket::Data, n);
        QCOMPARE(d.port, transferPort);
        sizes << d.packet().payload.size();
        received += d.packet().payload;
        // Before each ACK, the transfer must not yet count as finished, including at the last
        // block.
        QCOMPARE(finish_->count(), 0);
        tid_->reply(TftpPacket::ack(quint16(n)), d);
        // No packet follows the final ACK, so none is waited for.
        if (n < blocks.size())
            d = tid_->next();
    }
    QCOMPARE(sizes, blocks);
    QCOMPARE(received, data);
    QTRY_COMPARE(finish_->count(), 1);
    QCOMPARE(error_->count(), 0);
    // One sendpross per block, ending at (size, size).
    QCOMPARE(progress_->count(), blocks.size());
    QCOMPARE(progress_->last().at(0).toInt(), size);
    QCOMPARE(progress_->last().at(1).toInt(), size);
}

void TestTftpFaults::serverRefusesNames_data()
{
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");

    // Codes are TFTP's 1, file not found, and 6, file already exists. Any separator or ".." is
    // refused with 1, even when writing.
    QTest::newRow("write up a level") << 2 << QStringLiteral("../escape.bin") << 1;
    QTest::newRow("write into a folder") << 2 << QStringLiteral("sub/new.bin") << 1;
    QTest::newRow("write with backslash") << 2 << QStringLiteral("sub\\new.bin") << 1;
    QTest::newRow("write ..") << 2 << QStringLiteral("..") << 1;
    QTest::newRow("write absolute") << 2 << QStringLiteral("@root/abs.bin") << 1;
    QTest::newRow("write over a file") << 2 << QStringLiteral("present.bin") << 6;
    QTest::newRow("write over a folder") << 2 << QStringLiteral("sub") << 6;
    QTest::newRow("read up a level") << 1 << QStringLiteral("../secret.txt") << 1;
    QTest::newRow("read absolute") << 1 << QStringLiteral("@root/secret.txt") << 1;
    QTest::newRow("read from a folder") << 1 << QStringLiteral("sub/inner.bin") << 1;
    QTest::newRow("read a folder") << 1 << QStringLiteral("sub") << 1;
    QTest::newRow("read a missing file") << 1 << QStringLiteral("missing.bin") << 1;
}

void TestTftpFaults::serverRefusesNames()
{
    QFETCH(int, opcode);
    QFETCH(QString, name);
    QFETCH(int, code);
    // @root becomes the absolute path of the temporary folder, one level above served_.
    name.replace(QStringLiteral("@root"), root_->path());
    QVERIFY(writeFile(served_ + QStringLiteral("/present.bin"), "keep"));
    QVERIFY(QDir(served_).mkdir(QStringLiteral("sub")));
    QVERIFY(writeFile(served_ + QStringLiteral("/sub/inner.bin"), "inner"));
    QVERIFY(writeFile(root_->filePath(QStringLiteral("secret.txt")), "secret"));
    // A snapshot of both folders, so any file created by the refused request shows up.
    const QStringList before = QDir(root_->path()).entryList() + QDir(served_).entryList();
    QVERIFY(tftp_->startTftpServer(served_));

    tid_->send(TftpPacket::request(opcode, name, 512), here, QTftp::serverPort);
    TftpDatagram d = tid_->next();
    EXPECT_ERROR(d, code);
    // Nothing was written, and data sent now belongs to no transfer.
    tid_->reply(TftpPacket::data(1, "x"), d);
    // A refused request leaves nothing open: DATA from the same transfer id is answered as
    // unknown.
    QCOMPARE(tid_->next().packet().errorCode, 5);
    QCOMPARE(QDir(root_->path()).entryList() + QDir(served_).entryList(), before);
    QCOMPARE(readAll(served_ + QStringLiteral("/present.bin")), QByteArray("keep"));

    // The server takes the next request.
    tid_->send(TftpPacket::request(1, QStringLiteral("present.bin"), 512), here, QTftp::serverPort);
    // The server then answers present.bin with an OACK rather than a refusal, so it went back to
    // waiting for requests.
    EXPECT_OPCODE(tid_->next(), TftpPacket::Oack);
}

void TestTftpFaults::busyServerRefusesSecondRequest()
{
    QVERIFY(writeFile(served_ + QStringLiteral("/f.bin"), content(100)));
    QVERIFY(tftp_->startTftpServer(served_));
    const QByteArray request = timeoutRequest(TftpPacket::Rrq, "f.bin", 255);
    TftpDatagram d = askServer(request);
    EXPECT_OPCODE(d, TftpPacket::Oack);
    // The first client repeats its request: nothing new starts.
    tid_->send(request, here, QTftp::serverPort);
    stranger_->send(request, here, QTftp::serverPort);
    // Only the opcode is checked here, not which error code the busy server gives.
    EXPECT_OPCODE(stranger_->next(), TftpPacket::Error);
    QVERIFY(tid_->idle());

    tid_->reply(TftpPacket::ack(0), d);
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 1);
    // 100 bytes fit in one short block, which ends the transfer.
    QCOMPARE(d.packet().payload, content(100));
    tid_->reply(TftpPacket::ack(1), d);
    QTRY_COMPARE(finish_->count(), 1);
}

void TestTftpFaults::oversizedUploadIsRefused()
{
    QVERIFY(tftp_->startTftpServer(served_));
    // tsize names a size one byte above QTftp::maxReceivedSize. It is refused with code 3, and
    // served_ stays empty, so no file was started.
    const QByteArray request = lit("\0\2big.bin\0octet\0tsize\0") +
                               QByteArray::number(QTftp::maxReceivedSize + 1) + QByteArray(1, '\0');
    EXPECT_ERROR(askServer(request), 3);
    QVERIFY(QDir(served_).isEmpty());
}

// ---------------------------------------------------------------- transfer ids

void TestTftpFaults::foreignTransferIdWhileServing()
{
    QVERIFY(writeFile(served_ + QStringLiteral("/f.bin"), content(1000)));
    QVERIFY(tftp_->startTftpServer(served_));
    TftpDatagram d = askServer(timeoutRequest(TftpPacket::Rrq, "f.bin", 255));
    EXPECT_OPCODE(d, TftpPacket::Oack);
    const quint16 transferPort = d.port;

    // A stranger acknowledges in the client's place: ERROR 5 to it, and
    // the transfer goes on with the client.
    stranger_->send(TftpPacket::ack(0), here, transferPort);
    EXPECT_ERROR(stranger_->next(), 5);
    QVERIFY(tid_->idle());

    tid_->reply(TftpPacket::ack(0), d);
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 1);
    stranger_->send(TftpPacket::ack(1), here, transferPort);
    QCOMPARE(stranger_->next().packet().errorCode, 5);
    QVERIFY(tid_->idle());
    tid_->reply(TftpPacket::ack(1), d);
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 2);
    // The second block is the remaining 488 bytes.
    QCOMPARE(d.packet().payload, content(1000).mid(512));
    tid_->reply(TftpPacket::ack(2), d);
    QTRY_COMPARE(finish_->count(), 1);
    QCOMPARE(error_->count(), 0);
}

void TestTftpFaults::foreignTransferIdWhileDownloading()
{
    const TftpDatagram request = startDownload(QStringLiteral("down.bin"));
    QVERIFY(request.isValid());
    // The request must match byte for byte what TftpPacket::request builds for 1428. The OACK then
    // grants only 512.
    QCOMPARE(request.data, TftpPacket::request(1, QStringLiteral("down.bin"), 1428));
    tid_->reply(slowOack(512), request);
    TftpDatagram d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Ack, 0);

    const QByteArray data = content(600);
    tid_->reply(TftpPacket::data(1, data.left(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 1);
    // A stranger sends the last block first.
    stranger_->send(TftpPacket::data(2, "forged"), here, request.port);
    EXPECT_ERROR(stranger_->next(), 5);
    QVERIFY(tid_->idle());
    QCOMPARE(finish_->count(), 0);

    tid_->reply(TftpPacket::data(2, data.mid(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 2);
    // Checked at once, not with QTRY: ACK 2 has already arrived.
    QCOMPARE(finish_->count(), 1);
    QCOMPARE(readAll(QStringLiteral("down.bin")), data);
}

// ---------------------------------------------------------------- repeats

void TestTftpFaults::duplicateAckSendsNothing()
{
    // 1100 bytes: blocks of 512, 512 and 76.
    QVERIFY(writeFile(served_ + QStringLiteral("/f.bin"), content(1100)));
    QVERIFY(tftp_->startTftpServer(served_));
    TftpDatagram d = askServer(timeoutRequest(TftpPacket::Rrq, "f.bin", 255));
    EXPECT_OPCODE(d, TftpPacket::Oack);
    tid_->reply(TftpPacket::ack(0), d);
    for (int n = 1; n <= 3; ++n) {
        d = tid_->next();
        EXPECT_PACKET(d, TftpPacket::Data, n);
        // The previous ACK again, then an older one: no data follows.
        tid_->reply(TftpPacket::ack(quint16(n - 1)), d);
        if (n > 1)
            tid_->reply(TftpPacket::ack(quint16(n - 2)), d);
        probe(d.port);
        if (!tid_->idle())
            QFAIL(qPrintable(describe(tid_->next())));
        QCOMPARE(finish_->count(), 0);
        tid_->reply(TftpPacket::ack(quint16(n)), d);
    }
    QTRY_COMPARE(finish_->count(), 1);
    // The duplicate ACKs add no progress signals.
    QCOMPARE(progress_->count(), 3);
}

void TestTftpFaults::lateAckDoesNotFinishUpload()
{
    const TftpDatagram request = startUpload(QStringLiteral("up.bin"), content(1000));
    QCOMPARE(request.data, TftpPacket::request(2, QStringLiteral("up.bin"), 1428));
    tid_->reply(slowOack(512), request);
    TftpDatagram d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 1);
    tid_->reply(TftpPacket::ack(1), d);
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 2);
    // 1000 − 512 = 488, the last block.
    QCOMPARE(d.packet().payload.size(), 488);
    // A late ACK of block 1 arrives after the last block went out.
    tid_->reply(TftpPacket::ack(1), d);
    probe(d.port);
    QCOMPARE(finish_->count(), 0);
    QVERIFY(tid_->idle());
    tid_->reply(TftpPacket::ack(2), d);
    QTRY_COMPARE(finish_->count(), 1);
    QCOMPARE(error_->count(), 0);
}

void TestTftpFaults::duplicateDataIsAcknowledgedAgain_data()
{
    QTest::addColumn<bool>("serverRole");
    QTest::newRow("client downloads") << false;
    QTest::newRow("server accepts") << true;
}

void TestTftpFaults::duplicateDataIsAcknowledgedAgain()
{
    QFETCH(bool, serverRole);
    // 522 bytes: a full block 1 and a 10-byte block 2.
    const QByteArray data = content(522);
    TftpDatagram d;
    if (serverRole) {
        QVERIFY(tftp_->startTftpServer(served_));
        d = askServer(timeoutRequest(TftpPacket::Wrq, "got.bin", 255));
        EXPECT_OPCODE(d, TftpPacket::Oack);
    } else {
        d = startDownload(QStringLiteral("got.bin"));
        QVERIFY(d.isValid());
        tid_->reply(slowOack(512), d);
        d = tid_->next();
        EXPECT_PACKET(d, TftpPacket::Ack, 0);
    }
    tid_->reply(TftpPacket::data(1, data.left(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 1);
    // A repeated block is acknowledged again under its own number, without its bytes being taken
    // twice, as the saved file below shows.
    tid_->reply(TftpPacket::data(1, data.left(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 1);
    tid_->reply(TftpPacket::data(2, data.mid(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 2);
    // The transfer counts as finished on the last block.
    QCOMPARE(finish_->count(), 1);
    // The final ACK was lost: the sender repeats the last block.
    tid_->reply(TftpPacket::data(2, data.mid(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 2);
    // Re-acknowledging the repeated last block does not finish a second time.
    QCOMPARE(finish_->count(), 1);
    const QString saved = serverRole ? served_ + QStringLiteral("/got.bin") : QStringLiteral("got.bin");
    QCOMPARE(readAll(saved), data);
}

void TestTftpFaults::lostPacketsAreSentAgainByServer()
{
    // The server's first data block is lost: it comes again.
    QVERIFY(writeFile(served_ + QStringLiteral("/f.bin"), content(700)));
    QVERIFY(tftp_->startTftpServer(served_));
    // The 1 s timeout makes the server repeat a block that gets no ACK.
    TftpDatagram d = askServer(timeoutRequest(TftpPacket::Rrq, "f.bin", 1));
    EXPECT_OPCODE(d, TftpPacket::Oack);
    tid_->reply(TftpPacket::ack(0), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Data, 1);
    // The second DATA 1 arrives only after the server's timeout ran out without an ACK.
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 1);
    tid_->reply(TftpPacket::ack(1), d);
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Data, 2);
    tid_->reply(TftpPacket::ack(2), d);
    QTRY_COMPARE(finish_->count(), 1);
    QCOMPARE(error_->count(), 0);
}

void TestTftpFaults::lostPacketsAreSentAgainByClient()
{
    // A client's request is lost: it is sent again.
    TftpDatagram d = startDownload(QStringLiteral("a.bin"));
    QVERIFY(d.isValid());
    // The repeated request comes from the same client port as the first one.
    const TftpDatagram again = listener_->next();
    QCOMPARE(again.data, d.data);
    QCOMPARE(again.port, d.port);
    // DATA 1 goes straight to the request with no OACK, so the client proceeds without options.
    // 512 bytes are then a full block.
    tid_->reply(TftpPacket::data(1, content(512)), again);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 1);
    // The client's ACK is lost: it is sent again.
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Ack, 1);
    tid_->reply(TftpPacket::data(2, "end"), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 2);
    QCOMPARE(finish_->count(), 1);
    QCOMPARE(readAll(QStringLiteral("a.bin")), content(512) + "end");
    QCOMPARE(error_->count(), 0);
}

void TestTftpFaults::silentPeerTimesOut()
{
    const TftpDatagram first = startDownload(QStringLiteral("never.bin"));
    QVERIFY(first.isValid());
    // Waits up to 10 s for the client to give up.
    QVERIFY(error_->wait(10000));
    QCOMPARE(error_->first().at(0).toString(), QStringLiteral("Time out\n"));
    int repeats = 0;
    // Every packet left at the listener is the first request again. Their count, not counting the
    // first, must equal QTftp::retransmitLimit.
    while (!listener_->idle()) {
        QCOMPARE(listener_->next().data, first.data);
        ++repeats;
    }
    QCOMPARE(repeats, QTftp::retransmitLimit);
    QCOMPARE(finish_->count(), 0);
    QVERIFY(!QFile::exists(QStringLiteral("never.bin")));
}

// ---------------------------------------------------------------- saving

void TestTftpFaults::failedSaveIsReportedByClient()
{
    // A download into a folder that does not exist.
    TftpDatagram d = startDownload(QStringLiteral("no-such-folder/f.bin"));
    QVERIFY(d.isValid());
    tid_->reply(TftpPacket::data(1, "short"), d);
    d = tid_->next();
    // TFTP code 2, access violation, goes to the peer.
    EXPECT_ERROR(d, 2);
    // After the error, the client's transfer port no longer knows this transfer.
    probe(d.port);
    QVERIFY(tid_->idle());
    QCOMPARE(finish_->count(), 0);
    QCOMPARE(error_->count(), 1);
    QCOMPARE(error_->first().at(0).toString(), QStringLiteral("Access violation\n"));
}

void TestTftpFaults::failedSaveIsReportedByServer()
{
    // An upload whose folder vanishes before the last block.
    QVERIFY(tftp_->startTftpServer(served_));
    TftpDatagram d = askServer(timeoutRequest(TftpPacket::Wrq, "new.bin", 255));
    EXPECT_OPCODE(d, TftpPacket::Oack);
    tid_->reply(TftpPacket::data(1, content(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 1);
    // The whole shared folder is removed while block 2 is still due.
    QVERIFY(QDir(served_).removeRecursively());
    tid_->reply(TftpPacket::data(2, "end"), d);
    const TftpDatagram e = tid_->next();
    EXPECT_ERROR(e, 2);
    // The server's transfer port has closed this transfer too.
    probe(e.port);
    QVERIFY(tid_->idle());
    QCOMPARE(finish_->count(), 0);
    QCOMPARE(error_->count(), 1);
}

// ---------------------------------------------------------------- client role

void TestTftpFaults::uploadEndsWithEmptyBlock()
{
    // 2856 = 2 × 1428: two full blocks and a final empty one.
    const QByteArray data = content(2856);
    const TftpDatagram request = startUpload(QStringLiteral("up.bin"), data);
    QCOMPARE(request.data, TftpPacket::request(2, QStringLiteral("up.bin"), 1428));
    tid_->reply(slowOack(1428), request);
    QByteArray received;
    for (int n = 1; n <= 3; ++n) {
        const TftpDatagram d = tid_->next();
        EXPECT_PACKET(d, TftpPacket::Data, n);
        QCOMPARE(d.packet().payload.size(), n < 3 ? 1428 : 0);
        received += d.packet().payload;
        QCOMPARE(finish_->count(), 0);
        tid_->reply(TftpPacket::ack(quint16(n)), d);
    }
    QTRY_COMPARE(finish_->count(), 1);
    QCOMPARE(received, data);
    QList<QPair<int, int>> steps;
    for (const QList<QVariant> &args : *progress_)
        steps << qMakePair(args.at(0).toInt(), args.at(1).toInt());
    // Pairs of (total, sent). The empty block 3 adds nothing, so the last two pairs are equal.
    QCOMPARE(steps, (QList<QPair<int, int>>{{2856, 1428}, {2856, 2856}, {2856, 2856}}));
}

void TestTftpFaults::oackWithoutBlockSizeKeeps512()
{
    TftpDatagram d = startDownload(QStringLiteral("small.bin"));
    QVERIFY(d.isValid());
    // An OACK without blksize makes the client use 512, not the 1428 it asked for.
    tid_->reply(slowOack(-1), d);
    d = tid_->next();
    EXPECT_PACKET(d, TftpPacket::Ack, 0);
    // 512 bytes are a full block, not the last one.
    tid_->reply(TftpPacket::data(1, content(512)), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 1);
    QCOMPARE(finish_->count(), 0);
    tid_->reply(TftpPacket::data(2, "tail"), d);
    EXPECT_PACKET(tid_->next(), TftpPacket::Ack, 2);
    QCOMPARE(finish_->count(), 1);
    QCOMPARE(readAll(QStringLiteral("small.bin")), content(512) + "tail");
}

void TestTftpFaults::receivedErrorIsReported_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("text");
    // Code 1 maps to its own text, an unknown code such as 42 to a general one.
    QTest::newRow("code 1") << TftpPacket::error(1, QStringLiteral("gone"))
                            << QStringLiteral("File not found\n");
    QTest::newRow("code 42") << TftpPacket::error(42, QStringLiteral("?"))
                             << QStringLiteral("unknown error\n");
    // Opcode 5, code bytes 01 06, message "x". The code field is 0x0106 (262), and the expected
    // text is the one for code 6.
    QTest::newRow("code 0x0106") << lit("\0\5\1\6x\0") << QStringLiteral("file already exists\n");
}

void TestTftpFaults::receivedErrorIsReported()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, text);
    TftpDatagram d = startDownload(QStringLiteral("e.bin"));
    QVERIFY(d.isValid());
    tid_->reply(packet, d);
    QVERIFY(error_->wait());
    QCOMPARE(error_->count(), 1);
    QCOMPARE(error_->first().at(0).toString(), text);
    // The transfer has ended: data sent now belongs to no transfer.
    tid_->reply(TftpPacket::data(1, "late"), d);
    EXPECT_ERROR(tid_->next(), 5);
    QCOMPARE(finish_->count(), 0);
    // A failed download leaves no file behind.
    QVERIFY(!QFile::exists(QStringLiteral("e.bin")));
}

void TestTftpFaults::emptyUploadIsReportedLocally()
{
    listener_ = new TftpEndpoint(here, QTftp::serverPort);
    QVERIFY(listener_->isBound());
    // The error is checked without waiting, so it is raised during putFile itself.
    tftp_->putFile(QStringLiteral("empty.bin"), QByteArray(), hereText);
    QCOMPARE(error_->count(), 1);
    QCOMPARE(error_->first().at(0).toString(), QStringLiteral("File not found\n"));
    // No request went out: the next one is the first the server sees.
    tftp_->getFile(QStringLiteral("x.bin"), hereText);
    // Had the empty upload sent a WRQ, it would be read here instead of this RRQ.
    const TftpDatagram d = listener_->next();
    QVERIFY(d.isValid());
    QCOMPARE(d.packet().opcode, TftpPacket::Rrq);
}

// Runs with a QCoreApplication; the moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_GUILESS_MAIN(TestTftpFaults)
#include "tst_tftp_faults.moc"
