// TFTP packets built and parsed without any socket.
#include "TftpPacket.h"

#include <QtTest>

namespace
{

// A byte string literal with its zero bytes, without the terminating one.
template <int N> QByteArray lit(const char (&text)[N])
{
    // N counts the literal's terminating zero, so N - 1 keeps every embedded zero byte. A plain
    // const char* constructor would stop at the first zero.
    return QByteArray(text, N - 1);
}

} // namespace

class TestTftpPacket : public QObject
{
    Q_OBJECT
private slots:
    void builders_data();
    void builders();
    void parse_data();
    void parse();
    void errorTexts_data();
    void errorTexts();
};

void TestTftpPacket::builders_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    // A request is the opcode as two bytes, the name, a zero, "octet", a zero, then blksize and
    // its decimal value, each ending in a zero. The literal is split before each run of digits
    // because a zero escape directly followed by digits would be read as one longer octal escape.
    QTest::newRow("RRQ with blksize") << TftpPacket::request(1, QStringLiteral("a.bin"), 1428)
                                      << lit("\0\1a.bin\0octet\0blksize\0"
                                             "1428\0");
    QTest::newRow("WRQ with blksize") << TftpPacket::request(2, QStringLiteral("up"), 1428)
                                      << lit("\0\2up\0octet\0blksize\0"
                                             "1428\0");
    // The name is written one byte per character as Latin-1, so three characters become three
    // bytes.
    QTest::newRow("WRQ Latin-1 name") << TftpPacket::request(2, QString::fromLatin1("\xe9t\xe9"), 512)
                                      << lit("\0\2\xe9t\xe9\0octet\0blksize\0"
                                             "512\0");
    QTest::newRow("DATA 1") << TftpPacket::data(1, "xyz") << lit("\0\3\0\1xyz");
    // Block numbers are big-endian: 258 is 0x0102, giving bytes 1 and 2. An empty payload leaves
    // only the four header bytes.
    QTest::newRow("DATA 258 empty") << TftpPacket::data(258, QByteArray()) << lit("\0\3\1\2");
    QTest::newRow("DATA 65535") << TftpPacket::data(65535, "z")
                                << lit("\0\3\xff\xff"
                                       "z");
    QTest::newRow("ACK 0") << TftpPacket::ack(0) << lit("\0\4\0\0");
    // 513 is 0x0201, so the bytes come out as 2 then 1.
    QTest::newRow("ACK 513") << TftpPacket::ack(513) << lit("\0\4\2\1");
    QTest::newRow("ERROR 1") << TftpPacket::error(1, QStringLiteral("File_not_found"))
                             << lit("\0\5\0\1File_not_found\0");
    // Only the low byte of the code is kept: 0x105 is written as 0 and 5.
    QTest::newRow("ERROR code low byte")
        << TftpPacket::error(0x105, QStringLiteral("x")) << lit("\0\5\0\5x\0");
    // Even an empty message keeps its terminating zero.
    QTest::newRow("ERROR empty text") << TftpPacket::error(0, QString()) << lit("\0\5\0\0\0");

    TftpPacket::Options all;
    all.blockSize = 1428;
    all.timeout = 3;
    all.transferSize = 1000000;
    // Options come out in the fixed order blksize, timeout, tsize, each as a zero-ended name and
    // decimal value. An OACK carries no file name or mode.
    QTest::newRow("OACK in order") << TftpPacket::oack(all)
                                   << lit("\0\6blksize\0"
                                          "1428\0timeout\0"
                                          "3\0tsize\0"
                                          "1000000\0");
    TftpPacket::Options sizeOnly;
    sizeOnly.transferSize = 0;
    // Unset fields are left out, while a transfer size of 0 still counts as set and is written.
    QTest::newRow("OACK tsize 0") << TftpPacket::oack(sizeOnly)
                                  << lit("\0\6tsize\0"
                                         "0\0");
    TftpPacket::Options noBlock;
    noBlock.blockSize = 0;
    noBlock.timeout = 1;
    // A block size of 0 is left out just like an unset one, while the timeout of 1 is written.
    QTest::newRow("OACK without blksize") << TftpPacket::oack(noBlock)
                                          << lit("\0\6timeout\0"
                                                 "1\0");
}

void TestTftpPacket::builders()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Comparing hex dumps with spaces makes a failure message show which byte differs.
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TestTftpPacket::parse_data()
{
    // Each row lists what parse must yield. Opcode 0 marks a rejected datagram, and -1 marks an
    // option that is absent or refused.
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("text"); // file name or error message
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("blksize");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<qint64>("tsize");

    const QString none;
    // Short and foreign datagrams.
    QTest::newRow("empty") << QByteArray() << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1
                           << qint64(-1);
    // An ACK or DATA packet needs at least four bytes, the opcode and the block number; shorter
    // ones are rejected.
    QTest::newRow("2 bytes ACK") << lit("\0\4") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1
                                 << qint64(-1);
    QTest::newRow("3 bytes ACK") << lit("\0\4\0") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1
                                 << qint64(-1);
    QTest::newRow("3 bytes DATA") << lit("\0\3\1") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1
                                  << qint64(-1);
    // The high opcode byte counts: bytes 1 and 4 read as opcode 260, not ACK, and the datagram is
    // rejected.
    QTest::newRow("high opcode byte")
        << lit("\1\4\0\1") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1 << qint64(-1);
    QTest::newRow("opcode 0") << lit("\0\0\0\1") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1
                              << qint64(-1);
    // Opcode 7 lies above OACK's 6 and is rejected like opcode 0.
    QTest::newRow("opcode 7") << lit("\0\7\0\1") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1
                              << qint64(-1);

    // DATA and ACK.
    QTest::newRow("ACK 258") << lit("\0\4\1\2") << 4 << 258 << QByteArray() << 0 << none << none << -1 << -1
                             << qint64(-1);
    // Block numbers are read big-endian over the full 16 bits, up to 65535.
    QTest::newRow("ACK 65535") << lit("\0\4\xff\xff") << 4 << 65535 << QByteArray() << 0 << none << none << -1
                               << -1 << qint64(-1);
    QTest::newRow("DATA empty") << lit("\0\3\0\1") << 3 << 1 << QByteArray() << 0 << none << none << -1 << -1
                                << qint64(-1);
    // The payload is everything after the four header bytes, zero bytes included.
    QTest::newRow("DATA with zeros") << lit("\0\3\0\2a\0b") << 3 << 2 << lit("a\0b") << 0 << none << none
                                     << -1 << -1 << qint64(-1);

    // ERROR.
    QTest::newRow("ERROR 1") << lit("\0\5\0\1File not found\0") << 5 << 0 << QByteArray() << 1
                             << QStringLiteral("File not found") << none << -1 << -1 << qint64(-1);
    // As when building, only the low byte of the error code counts: bytes 1 and 0x2a give 42.
    QTest::newRow("ERROR low byte") << lit("\0\5\1\x2a"
                                           "x\0")
                                    << 5 << 0 << QByteArray() << 42 << QStringLiteral("x") << none << -1 << -1
                                    << qint64(-1);
    // A message without its zero runs to the end of the datagram.
    QTest::newRow("ERROR unterminated") << lit("\0\5\0\2abc") << 5 << 0 << QByteArray() << 2
                                        << QStringLiteral("abc") << none << -1 << -1 << qint64(-1);
    // With no text after the code, the message is empty and the packet is still accepted.
    QTest::newRow("ERROR without text")
        << lit("\0\5\0\3") << 5 << 0 << QByteArray() << 3 << QString() << none << -1 << -1 << qint64(-1);

    // Requests and their options.
    QTest::newRow("RRQ plain") << lit("\0\1f.bin\0octet\0") << 1 << 0 << QByteArray() << 0
                               << QStringLiteral("f.bin") << QStringLiteral("octet") << -1 << -1
                               << qint64(-1);
    // The mode is taken as sent, and netascii is not refused at parse time.
    QTest::newRow("WRQ netascii") << lit("\0\2f\0netascii\0") << 2 << 0 << QByteArray() << 0
                                  << QStringLiteral("f") << QStringLiteral("netascii") << -1 << -1
                                  << qint64(-1);
    // Option values are decimal text. A tsize of 0 reads as 0, distinct from an absent -1.
    QTest::newRow("RRQ all options") << lit("\0\1f\0octet\0blksize\0"
                                            "1428\0timeout\0"
                                            "3\0tsize\0"
                                            "0\0")
                                     << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                     << QStringLiteral("octet") << 1428 << 3 << qint64(0);
    // Option names match regardless of case, while the mode keeps its original case.
    QTest::newRow("option names without case") << lit("\0\1f\0OCTET\0BlkSize\0"
                                                      "1024\0TSIZE\0"
                                                      "77\0")
                                               << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                               << QStringLiteral("OCTET") << 1024 << -1 << qint64(77);
    // Block sizes are clamped into 8 to 65464, so 4 and 0 both become 8.
    QTest::newRow("blksize below 8") << lit("\0\1f\0octet\0blksize\0"
                                            "4\0")
                                     << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                     << QStringLiteral("octet") << 8 << -1 << qint64(-1);
    QTest::newRow("blksize 0") << lit("\0\1f\0octet\0blksize\0"
                                      "0\0")
                               << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                               << QStringLiteral("octet") << 8 << -1 << qint64(-1);
    QTest::newRow("blksize above 65464") << lit("\0\1f\0octet\0blksize\0"
                                                "70000\0")
                                         << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                         << QStringLiteral("octet") << 65464 << -1 << qint64(-1);
    // A value too large for an int is clamped as well, not rejected.
    QTest::newRow("blksize huge") << lit("\0\1f\0octet\0blksize\0"
                                         "99999999999999\0")
                                  << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                  << QStringLiteral("octet") << 65464 << -1 << qint64(-1);
    // A value that is not a number drops the option but keeps the packet.
    QTest::newRow("blksize not a number") << lit("\0\1f\0octet\0blksize\0"
                                                 "big\0")
                                          << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                          << QStringLiteral("octet") << -1 << -1 << qint64(-1);
    // Both out-of-range timeouts are dropped, so neither 0 nor 256 survives and the field stays
    // -1.
    QTest::newRow("timeout out of range") << lit("\0\1f\0octet\0timeout\0"
                                                 "0\0timeout\0"
                                                 "256\0")
                                          << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                          << QStringLiteral("octet") << -1 << -1 << qint64(-1);
    // A negative transfer size is dropped.
    QTest::newRow("negative tsize") << lit("\0\2f\0octet\0tsize\0"
                                           "-5\0")
                                    << 2 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                    << QStringLiteral("octet") << -1 << -1 << qint64(-1);
    // An unknown option is skipped with its value, even a value that reads
    // like a known name.
    QTest::newRow("unknown option pair") << lit("\0\1f\0octet\0windowsize\0tsize\0blksize\0"
                                                "600\0")
                                         << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                         << QStringLiteral("octet") << 600 << -1 << qint64(-1);
    // A name with no value after it is ignored, and the request itself stays valid.
    QTest::newRow("option without value")
        << lit("\0\1f\0octet\0blksize\0") << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
        << QStringLiteral("octet") << -1 << -1 << qint64(-1);
    // The last value may run to the end of the datagram without its zero, so 900 is read.
    QTest::newRow("last zero missing") << lit("\0\1f\0octet\0blksize\0"
                                              "900")
                                       << 1 << 0 << QByteArray() << 0 << QStringLiteral("f")
                                       << QStringLiteral("octet") << 900 << -1 << qint64(-1);
    // A request needs a zero-ended name and a mode; without them the datagram is rejected.
    QTest::newRow("RRQ without mode")
        << lit("\0\1file") << 0 << 0 << QByteArray() << 0 << none << none << -1 << -1 << qint64(-1);
    // An empty file name is rejected as well.
    QTest::newRow("RRQ empty name") << lit("\0\1\0octet\0") << 0 << 0 << QByteArray() << 0 << none << none
                                    << -1 << -1 << qint64(-1);

    // OACK.
    QTest::newRow("OACK blksize tsize")
        << lit("\0\6blksize\0"
               "1428\0tsize\0"
               "5\0")
        << 6 << 0 << QByteArray() << 0 << none << none << 1428 << -1 << qint64(5);
    // An OACK holds only options, read from byte 2 on, so file name and mode stay empty.
    QTest::newRow("OACK without blksize")
        << lit("\0\6timeout\0"
               "2\0")
        << 6 << 0 << QByteArray() << 0 << none << none << -1 << 2 << qint64(-1);
    QTest::newRow("OACK upper case") << lit("\0\6BLKSIZE\0"
                                            "512\0")
                                     << 6 << 0 << QByteArray() << 0 << none << none << 512 << -1
                                     << qint64(-1);
}

void TestTftpPacket::parse()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, opcode);
    QFETCH(int, block);
    QFETCH(QByteArray, payload);
    QFETCH(int, errorCode);
    QFETCH(QString, text);
    QFETCH(QString, mode);
    QFETCH(int, blksize);
    QFETCH(int, timeout);
    QFETCH(qint64, tsize);

    // Every field is checked in every row, so a row also fails if parse sets a field that should
    // stay at its default.
    const TftpPacket p = TftpPacket::parse(datagram);
    QCOMPARE(int(p.opcode), opcode);
    QCOMPARE(int(p.block), block);
    QCOMPARE(p.payload, payload);
    QCOMPARE(p.errorCode, errorCode);
    // The text column is the error message for ERROR packets and the file name for everything
    // else.
    QCOMPARE(opcode == TftpPacket::Error ? p.errorMessage : p.fileName, text);
    QCOMPARE(p.mode, mode);
    QCOMPARE(p.options.blockSize, blksize);
    QCOMPARE(p.options.timeout, timeout);
    QCOMPARE(p.options.transferSize, tsize);
    // present() must be true exactly when at least one of the three options holds a value other
    // than -1.
    QCOMPARE(p.options.present(), blksize != -1 || timeout != -1 || tsize != -1);
}

void TestTftpPacket::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Texts for codes 0 to 10, indexed by code; each ends with a line feed.
    const char *texts[] = {"Not defined\n",         "File not found\n",         "Access violation\n",
                           "Disk full\n",           "Illegal TFTP operation\n", "Unknown port\n",
                           "file already exists\n", "No such user\n",           "Time out\n",
                           "Read file error\n",     "Can't create file\n"};
    for (int code = 0; code <= 10; ++code)
        QTest::addRow("%d", code) << code << QString::fromLatin1(texts[code]);
    // Any code without its own text, such as 11, 42 or 255, maps to the same fallback text.
    QTest::newRow("11") << 11 << QStringLiteral("unknown error\n");
    QTest::newRow("42") << 42 << QStringLiteral("unknown error\n");
    QTest::newRow("255") << 255 << QStringLiteral("unknown error\n");
}

void TestTftpPacket::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(TftpPacket::errorText(code), text);
}

QTEST_APPLESS_MAIN(TestTftpPacket)
#include "tst_tftppacket.moc"
