/*
 * Tests SettingsFile, which loads and saves the [Local] section of an INI file holding addresses,
 * a username and remembered password, snapshot sizes, login counters and an offline account.
 * Before every test, init() gives a fresh temporary directory and a control.ini path inside it.
 * Each test either writes raw INI text with writeText and calls load(), or fills fields and calls
 * save() and then inspects the bytes with readText and lineOf. AES-based helpers build stored
 * values in the one-block hex form, a block whose padding does not check out, and a password with
 * an early zero byte in its cipher, so both stored forms and their failure cases get checked.
 */
#include "AES.h"
#include "Log.h"
#include "SettingsFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// A 32-character cipher key. Its Latin-1 bytes key the AES objects in the helpers, and the same
// text is written as the cipherKey value in files.
const QString key = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

// The nine read, write and execute bits for owner, group and others. Masking with them drops the
// extra user flags QFile::permissions also reports, so the checks see only mode bits.
constexpr QFileDevice::Permissions modeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

// Replaces the whole content with text. A failed open records a test failure, but QVERIFY returns
// only from this helper, so the caller goes on.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// An unopenable file and an empty one both come back as an empty array.
QByteArray readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The line of a key in the file text, or an empty array.
QByteArray lineOf(const QByteArray &text, const QByteArray &name)
{
    // Only a line starting with the exact name followed by '=' matches, so "password" never picks
    // up the offlinePassword line. The first matching line wins.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + '='))
            return line;
    }
    return QByteArray();
}

// A password whose one-block cipher holds a zero byte before its last byte:
// the old form cut it and lost it.
QString passwordCutByOldForm()
{
    // Tries pass0, pass1 and so on. It returns the first text whose 16-byte ECB block, read as a C
    // string, stops within its first 14 bytes. It returns an empty string if none of the 100000
    // tries qualifies.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray text = "pass" + QByteArray::number(i);
        AES aes(reinterpret_cast<const unsigned char *>(key.toLatin1().constData()), nullptr, 32, 16);
        char block[16] = {};
        aes.encrypt(text.constData(), block, 16, AES::ECB);
        // qstrnlen counts bytes up to the first zero, capped at 16, so a result below 15 means a
        // zero byte at index 13 or earlier.
        if (qstrnlen(block, 16) < 15)
            return QString::fromLatin1(text);
    }
    return QString();
}

// A stored value whose deciphered block ends in a padding that does not check
// out: it reads as an empty password.
QByteArray badPaddingHex()
{
    // Enciphers one chosen 16-byte plain block directly with encryptBlock, so deciphering the
    // result gives back that block. The block ends in the value 5, and the four bytes before it do
    // not repeat that value.
    AES aes(reinterpret_cast<const unsigned char *>(key.toLatin1().constData()), nullptr, 32, 16);
    const QByteArray plain("abcdefghijklmnx\x05", 16);
    QByteArray block(16, '\0');
    aes.encryptBlock(reinterpret_cast<const unsigned char *>(plain.constData()),
                     reinterpret_cast<unsigned char *>(block.data()));
    return block.toHex();
}

// Constructs and loads in one step and discards load()'s result. Tests that need to know whether
// the file existed call load() themselves.
SettingsFile loaded(const QString &path)
{
    SettingsFile file(path);
    file.load();
    return file;
}
} // namespace

// QtTest runs these slots in declaration order and calls init() before each one. Each data-driven
// slot runs once per row added by its _data slot.
class TstSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void olderFormStillReads_data();
    void olderFormStillReads();
    void missingFile();
    void missingKeys();
    void everyKeyRead();
    void saveKeepsOnlyLocal();
    void noPasswordWhenNotRemembered();
    void ownerOnly();
    void administratorValuesWrittenBack_data();
    void administratorValuesWrittenBack();
    void emptyCipherKey();
    void unwritableFile();
    void exampleFileIsComplete();

private:
    // Owns the temporary directory. Resetting it in init() deletes the previous test's directory,
    // so no test sees another's control.ini.
    QScopedPointer<QTemporaryDir> dir;
    // The control.ini path inside dir that each test loads and saves.
    QString path;
};

void TstSettingsFile::init()
{
    dir.reset(new QTemporaryDir());
    QVERIFY(dir->isValid());
    path = dir->filePath(QStringLiteral("control.ini"));
}

void TstSettingsFile::passwordRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    // An empty result means the search found no candidate, and the QVERIFY then stops the data
    // slot before any row is added.
    const QString cut = passwordCutByOldForm();
    QVERIFY(!cut.isEmpty());
    // The old one-block form really loses this one.
    QVERIFY(QString::fromLatin1(AESDecrypt(AESEncrypt(cut.toLatin1(), key), key)) != cut);

    // The rows cover empty, one character short of a 16-byte block, exactly one block, past one
    // block and several blocks. They also cover the zero-byte case, Latin-1 and wider characters,
    // and a final character of code 5.
    QTest::newRow("empty") << QString();
    QTest::newRow("15 characters") << QStringLiteral("abcdefghijklmno");
    QTest::newRow("16 characters") << QStringLiteral("abcdefghijklmnop");
    QTest::newRow("20 characters") << QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("40 characters") << QStringLiteral("0123456789012345678901234567890123456789");
    QTest::newRow("zero byte in the old block") << cut;
    QTest::newRow("Latin-1 accents") << QStringLiteral("p\u00e4ssw\u00f6rt");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u5bc6\u7801-\u043f\u0430\u0440\u043e\u043b\u044c");
    QTest::newRow("last character below 23") << QStringLiteral("abc\u0005");
}

void TstSettingsFile::passwordRoundTrip()
{
    QFETCH(QString, password);
    SettingsFile file(path);
    // Both key fields get the same key, and flgRemb is true so that save() stores the password.
    file.storedCipherKey = key;
    file.cipherKey = key;
    file.username = QStringLiteral("operator");
    file.password = password;
    file.flgRemb = true;
    QVERIFY(file.save());

    const QByteArray line = lineOf(readText(path), "password");
    // A saved password uses the v2: prefix inside QSettings' @ByteArray(...) form, and the
    // offending line is printed on failure.
    QVERIFY2(line.startsWith("password=@ByteArray(v2:"), line.constData());
    // The UTF-8 bytes of a nonempty password must not appear in the line. The empty row is exempt
    // because every text contains an empty array.
    QVERIFY(!line.contains(password.toUtf8()) || password.isEmpty());

    // A second object reading the file must restore each row's password exactly, including
    // multi-block and non-Latin-1 ones, along with the flag and the username.
    const SettingsFile back = loaded(path);
    QCOMPARE(back.password, password);
    QCOMPARE(back.flgRemb, true);
    QCOMPARE(back.username, QStringLiteral("operator"));
}

void TstSettingsFile::olderFormStillReads_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("password");

    // Builds the one-block stored form: AESEncrypt's output as lowercase hex.
    const auto oldForm = [](const QByteArray &plain) { return AESEncrypt(plain, key).toHex(); };
    QTest::newRow("short") << oldForm("secret") << QStringLiteral("secret");
    // A 20-character plain text stored in one block reads back as only its first 16 characters.
    QTest::newRow("20 characters keep 16")
        << oldForm("abcdefghijklmnopqrst") << QStringLiteral("abcdefghijklmnop");
    QTest::newRow("Latin-1 bytes") << oldForm("p\xe4ssw\xf6rt") << QStringLiteral("p\u00e4ssw\u00f6rt");
    // Upper-case hex digits must decode just as lower-case ones do.
    QTest::newRow("upper-case hex") << oldForm("secret").toUpper() << QStringLiteral("secret");
    // Both an empty stored value and a block whose padding fails read as an empty password.
    QTest::newRow("empty value") << QByteArray() << QString();
    QTest::newRow("does not decipher") << badPaddingHex() << QString();

    // A stored block whose only zero byte was its last one is 15 bytes long
    // and still deciphers.
    AES aes(reinterpret_cast<const unsigned char *>(key.toLatin1().constData()), nullptr, 32, 16);
    // Looks for old0, old1 and so on until a block's first zero byte is its last byte, index 15.
    // The row is added only if such a text turns up within 100000 tries.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray text = "old" + QByteArray::number(i);
        char block[16] = {};
        aes.encrypt(text.constData(), block, 16, AES::ECB);
        if (qstrnlen(block, 16) == 15) {
            QTest::newRow("15 stored bytes") << oldForm(text) << QString::fromLatin1(text);
            break;
        }
    }
    // The full form with a broken length reads as no password.
    QTest::newRow("full form, odd length") << QByteArray("v2:00112233") << QString();
}

void TstSettingsFile::olderFormStillReads()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, password);
    // The file itself carries flgRemb=true and the test key, so load() has what it needs to
    // decipher the stored value.
    writeText(path, "[Local]\nflgRemb=true\npassword=@ByteArray(" + stored +
                        ")\ncipherKey=" + key.toLatin1() + "\n");
    QCOMPARE(loaded(path).password, password);
}

void TstSettingsFile::missingFile()
{
    // Fields set before load() show what a missing file leaves alone. localIp and serverIp keep
    // their values, while every other field checked returns to its default, such as 256x144 and
    // 640x360 for the snapshot sizes.
    SettingsFile file(path);
    file.localIp = QStringLiteral("10.0.0.7");
    file.serverIp = QStringLiteral("10.0.0.1");
    file.username = QStringLiteral("stale");
    file.windowFlag = 1;
    // load() returns false when the file does not exist.
    QVERIFY(!file.load());
    QCOMPARE(file.localIp, QStringLiteral("10.0.0.7"));
    QCOMPARE(file.serverIp, QStringLiteral("10.0.0.1"));
    QCOMPARE(file.username, QString());
    QCOMPARE(file.password, QString());
    QCOMPARE(file.flgRemb, false);
    QCOMPARE(file.minSnap, QSize(256, 144));
    QCOMPARE(file.maxSnap, QSize(640, 360));
    QCOMPARE(file.loginfail, 0);
    QCOMPARE(file.logintime, qint64(0));
    QCOMPARE(file.windowFlag, 0);
    QCOMPARE(file.enableLog, false);
    QCOMPARE(file.offlineUser, QString());
    QCOMPARE(file.offlinePassword, QString());
    QCOMPARE(file.cipherKey, QString());
    // Reading never creates the file.
    QVERIFY(!QFile::exists(path));
}

void TstSettingsFile::missingKeys()
{
    // A file holding only flgRemb, so each other key is read as absent.
    writeText(path, "[Local]\nflgRemb=true\n");
    SettingsFile file(path);
    file.localIp = QStringLiteral("10.0.0.7");
    QVERIFY(file.load());
    // An existing file replaces the detected address, even with nothing.
    QCOMPARE(file.localIp, QString());
    QCOMPARE(file.serverIp, QString());
    QCOMPARE(file.flgRemb, true);
    // Both sizes come back as a default QSize, which is (-1, -1) and invalid, rather than the
    // 256x144 and 640x360 a missing file yields.
    QCOMPARE(file.minSnap, QSize());
    QVERIFY(!file.minSnap.isValid());
    QCOMPARE(file.maxSnap, QSize(-1, -1));
    QCOMPARE(file.windowFlag, 0);
    QCOMPARE(file.loginfail, 0);
    QCOMPARE(file.enableLog, false);
    QCOMPARE(file.password, QString());
    QCOMPARE(file.offlineUser, QString());
    QCOMPARE(file.cipherKey, QString());
}

void TstSettingsFile::everyKeyRead()
{
    // Names every key the client uses. Both passwords are in the one-block hex form under the test
    // key. logintime exceeds the signed 32-bit maximum of 2147483647, so it must be read as a
    // 64-bit value.
    writeText(path, "[Local]\n"
                    "picMd5=ffff\n"
                    "localIp=192.168.1.5\n"
                    "serverIp=192.168.1.2\n"
                    "username=op\n"
                    "password=@ByteArray(" +
                        AESEncrypt("pw", key).toHex() +
                        ")\n"
                        "flgRemb=true\n"
                        "minSnap=@Size(320 180)\n"
                        "maxSnap=@Size(1280 720)\n"
                        "loginfail=4\n"
                        "logintime=4102444800\n"
                        "windowFlag=1\n"
                        "enableLog=true\n"
                        "offlineUser=demo\n"
                        "offlinePassword=@ByteArray(" +
                        AESEncrypt("demo-pw", key).toHex() +
                        ")\n"
                        "cipherKey=" +
                        key.toLatin1() + "\n");
    // load() emits two qDebug lines in its log format, the second ending in "true". ignoreMessage
    // keeps them out of the output, and QtTest fails the test if either one never appears.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^\\[Line: 1685 LoadConfig \\S+\\]$")));
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^\\[Line: 1696 LoadConfig \\S+\\] true$")));
    SettingsFile file(path);
    QVERIFY(file.load());
    QCOMPARE(file.picMd5, QString()); // written only, never read back
    QCOMPARE(file.localIp, QStringLiteral("192.168.1.5"));
    QCOMPARE(file.serverIp, QStringLiteral("192.168.1.2"));
    QCOMPARE(file.username, QStringLiteral("op"));
    QCOMPARE(file.password, QStringLiteral("pw"));
    QCOMPARE(file.flgRemb, true);
    QCOMPARE(file.minSnap, QSize(320, 180));
    QCOMPARE(file.maxSnap, QSize(1280, 720));
    QCOMPARE(file.loginfail, 4);
    QCOMPARE(file.logintime, qint64(4102444800LL));
    QCOMPARE(file.windowFlag, 1);
    QCOMPARE(file.enableLog, true);
    QCOMPARE(file.offlineUser, QStringLiteral("demo"));
    QCOMPARE(file.offlinePassword, QStringLiteral("demo-pw"));
    QCOMPARE(file.cipherKey, key);
}

void TstSettingsFile::saveKeepsOnlyLocal()
{
    // Starts with two extra groups and a stray key in [Local]. After load() and save(), only
    // [Local] should remain, with exactly the 15 keys below and username unchanged.
    writeText(path, "[General]\nold=1\n[Other]\nx=1\n[Local]\nstray=2\nusername=op\n");
    SettingsFile file = loaded(path);
    QVERIFY(file.save());

    // allKeys returns group-qualified names, and keys from [General] would show up without a
    // prefix, so comparing the full list also rules those out.
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("Local")});
    QStringList keys = settings.allKeys();
    keys.sort();
    QStringList expected{QStringLiteral("Local/cipherKey"),       QStringLiteral("Local/enableLog"),
                         QStringLiteral("Local/flgRemb"),         QStringLiteral("Local/localIp"),
                         QStringLiteral("Local/loginfail"),       QStringLiteral("Local/logintime"),
                         QStringLiteral("Local/maxSnap"),         QStringLiteral("Local/minSnap"),
                         QStringLiteral("Local/offlinePassword"), QStringLiteral("Local/offlineUser"),
                         QStringLiteral("Local/password"),        QStringLiteral("Local/picMd5"),
                         QStringLiteral("Local/serverIp"),        QStringLiteral("Local/username"),
                         QStringLiteral("Local/windowFlag")};
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(settings.value(QStringLiteral("Local/username")).toString(), QStringLiteral("op"));
}

void TstSettingsFile::noPasswordWhenNotRemembered()
{
    // A password and key are both set, but flgRemb is false, so save() must write an empty
    // password.
    SettingsFile file(path);
    file.storedCipherKey = key;
    file.cipherKey = key;
    file.username = QStringLiteral("operator");
    file.password = QStringLiteral("secret");
    file.flgRemb = false;
    QVERIFY(file.save());

    const QByteArray text = readText(path);
    QCOMPARE(lineOf(text, "password"), QByteArray("password=@ByteArray()"));
    // No offline account was read: its empty value in the client's form.
    QCOMPARE(lineOf(text, "offlinePassword"), QByteArray("offlinePassword=@ByteArray()"));
    // Neither the v2 form nor the one-block form of the password may appear anywhere in the text.
    QVERIFY(!text.contains("v2:"));
    QVERIFY(!text.contains(AESEncrypt("secret", key).toHex()));
    const SettingsFile back = loaded(path);
    QCOMPARE(back.password, QString());
    QCOMPARE(back.offlinePassword, QString());
    QCOMPARE(back.username, QStringLiteral("operator"));
    QCOMPARE(back.flgRemb, false);
}

void TstSettingsFile::ownerOnly()
{
    // The first save() creates the file. The file is then widened and saved again, and after each
    // save only owner read and write remain among the nine mode bits.
    SettingsFile file(path);
    file.flgRemb = true;
    file.password = QStringLiteral("secret");
    file.cipherKey = key;
    QVERIFY(file.save());
    QCOMPARE(QFile::permissions(path) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file that an earlier version left readable by everyone is narrowed.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(file.save());
    QCOMPARE(QFile::permissions(path) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TstSettingsFile::administratorValuesWrittenBack_data()
{
    // Each row holds the raw offlinePassword and cipherKey lines to write and the offlinePassword
    // load() should give. The value "*" means the loaded value is not compared.
    QTest::addColumn<QByteArray>("offlinePasswordLine");
    QTest::addColumn<QByteArray>("cipherKeyLine");
    QTest::addColumn<QString>("offlinePassword");

    const QByteArray keyLine = "cipherKey=" + key.toLatin1();
    QTest::newRow("old form") << "offlinePassword=@ByteArray(" + AESEncrypt("demo-pw", key).toHex() + ")"
                              << keyLine << QStringLiteral("demo-pw");
    QTest::newRow("does not decipher")
        << "offlinePassword=@ByteArray(" + badPaddingHex() + ")" << keyLine << QString();
    // Deciphers to junk, as it always did; what counts is that it stays.
    QTest::newRow("not hex") << QByteArray("offlinePassword=@ByteArray(zz0011)") << keyLine
                             << QStringLiteral("*");
    // A value without the @ByteArray(...) wrapping is read as plain hex text and still deciphers.
    QTest::newRow("plain text value") << QByteArray("offlinePassword=") + AESEncrypt("demo-pw", key).toHex()
                                      << keyLine << QStringLiteral("demo-pw");
    // The example file's empty value and the client's own form of it.
    QTest::newRow("empty, as docs/control.ini has it")
        << QByteArray("offlinePassword=") << keyLine << QString();
    QTest::newRow("empty byte array, as the client writes it")
        << QByteArray("offlinePassword=@ByteArray()") << keyLine << QString();
    // A quoted key containing a comma must come back byte for byte, quotes included.
    QTest::newRow("quoted key with comma")
        << QByteArray("offlinePassword=@ByteArray()")
        << QByteArray("cipherKey=\"0123,456789abcdefghijklmnopqrstuvw\"") << QString();
    // A cipherKey shorter than the test key leaves the offline password empty, yet both lines must
    // still be written back unchanged.
    QTest::newRow("key too short") << "offlinePassword=@ByteArray(" + AESEncrypt("demo-pw", key).toHex() + ")"
                                   << QByteArray("cipherKey=short") << QString();
}

void TstSettingsFile::administratorValuesWrittenBack()
{
    QFETCH(QByteArray, offlinePasswordLine);
    QFETCH(QByteArray, cipherKeyLine);
    QFETCH(QString, offlinePassword);
    // offlineUser is the same in every row, so only the two supplied lines vary.
    writeText(path, "[Local]\nofflineUser=demo\n" + offlinePasswordLine + "\n" + cipherKeyLine + "\n");
    SettingsFile file = loaded(path);
    QCOMPARE(file.offlineUser, QStringLiteral("demo"));
    if (offlinePassword != QLatin1String("*"))
        QCOMPARE(file.offlinePassword, offlinePassword);
    // What the client does to the other values must not touch these.
    file.password = QStringLiteral("typed");
    file.flgRemb = true;
    QVERIFY(file.save());

    const QByteArray text = readText(path);
    // The lines are compared as raw text, not through QSettings, so any re-quoting or re-encoding
    // on save would fail the row.
    QCOMPARE(lineOf(text, "offlinePassword"), offlinePasswordLine);
    QCOMPARE(lineOf(text, "cipherKey"), cipherKeyLine);
    QCOMPARE(lineOf(text, "offlineUser"), QByteArray("offlineUser=demo"));
}

void TstSettingsFile::emptyCipherKey()
{
    // No cipherKey is set, so the save runs with an empty key.
    SettingsFile file(path);
    file.flgRemb = true;
    file.password = QStringLiteral("secret");
    QVERIFY(file.save());
    // Without a key nothing is stored, and certainly not the plain text.
    const QByteArray text = readText(path);
    QCOMPARE(lineOf(text, "password"), QByteArray("password=@ByteArray()"));
    QVERIFY(!text.contains("secret"));
    QCOMPARE(loaded(path).password, QString());
}

void TstSettingsFile::unwritableFile()
{
    // The parent directory does not exist, so save() must report failure and leave no file behind.
    SettingsFile file(dir->filePath(QStringLiteral("missing-dir/control.ini")));
    QVERIFY(!file.save());
    QVERIFY(!QFile::exists(file.path()));
}

// docs/control.ini, which the set-up guide has the user copy: a key missing
// from an existing file reads as empty, so the example must hold every key
// the client writes, and only those, and read as a working file.
void TstSettingsFile::exampleFileIsComplete()
{
    // The example's path is supplied at compile time, and the existence check prints it on
    // failure.
    const QString example = QStringLiteral(KOVA_EXAMPLE_SETTINGS);
    QVERIFY2(QFile::exists(example), qPrintable(example));
    QVERIFY(QFile::copy(example, path));
    SettingsFile file(path);
    QVERIFY(file.load());
    // The example must load with the default snapshot sizes, a nonempty localIp and zero login
    // failures.
    QCOMPARE(file.minSnap, QSize(256, 144));
    QCOMPARE(file.maxSnap, QSize(640, 360));
    QVERIFY(!file.localIp.isEmpty());
    QCOMPARE(file.loginfail, 0);

    // What the client writes back after loading it.
    QVERIFY(file.save());
    QSettings written(path, QSettings::IniFormat);
    QStringList writtenKeys = written.allKeys();
    writtenKeys.sort();
    QSettings given(example, QSettings::IniFormat);
    // A parse error in the example fails here, before the keys are compared.
    QCOMPARE(given.status(), QSettings::NoError);
    QStringList givenKeys = given.allKeys();
    givenKeys.sort();
    // Both lists are sorted and group-qualified, so key order in either file does not matter, but
    // any extra or absent key fails the test.
    QCOMPARE(givenKeys, writtenKeys);
}

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
