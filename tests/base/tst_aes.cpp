/*
 * Checks the AES class in several ways: against the published vectors for 16-, 24- and 32-byte
 * keys in every block routine, against Rijndael vectors for 24- and 32-byte blocks, and against
 * CBC and CFB chained vectors. It then tests how encrypt and decrypt pad and check padding, that a
 * refused key leaves every output untouched, and the AESEncrypt/AESDecrypt password helpers. Each
 * case builds its own AES object, so no chain state or key carries from one case to the next.
 * Standard output is captured around calls whose padding message is printed through stdio rather
 * than Qt logging.
 */
#include "AES.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace
{
// Turns a hex literal into raw bytes; the test vectors are written as hex digits.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// A view of the array's bytes, not a copy: the pointer is valid only while the array lives
// unchanged.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// Runs a call with the process's standard output sent to a file and returns
// what it printed: the padding message goes there, not to the log.
template <typename F> QByteArray capturedStdout(F call)
{
    QTemporaryFile file;
    // Without a capture file the call is not run, and the marker text fails any comparison with
    // the expected output.
    if (!file.open())
        return QByteArrayLiteral("<no capture file>");
    // Buffered text from before the call is flushed now, so it does not land in the capture.
    std::fflush(stdout);
    // A duplicate of the original descriptor, kept so that standard output can be pointed back
    // after the call.
    const int saved = dup(fileno(stdout));
    dup2(file.handle(), fileno(stdout));
    call();
    // The call's own buffered output must reach the file before the descriptor is restored, or it
    // would appear on the real output later.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    // The data went in through the descriptor, not through QFile, so reading starts from an
    // explicit rewind.
    file.seek(0);
    return file.readAll();
}

// Thirty-two Latin-1 characters make a 32-byte AES-256 key; passwordWithoutKey shows that 31 are
// refused.
const QString passwordKey = QStringLiteral("0123456789abcdefghijklmnopqrstuv");
} // namespace

class TstAES : public QObject
{
    Q_OBJECT
private slots:
    void fips197_data();
    void fips197();
    void wideBlocks_data();
    void wideBlocks();
    void chainedModes_data();
    void chainedModes();
    void padding_data();
    void padding();
    void refusedKeys_data();
    void refusedKeys();
    void passwordBlock();
    void passwordBlockCut();
    void passwordWithoutKey();
};

void TstAES::fips197_data()
{
    // Each row gives the round count its key length must give: 16 bytes give 10, 24 give 12 and 32
    // give 14.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<int>("rounds");
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    QTest::newRow("AES-128") << hex("000102030405060708090a0b0c0d0e0f") << plain
                             << hex("69c4e0d86a7b0430d8cdb78070b4c55a") << 10;
    QTest::newRow("AES-192") << hex("000102030405060708090a0b0c0d0e0f1011121314151617") << plain
                             << hex("dda97ca4864cdfe06eaf70a0ec0d7191") << 12;
    QTest::newRow("AES-256") << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
                             << plain << hex("8ea2b7ca516745bfeafc49904b496089") << 14;
    QTest::newRow("AES-128 appendix B")
        << hex("2b7e151628aed2a6abf7158809cf4f3c") << hex("3243f6a8885a308d313198a2e0370734")
        << hex("3925841d02dc09fbdc118597196a0b32") << 10;
}

void TstAES::fips197()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    QFETCH(int, rounds);

    // No IV and a 16-byte block: only the single-block routines are used here.
    AES aes(bytes(key), nullptr, key.size(), 16);
    QVERIFY(aes.isKeyLoaded());
    QCOMPARE(aes.rounds(), rounds);
    unsigned char out[16];

    // The 16-byte, the general and the safe routine pairs must all give the same block for the
    // same key; out is overwritten by each.
    aes.encryptBlock16(bytes(plain), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), cipher.toHex());
    aes.decryptBlock16(bytes(cipher), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), plain.toHex());

    aes.encryptBlockGeneral(bytes(plain), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), cipher.toHex());
    aes.decryptBlockGeneral(bytes(cipher), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), plain.toHex());

    aes.safeEncryptBlock(bytes(plain), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), cipher.toHex());
    aes.safeDecryptBlock(bytes(cipher), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16).toHex(), plain.toHex());
}

void TstAES::wideBlocks_data()
{
    // The published Rijndael values for the wider blocks: key and text are
    // the leading bytes of the hex digits of e and pi.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    const QByteArray e = hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe");
    const QByteArray pi = hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
    QTest::newRow("block 24, key 16")
        << e.left(16) << pi.left(24) << hex("b24d275489e82bb8f7375e0d5fcdb1f481757c538b65148a");
    QTest::newRow("block 24, key 24")
        << e.left(24) << pi.left(24) << hex("725ae43b5f3161de806a7c93e0bca93c967ec1ae1b71e1cf");
    QTest::newRow("block 24, key 32")
        << e << pi.left(24) << hex("0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c");
    QTest::newRow("block 32, key 16")
        << e.left(16) << pi << hex("7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19");
    QTest::newRow("block 32, key 24")
        << e.left(24) << pi << hex("5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2");
    QTest::newRow("block 32, key 32")
        << e << pi << hex("a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a");
}

void TstAES::wideBlocks()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const int size = plain.size();

    AES aes(bytes(key), nullptr, key.size(), size);
    QVERIFY(aes.isKeyLoaded());
    QCOMPARE(aes.blockSize(), size);
    // Rounds are 6 plus the larger of key and block length in 4-byte words. For example, block 24
    // with key 16 gives 6 + 24/4 = 12, and block 32 gives 14 with any key.
    QCOMPARE(aes.rounds(), 6 + qMax(key.size(), size) / 4);
    // Sized for the widest block of 32 bytes; only the first size bytes are compared.
    unsigned char out[32];
    aes.encryptBlock(bytes(plain), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), size).toHex(), cipher.toHex());
    aes.decryptBlock(bytes(cipher), out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), size).toHex(), plain.toHex());
}

void TstAES::chainedModes_data()
{
    // NIST SP 800-38A, F.2.1/F.2.2 (CBC-AES128) and F.3.13/F.3.14 (CFB128-AES128).
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("cipher");
    // The mode goes in as an int because the column and the encrypt parameter take an int.
    QTest::newRow("CBC") << int(AES::CBC)
                         << hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    QTest::newRow("CFB") << int(AES::CFB)
                         << hex("3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
                                "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6");
}

void TstAES::chainedModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, cipher);
    // Key and IV of the SP 800-38A examples named above; the 64 bytes of text are their four plain
    // blocks.
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

    // The four blocks hold no zero byte, so the whole text is enciphered;
    // n = 64 leaves the padding block out.
    AES enc(bytes(key), bytes(iv), 16, 16);
    QByteArray out(64, '\0');
    // n equals the text length of four whole blocks, so no fifth block is written.
    enc.encrypt(plain.constData(), out.data(), 64, mode);
    QCOMPARE(out.toHex(), cipher.toHex());

    // The chain advances across calls: two calls of two blocks each give
    // the same as one call of four.
    AES split(bytes(key), bytes(iv), 16, 16);
    QByteArray first(32, '\0');
    QByteArray second(32, '\0');
    // The second call starts from the chain state the first one left, not from the IV again.
    split.encrypt(plain.left(32).constData(), first.data(), 32, mode);
    split.encrypt(plain.mid(32).constData(), second.data(), 32, mode);
    QCOMPARE((first + second).toHex(), cipher.toHex());

    // The third plain block ends in 0xef, a negative padding byte: three
    // blocks decipher back untouched.
    AES dec(bytes(key), bytes(iv), 16, 16);
    QByteArray back(48, '\0');
    // Three blocks: the third's last byte is 0xef, which is read as negative and so is not taken
    // as padding.
    dec.decrypt(cipher.constData(), back.data(), 48, mode);
    QCOMPARE(back.toHex(), plain.left(48).toHex());
}

void TstAES::padding_data()
{
    // enc rows: the text (zero-terminated) goes through encrypt with n; the
    // blocks written are deciphered one by one and must equal "expected".
    // dec rows: the blocks of "text" are enciphered one by one and go
    // through decrypt with n; the output must equal "expected".
    // A "-" expected means nothing may be written.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("message");

    const QByteArray sixteen = "abcdefghijklmnop";
    const QByteArray twenty = "abcdefghijklmnopqrst";
    const QByteArray fifteen = "abcdefghijklmno";
    const QByteArray none = "-";

    // An empty text with n 16 becomes one block of sixteen bytes of value 16.
    QTest::newRow("enc empty") << "enc" << QByteArray() << 16 << QByteArray(16, 16) << false;
    // Fifteen bytes leave room for one padding byte, of value 1.
    QTest::newRow("enc 15 bytes") << "enc" << fifteen << 16 << fifteen + QByteArray(1, 1) << false;
    // A full block with n 16 has no room for padding, so it is written unpadded.
    QTest::newRow("enc 16 bytes, one block") << "enc" << sixteen << 16 << sixteen << false;
    // With n 32 the full block gets a whole second block of sixteen 16s.
    QTest::newRow("enc 16 bytes, with padding")
        << "enc" << sixteen << 32 << sixteen + QByteArray(16, 16) << false;
    // n 16 takes only the first 16 of the 20 bytes, and the other four are lost.
    QTest::newRow("enc 20 bytes, one block") << "enc" << twenty << 16 << sixteen << false;
    // Twenty bytes fill the second block up with twelve bytes of value 12.
    QTest::newRow("enc 20 bytes, all") << "enc" << twenty << 32 << twenty + QByteArray(12, 12) << false;
    // The zero at index 2 ends the text: "ab" and fourteen bytes of value 14.
    QTest::newRow("enc zero ends the text")
        << "enc" << QByteArray("ab\0cd", 5) << 16 << QByteArray("ab") + QByteArray(14, 14) << false;
    // "short" pads to a single block, and n asks for a second block that it lacks.
    QTest::newRow("enc n beyond the padding") << "enc" << QByteArray("short") << 32 << none << false;
    QTest::newRow("enc n not a block multiple") << "enc" << sixteen << 24 << none << false;
    QTest::newRow("enc n zero") << "enc" << sixteen << 0 << none << false;

    // Decrypt does not shorten the output: checked padding bytes are overwritten with zeros.
    QTest::newRow("dec sixteen 16s") << "dec" << QByteArray(16, 16) << 16 << QByteArray(16, 0) << false;
    QTest::newRow("dec one padding byte")
        << "dec" << fifteen + QByteArray(1, 1) << 16 << fifteen + QByteArray(1, 0) << false;
    // The last byte is 'p', a value above n, so the block comes back unchanged.
    QTest::newRow("dec printable, no padding") << "dec" << sixteen << 16 << sixteen << false;
    QTest::newRow("dec padding block")
        << "dec" << sixteen + QByteArray(16, 16) << 32 << sixteen + QByteArray(16, 0) << false;
    // The last byte claims 5 padding bytes but the one before it is 'x': the whole block is zeroed
    // and the failure message is printed.
    QTest::newRow("dec bad padding") << "dec" << QByteArray("abcdefghijklmn") + QByteArray("x\x05") << 16
                                     << QByteArray(16, 0) << true;
    // Padding of 22 reaches back across the block boundary into the first block, and all 22 bytes
    // are checked and zeroed.
    QTest::newRow("dec 22 checked") << "dec" << QByteArray("0123456789") + QByteArray(22, 22) << 32
                                    << QByteArray("0123456789") + QByteArray(22, 0) << false;
    QTest::newRow("dec 20 above n") << "dec" << QByteArray(15, 'a') + QByteArray(1, 20) << 16
                                    << QByteArray(15, 'a') + QByteArray(1, 20) << false;
    QTest::newRow("dec 23 kept") << "dec" << QByteArray(15, 'a') + QByteArray(1, 23) << 16
                                 << QByteArray(15, 'a') + QByteArray(1, 23) << false;
    // 0x85 is negative as a signed char and, like zero below, is never taken as padding.
    QTest::newRow("dec negative kept") << "dec" << QByteArray(15, 'a') + QByteArray(1, char(0x85)) << 16
                                       << QByteArray(15, 'a') + QByteArray(1, char(0x85)) << false;
    QTest::newRow("dec zero kept") << "dec" << QByteArray(15, 'a') + QByteArray(1, 0) << 16
                                   << QByteArray(15, 'a') + QByteArray(1, 0) << false;
    QTest::newRow("dec n not a block multiple") << "dec" << sixteen + sixteen << 24 << none << false;
}

void TstAES::padding()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, text);
    QFETCH(int, n);
    QFETCH(QByteArray, expected);
    QFETCH(bool, message);

    const QByteArray key = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // AES-256 with a 16-byte block and no IV; every call here uses ECB.
    AES aes(bytes(key), nullptr, 32, 16);
    // 64 bytes cover any n in the rows, so a byte written past n shows as a changed tail.
    const QByteArray sentinel(64, char(0xa5));
    QByteArray out = sentinel;
    QByteArray printed;

    if (op == QLatin1String("enc")) {
        printed =
            capturedStdout([&] { aes.encrypt(text.constData(), out.data(), std::size_t(n), AES::ECB); });
        if (expected == "-") {
            QCOMPARE(out, sentinel);
        } else {
            // Each written block is deciphered on its own with the raw block routine, which leaves
            // the padding in view.
            QByteArray plain(n, '\0');
            for (int pos = 0; pos < n; pos += 16) {
                aes.decryptBlock(bytes(out) + pos, reinterpret_cast<unsigned char *>(plain.data()) + pos);
            }
            QCOMPARE(plain.toHex(), expected.toHex());
            // Nothing may be written beyond n, even when the text had more to give.
            QCOMPARE(out.mid(n), sentinel.mid(n));
        }
    } else {
        QByteArray cipher(text.size(), '\0');
        // The raw block routine enciphers the row's bytes as they are, so decrypt sees exactly the
        // padding the row chose; only whole blocks are enciphered.
        for (int pos = 0; pos + 16 <= text.size(); pos += 16)
            aes.encryptBlock(bytes(text) + pos, reinterpret_cast<unsigned char *>(cipher.data()) + pos);
        printed =
            capturedStdout([&] { aes.decrypt(cipher.constData(), out.data(), std::size_t(n), AES::ECB); });
        if (expected == "-") {
            QCOMPARE(out, sentinel);
        } else {
            QCOMPARE(out.left(n).toHex(), expected.toHex());
            QCOMPARE(out.mid(n), sentinel.mid(n));
        }
    }
    // Only the bad-padding row may print, and it prints exactly one line.
    QCOMPARE(printed, message ? QByteArray("remove padding failed!\n") : QByteArray());
}

void TstAES::refusedKeys_data()
{
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<bool>("nullKey");
    // 20 is no AES key length; blocks of 8 and 0 bytes and a null key pointer are refused too.
    QTest::newRow("key length 20") << 20 << 16 << false;
    QTest::newRow("block size 8") << 16 << 8 << false;
    QTest::newRow("block size 0") << 16 << 0 << false;
    QTest::newRow("no key") << 16 << 16 << true;
}

void TstAES::refusedKeys()
{
    QFETCH(int, keyLength);
    QFETCH(int, blockSize);
    QFETCH(bool, nullKey);
    const QByteArray key(32, 'k');
    AES aes;
    // A default-constructed object has no key; a refused loadKey must leave it so.
    QVERIFY(!aes.isKeyLoaded());
    aes.loadKey(nullKey ? nullptr : bytes(key), nullptr, keyLength, blockSize);
    QVERIFY(!aes.isKeyLoaded());

    // While no key is loaded, each routine below must leave its output exactly as it was.
    const QByteArray sentinel(32, char(0x5a));
    QByteArray out = sentinel;
    aes.encrypt("secret", out.data(), 16, AES::ECB);
    QCOMPARE(out, sentinel);
    aes.decrypt(sentinel.constData(), out.data(), 16, AES::ECB);
    QCOMPARE(out, sentinel);
    aes.safeEncryptBlock(bytes(key), reinterpret_cast<unsigned char *>(out.data()));
    QCOMPARE(out, sentinel);
    aes.safeDecryptBlock(bytes(key), reinterpret_cast<unsigned char *>(out.data()));
    QCOMPARE(out, sentinel);
    aes.safeXorBlock(reinterpret_cast<unsigned char *>(out.data()), bytes(key));
    QCOMPARE(out, sentinel);
}

void TstAES::passwordBlock()
{
    // One block of AES-256 keyed with the first 32 bytes of the key text.
    const QString keyText = passwordKey + QStringLiteral("-ignored tail");
    // AESEncrypt writes one debug line; the message is expected by pattern because its tail
    // varies.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[Line: 240 AESEncrypt \\S+\\]$")));
    const QByteArray cipher = AESEncrypt("secret", keyText);
    AES aes(bytes(passwordKey.toLatin1()), nullptr, 32, 16);
    QByteArray block(16, '\0');
    aes.encrypt("secret", block.data(), 16, AES::ECB);
    // The helper returns the ECB block cut before its first zero byte; qstrnlen gives that index,
    // or 16 when the block holds no zero.
    QCOMPARE(cipher.toHex(), block.left(int(qstrnlen(block.constData(), 16))).toHex());
    QCOMPARE(AESDecrypt(cipher, keyText), QByteArray("secret"));

    // Longer texts keep only their first 16 bytes.
    const QByteArray twenty = "abcdefghijklmnopqrst";
    QCOMPARE(AESDecrypt(AESEncrypt(twenty, passwordKey), passwordKey), twenty.left(16));
    // An empty text comes back empty after the round trip.
    QCOMPARE(AESDecrypt(AESEncrypt(QByteArray(), passwordKey), passwordKey), QByteArray());
}

void TstAES::passwordBlockCut()
{
    // Find texts whose cipher block holds its first zero byte at 5, and one
    // whose only zero byte is the last: the first is lost by the cut, the
    // second still deciphers from its 15 stored bytes.
    AES aes(bytes(passwordKey.toLatin1()), nullptr, 32, 16);
    QByteArray cutAtFive;
    QByteArray cutAtLast;
    // Candidate texts "pw0", "pw1" and so on are tried until both kinds are found, or at most
    // 200000 are tried.
    for (int i = 0; i < 200000 && (cutAtFive.isEmpty() || cutAtLast.isEmpty()); ++i) {
        const QByteArray text = "pw" + QByteArray::number(i);
        char block[16] = {};
        aes.encrypt(text.constData(), block, 16, AES::ECB);
        // The count of bytes before the first zero, or 16 when there is none; 15 means only the
        // last byte is zero.
        const int firstZero = int(qstrnlen(block, 16));
        if (firstZero == 5 && cutAtFive.isEmpty())
            cutAtFive = text;
        if (firstZero == 15 && cutAtLast.isEmpty())
            cutAtLast = text;
    }
    QVERIFY(!cutAtFive.isEmpty());
    QVERIFY(!cutAtLast.isEmpty());

    const QByteArray five = AESEncrypt(cutAtFive, passwordKey);
    // The stored cipher is cut to the five bytes before the zero.
    QCOMPARE(five.size(), 5);
    // The cut block may fail its padding check; the print is captured so it stays out of the log,
    // and then discarded.
    const QByteArray printed = capturedStdout([&] { QVERIFY(AESDecrypt(five, passwordKey) != cutAtFive); });
    Q_UNUSED(printed);

    const QByteArray fifteen = AESEncrypt(cutAtLast, passwordKey);
    QCOMPARE(fifteen.size(), 15);
    QCOMPARE(AESDecrypt(fifteen, passwordKey), cutAtLast);
}

void TstAES::passwordWithoutKey()
{
    // One character short of the 32 that the key needs.
    const QString shortKey = passwordKey.left(31);
    QCOMPARE(AESEncrypt("secret", shortKey), QByteArray());
    QCOMPARE(AESEncrypt("secret", QString()), QByteArray());
    const QByteArray cipher = AESEncrypt("secret", passwordKey);
    // A key that is too short also deciphers to nothing, even a cipher made with the full key.
    QCOMPARE(AESDecrypt(cipher, shortKey), QByteArray());
}

// A QCoreApplication main with no GUI; these tests need no event loop.
QTEST_GUILESS_MAIN(TstAES)
#include "tst_aes.moc"
