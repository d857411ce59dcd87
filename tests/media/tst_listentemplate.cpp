/*
 * Each data function feeds its namesake slot through QFETCH, one row at a time. reply() builds the
 * answer map of a meter, and queries() builds a query map in the same way. The checks cover where
 * the key sits in an answer template and how much follows it, the number read from a text or hex
 * answer, the bytes a query sends, ping detection, the opening of an audio-level query, and the
 * reading of whole-number fields.
 */
#include "ListenTemplate.h"

#include <QtTest>

// The level meter's query and answer templates, without sockets.
class TstListenTemplate : public QObject
{
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void answers_data();
    void answers();
    void queries_data();
    void queries();
    void audioLevelOpening_data();
    void audioLevelOpening();
    void numbers_data();
    void numbers();
};

namespace
{
// Only data, key and hex differ between rows; the group address and port stay the same for every
// row. hex defaults to an empty string, which the rows treat like "0" as text.
QVariantMap reply(const QString &data, const QString &key, const QString &hex = QString())
{
    return {{"ip", "224.169.1.71"}, {"port", "60008"}, {"hex", hex}, {"key", key}, {"data", data}};
}
} // namespace

void TstListenTemplate::positions_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("key");
    // keyPos is the index of the key in data, or -1 when the key is absent; "{GetAoData;" is 11
    // characters, so "&value" starts at 11.
    QTest::addColumn<int>("keyPos");
    // tailLen counts the characters after the key: "}" gives 1, "55" in the hex row gives 2, and a
    // key at the very end gives 0.
    QTest::addColumn<int>("tailLen");
    QTest::newRow("text") << "{GetAoData;&value}"
                          << "&value" << 11 << 1;
    QTest::newRow("hex") << "AA01&value55"
                         << "&value" << 4 << 2;
    QTest::newRow("key first") << "&v;rest"
                               << "&v" << 0 << 5;
    QTest::newRow("key last") << "Level=&v"
                              << "&v" << 6 << 0;
    QTest::newRow("no key in data") << "{Level}"
                                    << "&value" << -1 << 2;
}

void TstListenTemplate::positions()
{
    QFETCH(QString, data);
    QFETCH(QString, key);
    const ListenTemplate t(reply(data, key));
    QFETCH(int, keyPos);
    QCOMPARE(t.keyPos(), keyPos);
    QFETCH(int, tailLen);
    QCOMPARE(t.tailLen(), tailLen);
}

void TstListenTemplate::answers_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("value");
    const QString ao = QStringLiteral("{GetAoData;&value}");
    const QString k = QStringLiteral("&value");
    // The rows give "0" and "" for text alike, so either value reads the answer as text.
    QTest::newRow("text 37") << ao << k << "0" << QByteArray("{GetAoData;37}") << 37;
    QTest::newRow("text negative") << ao << k << "" << QByteArray("{GetAoData;-12}") << -12;
    QTest::newRow("text not a number") << ao << k << "" << QByteArray("{GetAoData;x}") << 0;
    QTest::newRow("text empty value") << ao << k << "" << QByteArray("{GetAoData;}") << 0;
    // Shorter than the template's fixed parts: no value, not the tail read
    // as one.
    QTest::newRow("text cut short") << "AB&vXYZ"
                                    << "&v"
                                    << "" << QByteArray("AB5") << 0;
    QTest::newRow("text longer value") << ao << k << "" << QByteArray("{GetAoData;123456}") << 123456;
    QTest::newRow("text no key") << "{Level}" << k << "" << QByteArray("{Level}") << 0;
    // A reading is a 32-bit number: past either end it is no number.
    QTest::newRow("text int max") << ao << k << "" << QByteArray("{GetAoData;2147483647}") << 2147483647;
    QTest::newRow("text int min") << ao << k << "" << QByteArray("{GetAoData;-2147483648}")
                                  << int(-2147483648LL);
    QTest::newRow("text past int max") << ao << k << "" << QByteArray("{GetAoData;2147483648}") << 0;
    QTest::newRow("text past int min") << ao << k << "" << QByteArray("{GetAoData;-2147483649}") << 0;
    QTest::newRow("text 30 digits") << ao << k << "" << QByteArray("{GetAoData;" + QByteArray(30, '9') + "}")
                                    << 0;
    // In hex, the value bytes come low byte first and are read as signed 16 bits: 34 12 gives
    // 0x1234 = 4660, FF FF gives -1, and 00 80 gives 0x8000 = -32768.
    QTest::newRow("hex 4660") << "AA01&value55" << k << "1" << QByteArray::fromHex("AA01341255") << 4660;
    QTest::newRow("hex -1") << "AA01&value55" << k << "1" << QByteArray::fromHex("AA01FFFF55") << -1;
    QTest::newRow("hex most negative")
        << "AA01&value55" << k << "1" << QByteArray::fromHex("AA01008055") << -32768;
    QTest::newRow("hex one byte") << "AA01&value55" << k << "1" << QByteArray::fromHex("AA01FF55") << -256;
    // Over 32 bits of hex digits is no number.
    QTest::newRow("hex too long") << "AA&v55"
                                  << "&v"
                                  << "1" << QByteArray::fromHex("AA1122334455667755") << 0;
    // More than 16 bits but within 32: the low 16 bits count.
    QTest::newRow("hex 24 bits") << "AA&v55"
                                 << "&v"
                                 << "1" << QByteArray::fromHex("AA12345655") << 0x5634;
    QTest::newRow("hex short") << "AA01&value55" << k << "1" << QByteArray::fromHex("AA01") << 0;
}

void TstListenTemplate::answers()
{
    QFETCH(QString, data);
    QFETCH(QString, key);
    QFETCH(QString, hex);
    QFETCH(QByteArray, answer);
    const ListenTemplate t(reply(data, key, hex));
    QFETCH(int, value);
    QCOMPARE(t.valueOf(answer), value);
}

void TstListenTemplate::queries_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ping");
    QTest::newRow("text") << "{GetAoData;100}"
                          << "0" << QByteArray("{GetAoData;100}") << false;
    // Blanks between hex digit pairs are skipped, so "01 02 ff" sends three bytes.
    QTest::newRow("hex with blanks") << "01 02 ff"
                                     << "1" << QByteArray("\x01\x02\xff", 3) << false;
    // An odd count of digits still yields whole bytes: "102" is sent as 01 02.
    QTest::newRow("hex odd length") << "102"
                                    << "1" << QByteArray("\x01\x02", 2) << false;
    // A text query goes out as Latin-1, so é becomes the single byte 0xE9.
    QTest::newRow("latin-1") << QString::fromUtf8("Vol\u00e9") << "" << QByteArray("Vol\xe9") << false;
    QTest::newRow("ping") << "ping"
                          << "0" << QByteArray("ping") << true;
    // Only the exact text "ping" counts as a ping; a trailing blank makes it an ordinary query
    // that is sent as written.
    QTest::newRow("ping is exact") << "ping "
                                   << "0" << QByteArray("ping ") << false;
}

void TstListenTemplate::queries()
{
    QFETCH(QString, data);
    QFETCH(QString, hex);
    const QVariantMap send{
        {"ip", "192.0.2.1"}, {"port", "41234"}, {"hex", hex}, {"time", "0"}, {"data", data}};
    QFETCH(bool, ping);
    QCOMPARE(ListenTemplate::isPing(send), ping);
    QFETCH(QByteArray, bytes);
    // A ping sends no query bytes, so queryBytes is compared only for the rows that are not pings.
    if (!ping)
        QCOMPARE(ListenTemplate::queryBytes(send), bytes);
}

void TstListenTemplate::audioLevelOpening_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QString>("opening");
    QTest::newRow("sample") << "{GetAoData;100;224.169.1.71,60008}" << true
                            << "{GetAoData;0;224.169.1.71,60008}";
    QTest::newRow("empty fields kept") << "{GetAoData;;;x}" << true << "{GetAoData;0;;x}";
    // The query need not start with the command. With no ';' after the second field, nothing
    // follows the 0, and the closing brace is dropped.
    QTest::newRow("not the first text") << "x{GetAoData;5}" << true << "x{GetAoData;0";
    QTest::newRow("other query") << "{GetLevel;5}" << false << "{GetLevel;0";
}

void TstListenTemplate::audioLevelOpening()
{
    QFETCH(QString, query);
    QFETCH(bool, audio);
    QCOMPARE(ListenTemplate::isAudioLevelQuery({{"data", query}}), audio);
    QFETCH(QString, opening);
    // The opening is checked only for audio-level queries; the GetLevel row checks only that it is
    // not one.
    if (audio)
        QCOMPARE(ListenTemplate::audioLevelOpening(query), opening);
}

void TstListenTemplate::numbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("number");
    QTest::newRow("decimal") << QVariant("1000") << 1000;
    // Missing, empty and non-numeric values all read as 0, so 0 does not tell these cases apart.
    QTest::newRow("missing") << QVariant() << 0;
    QTest::newRow("empty") << QVariant("") << 0;
    QTest::newRow("not a number") << QVariant("1s") << 0;
    QTest::newRow("negative") << QVariant("-1") << -1;
}

void TstListenTemplate::numbers()
{
    QFETCH(QVariant, value);
    QVariantMap m;
    // An invalid QVariant leaves "time" out of the map, so the "missing" row tests an absent key
    // rather than a null value.
    if (value.isValid())
        m.insert("time", value);
    QFETCH(int, number);
    QCOMPARE(ListenTemplate::intValue(m, "time"), number);
}

QTEST_GUILESS_MAIN(TstListenTemplate)
#include "tst_listentemplate.moc"
