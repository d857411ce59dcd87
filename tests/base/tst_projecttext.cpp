/*
 * Tests the readers of brace-structured project text. They cover blocks of a name at the top
 * level, key=value lines outside nested blocks, colour and integer fields, little-endian integer
 * bytes, hex text, and the Language table read from GBK bytes. Each data function lists edge cases
 * and its test compares one call with the expected answer, so the rows record the rules: which
 * lines count, how depth is kept, and what an absent value gives. A text with a bare line feed is
 * written without crlf().
 */
#include "ProjectText.h"

#include <QTextCodec>
#include <QtTest>

// Project texts in the tables are written with "|" for CR LF so that the rows
// stay readable; crlf() turns them into the real line ends.
static QString crlf(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
}

class TstProjectText : public QObject
{
    Q_OBJECT
private slots:
    void blockList_data();
    void blockList();
    void blockViewsMatchCopies();
    void keyValue_data();
    void keyValue();
    void keyValues_data();
    void keyValues();
    void keyValueAbsentIsNull();
    void rgbToColor_data();
    void rgbToColor();
    void plainDecimal_data();
    void plainDecimal();
    void intBytes_data();
    void intBytes();
    void bytesToInt_data();
    void bytesToInt();
    void hexToBytes_data();
    void hexToBytes();
    void languageTable_data();
    void languageTable();
    void languageTableStopsAtZeroByte();
    void decodeProjectIsGbk();
};

void TstProjectText::blockList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("bodies");

    // A block counts only where the name starts a line or the text, is followed at once by '{',
    // and stands at depth 0; its body runs to the matching '}' and keeps its CR LF.
    QTest::newRow("two at top level") << crlf("A{x}|A{y}") << "A" << QStringList{"x", "y"};
    QTest::newRow("body keeps its line ends")
        << crlf("A{|k=1|}") << "A" << QStringList{QStringLiteral("\r\nk=1\r\n")};
    QTest::newRow("blank before brace") << crlf("A {x}") << "A" << QStringList{};
    QTest::newRow("blank before name") << crlf(" A{x}") << "A" << QStringList{};
    QTest::newRow("longer word") << crlf("BA{x}") << "A" << QStringList{};
    QTest::newRow("line end before brace") << crlf("A|{x}") << "A" << QStringList{};
    QTest::newRow("case counts") << crlf("a{x}") << "A" << QStringList{};
    // The inner A sits inside both UI and Page, so only the later top-level A is listed.
    QTest::newRow("nested same name is no entry")
        << crlf("UI{|Page{|A{1}|}|}|A{2}") << "A" << QStringList{"2"};
    QTest::newRow("nested inside matched block stays in the body")
        << crlf("A{|A{1}|}") << "A" << QStringList{crlf("|A{1}|")};
    // The stray '}' takes the depth to -1, so the later A{y} is not at the top level and is not
    // listed.
    QTest::newRow("stray close leaves depth below zero") << crlf("A{x}}|A{y}") << "A" << QStringList{"x"};
    QTest::newRow("other blocks skipped whole") << crlf("B{|A{1}|}|A{2}|C{3}") << "A" << QStringList{"2"};
    // Braces inside a value count like any others: the balanced pair in the value leaves the body
    // ending at the block's own '}'.
    QTest::newRow("braces in values count")
        << crlf("A{|Data={GetAoData;1}|}|A{z}") << "A" << QStringList{crlf("|Data={GetAoData;1}|"), "z"};
    // With no matching '}' for the first A, everything after it lies inside that block and nothing
    // is listed.
    QTest::newRow("unbalanced open hides the rest") << crlf("A{x|A{y}") << "A" << QStringList{};
    // An empty name matches a '{' at the start of a line; x{b} is skipped because x stands before
    // its brace.
    QTest::newRow("empty name matches line starts") << crlf("{a}|x{b}|{c}") << "" << QStringList{"a", "c"};
    QTest::newRow("name at text start only") << crlf("A{x}") << "A" << QStringList{"x"};
    // The brace at position 0 leaves no room for a two-character name before it.
    QTest::newRow("brace below name length") << crlf("{x}") << "AB" << QStringList{};
    QTest::newRow("empty body") << crlf("A{}|A{y}") << "A" << QStringList{"", "y"};
    QTest::newRow("empty text") << QString() << "A" << QStringList{};
}

void TstProjectText::blockList()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QStringList, bodies);
    QCOMPARE(ProjectText::getBlockList(text, name), bodies);
}

void TstProjectText::blockViewsMatchCopies()
{
    const QString text = crlf("A{1}|B{|A{2}|}|A{|k=v|}");
    // blockViews gives views into text rather than copies, so text must outlive them; they must
    // equal getBlockList's copies, and the A nested in B is not among them.
    const QVector<QStringView> views = ProjectText::blockViews(text, u"A");
    QStringList copies;
    for (const QStringView v : views)
        copies.append(v.toString());
    QCOMPARE(copies, ProjectText::getBlockList(text, QStringLiteral("A")));
    QCOMPARE(copies.size(), 2);
}

void TstProjectText::keyValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // A key's line is found only at depth 0 and the first match wins; the value runs from the '='
    // to the next '=' or to the end of the line.
    QTest::newRow("first wins") << crlf("Name=a|Name=b") << "Name"
                                << "a";
    QTest::newRow("key after nested block") << crlf("Cmd{|IP=1.2.3.4|}|IP=5.6.7.8") << "IP"
                                            << "5.6.7.8";
    QTest::newRow("key inside nested block only") << crlf("Cmd{|IP=1.2.3.4|}") << "IP"
                                                  << "";
    // A line holding '{' raises the depth even when it also holds the '}', so every key after
    // Cmd{A=1} counts as nested.
    QTest::newRow("key after a one-line nested block") << crlf("Cmd{A=1}|IP=5") << "IP"
                                                       << "";
    QTest::newRow("key before a one-line nested block") << crlf("IP=5|Cmd{A=1}") << "IP"
                                                        << "5";
    QTest::newRow("brace in another key's value") << crlf("Other={x|IP=1") << "IP"
                                                  << "";
    QTest::newRow("brace command then key") << crlf("Data={SetStatus;1}|Pos=1") << "Pos"
                                            << "";
    QTest::newRow("key then brace command") << crlf("Pos=1|Data={SetStatus;1}") << "Pos"
                                            << "1";
    // The key's own line does not raise the depth before its value is taken, so braces in that
    // value come back as they are.
    QTest::newRow("own value with braces") << crlf("Data={SetStatus;1}") << "Data"
                                           << "{SetStatus;1}";
    QTest::newRow("value ends at second =") << crlf("Url=a=b=c") << "Url"
                                            << "a";
    QTest::newRow("empty value") << crlf("Data=|Data=x") << "Data"
                                 << "";
    QTest::newRow("key not trimmed") << crlf("Name =x") << "Name"
                                     << "";
    QTest::newRow("case counts") << crlf("name=x") << "Name"
                                 << "";
    // Lines are split at CR LF only, so with a bare line feed the text is one line and B=2 is not
    // at the start of a line.
    QTest::newRow("bare line feeds make one line") << QStringLiteral("A=1\nB=2") << "B"
                                                   << "";
    QTest::newRow("empty lines carry nothing") << crlf("||B=2||") << "B"
                                               << "2";
    QTest::newRow("closing brace lowers depth") << crlf("Cmd{|x|}|}|Key=1") << "Key"
                                                << ""; // depth -1 after the stray "}"
}

void TstProjectText::keyValue()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(ProjectText::getKeyValue(text, key), value);
}

void TstProjectText::keyValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("all in order") << crlf("Name=a|Name=b") << "Name" << QStringList{"a", "b"};
    // Every top-level value comes back in order, and a matching line does not raise the depth even
    // when its value holds a brace.
    QTest::newRow("matching line with brace does not raise depth")
        << crlf("DockPos={1}|DockPos=2") << "DockPos" << QStringList{"{1}", "2"};
    QTest::newRow("nested ones skipped")
        << crlf("NodeIP=1|Text{|NodeIP=x|}|NodeIP=2") << "NodeIP" << QStringList{"1", "2"};
    QTest::newRow("none") << crlf("A=1") << "B" << QStringList{};
    QTest::newRow("empty values kept") << crlf("K=|K=1") << "K" << QStringList{"", "1"};
}

void TstProjectText::keyValues()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QStringList, values);
    QCOMPARE(ProjectText::getKeyValues(text, key), values);
}

void TstProjectText::keyValueAbsentIsNull()
{
    // A missing key gives a null string and an empty value an empty non-null one, so callers can
    // tell the two apart.
    QVERIFY(ProjectText::getKeyValue(crlf("A=1"), QStringLiteral("B")).isNull());
    const QString empty = ProjectText::getKeyValue(crlf("B="), QStringLiteral("B"));
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.isNull());
}

void TstProjectText::rgbToColor_data()
{
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("color");
    QTest::newRow("black") << "0,0,0"
                           << "#000000";
    // Each field becomes two hex digits in order: 255, 128 and 0 give ff, 80 and 00.
    QTest::newRow("orange") << "255,128,0"
                            << "#ff8000";
    QTest::newRow("missing field") << "1,2"
                                   << "#010200";
    QTest::newRow("fourth field ignored") << "1,2,3,4"
                                          << "#010203";
    // A field that is not a number reads 0, and a value above 255 is not clamped: 300 becomes the
    // three digits 12c, so the text grows past seven characters.
    QTest::newRow("not a number, above 255") << "x,16,300"
                                             << "#001012c";
    QTest::newRow("300,0,0 not clamped") << "300,0,0"
                                         << "#12c0000";
    QTest::newRow("single field") << "17"
                                  << "#110000";
    QTest::newRow("trailing comma") << "1,2,"
                                    << "#010200";
    QTest::newRow("empty fields") << ",,15"
                                  << "#00000f";
    QTest::newRow("spaces around numbers") << " 1, 2 ,3"
                                           << "#010203";
}

void TstProjectText::rgbToColor()
{
    QFETCH(QString, rgb);
    QFETCH(QString, color);
    QCOMPARE(ProjectText::rgbToColor(rgb), color);
}

// The quick decimal read takes only texts it reads as the general
// conversion does, and leaves every other text to it.
void TstProjectText::plainDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // Taken means an optional minus and one to nine ASCII digits. Nine digits stay below the int
    // limit, so no overflow can occur, and ten or more are left to the general conversion.
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("nine digits") << "123456789" << true;
    QTest::newRow("leading zeros") << "007" << true;
    QTest::newRow("negative nine digits") << "-999999999" << true;
    QTest::newRow("ten digits") << "1234567890" << false;
    QTest::newRow("beyond int") << "99999999999" << false;
    QTest::newRow("minus alone") << "-" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("plus sign") << "+7" << false;
    QTest::newRow("space before") << " 7" << false;
    QTest::newRow("space after") << "7 " << false;
    QTest::newRow("trailing letter") << "1x" << false;
    QTest::newRow("double minus") << "--5" << false;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false;
}

void TstProjectText::plainDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    // No taken row yields this value; refused rows check only the return, not what is left in
    // value.
    int value = -12345;
    QCOMPARE(ProjectText::plainDecimal(text, &value), taken);
    if (taken) {
        bool ok = false;
        QCOMPARE(value, text.toInt(&ok));
        QVERIFY(ok);
    }
}

void TstProjectText::intBytes_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readBack");
    // intToBytes writes four bytes, lowest first: 0x12345678 gives 78 56 34 12.
    QTest::newRow("one") << 1 << QByteArray::fromHex("01000000") << 1;
    QTest::newRow("zero") << 0 << QByteArray::fromHex("00000000") << 0;
    QTest::newRow("order") << 0x12345678 << QByteArray::fromHex("78563412") << 0x12345678;
    QTest::newRow("max") << 2147483647 << QByteArray::fromHex("ffffff7f") << 2147483647;
    // bytesToInt gives 0 for any value with the top bit set, so a negative number that was written
    // out does not read back.
    QTest::newRow("minus two reads 0") << -2 << QByteArray::fromHex("feffffff") << 0;
    QTest::newRow("top bit reads 0") << int(0x80000000u) << QByteArray::fromHex("00000080") << 0;
}

void TstProjectText::intBytes()
{
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    QFETCH(int, readBack);
    QCOMPARE(ProjectText::intToBytes(value), bytes);
    QCOMPARE(ProjectText::bytesToInt(bytes), readBack);
}

void TstProjectText::bytesToInt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one byte") << QByteArray::fromHex("ff") << 255;
    // Fewer than four bytes are read as the low bytes, lowest first: 34 12 gives 0x1234.
    QTest::newRow("two bytes") << QByteArray::fromHex("3412") << 0x1234;
    QTest::newRow("three bytes") << QByteArray::fromHex("010203") << 0x030201;
    QTest::newRow("all ones") << QByteArray::fromHex("ffffffff") << 0;
    // Bytes beyond the fourth must be zero; a fifth byte of 01 makes the value too large, and the
    // answer is 0.
    QTest::newRow("five bytes, high zero") << QByteArray::fromHex("0100000000") << 1;
    QTest::newRow("five bytes, too large") << QByteArray::fromHex("0000000001") << 0;
}

void TstProjectText::bytesToInt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, value);
    QCOMPARE(ProjectText::bytesToInt(bytes), value);
}

void TstProjectText::hexToBytes_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("bytes");
    // Blanks are dropped and both letter cases are read; an odd count of digits gets a leading 0,
    // so abc reads as 0a bc.
    QTest::newRow("blanks and case") << QByteArray("01 02 0a FF") << QByteArray::fromHex("01020aff");
    QTest::newRow("odd length") << QByteArray("abc") << QByteArray::fromHex("0abc");
    QTest::newRow("single digit") << QByteArray("F") << QByteArray::fromHex("0f");
    // A pair that is not hex gives a 00 byte instead of stopping the read, and the rest is still
    // converted.
    QTest::newRow("bad pair") << QByteArray("zz10") << QByteArray::fromHex("0010");
    // Only blanks are dropped: the tab stays and spoils its pair, which becomes 00.
    QTest::newRow("tab is kept as a character") << QByteArray("\t1") << QByteArray::fromHex("00");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("blanks only") << QByteArray("   ") << QByteArray();
}

void TstProjectText::hexToBytes()
{
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ProjectText::hexToBytes(hex), bytes);
}

void TstProjectText::languageTable_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Within the first top-level Language block, the key runs to the first '=' and the value keeps
    // the rest. A line without '=' maps its text to an empty value, and a repeated key takes the
    // later value.
    QTest::newRow("further = stays") << crlf("Language{|a=b=c|}") << true << "a"
                                     << "b=c";
    QTest::newRow("empty value") << crlf("Language{|Remember=|}") << true << "Remember"
                                 << "";
    QTest::newRow("no = gives key") << crlf("Language{|Alone|}") << true << "Alone"
                                    << "";
    QTest::newRow("later line wins") << crlf("Language{|OK=1|OK=2|}") << true << "OK"
                                     << "2";
    QTest::newRow("first block only") << crlf("Language{|OK=1|}|Language{|OK=2|Cancel=x|}") << true << "OK"
                                      << "1";
    QTest::newRow("nested block ignored") << crlf("UI{|Language{|OK=1|}|}") << false << "OK"
                                          << "";
    QTest::newRow("none") << crlf("UI{|UISize=1x1|}") << false << "OK"
                          << "";
}

void TstProjectText::languageTable()
{
    QFETCH(QString, project);
    QFETCH(bool, found);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The old entry shows whether the table was replaced: a found block clears it, and a missing
    // one leaves the table as it was.
    QMap<QString, QString> table{{QStringLiteral("old"), QStringLiteral("kept when none")}};
    // readLanguageTable takes raw project bytes, so each row is encoded as GBK first.
    const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(project);
    QCOMPARE(ProjectText::readLanguageTable(bytes, table), found);
    QCOMPARE(table.contains(QStringLiteral("old")), !found);
    if (found) {
        QVERIFY(table.contains(key));
        QCOMPARE(table.value(key), value);
    }
}

void TstProjectText::languageTableStopsAtZeroByte()
{
    // A zero byte ends what is read: the Language block after it is never seen, so nothing is
    // found and the table stays empty.
    QByteArray bytes = "UI{\r\n}\r\n";
    bytes.append('\0');
    bytes.append("Language{\r\nOK=x\r\n}\r\n");
    QMap<QString, QString> table;
    QVERIFY(!ProjectText::readLanguageTable(bytes, table));
    QVERIFY(table.isEmpty());

    QByteArray before = "Language{\r\nOK=x\r\n}\r\n";
    before.append('\0');
    before.append("Language{\r\nOK=y\r\n}\r\n");
    // With a block before the zero byte, its OK=x is read and the later OK=y is not.
    QVERIFY(ProjectText::readLanguageTable(before, table));
    QCOMPARE(table.value(QStringLiteral("OK")), QStringLiteral("x"));
}

void TstProjectText::decodeProjectIsGbk()
{
    // "确定" in GBK: C8 B7 B6 A8.
    const QByteArray bytes = QByteArray::fromHex("4f4b3dc8b7b6a8");
    // decodeProject reads the bytes as GBK, so those four bytes come back as two characters.
    QCOMPARE(ProjectText::decodeProject(bytes), QString::fromUtf8("OK=确定"));
}

QTEST_GUILESS_MAIN(TstProjectText)
#include "tst_projecttext.moc"
