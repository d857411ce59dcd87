/*
 * Tests that script text is split into key and value lines, and that numbers and ports are parsed
 * from text. It also tests how payload bytes are made from text, hex digits, slider values, a
 * placed value and matrix variables. Each slot with a _data partner reads one row of that table
 * per run through QFETCH. The sliced PayloadBuild is run to its end and its bytes are compared
 * with the ScriptPayload function that makes the whole text at once. Both must agree for every
 * slice size.
 */
#include "PayloadBuild.h"
#include "ScriptGrammar.h"
#include "ScriptPayload.h"

#include <QtTest>

#include <limits>

// The script grammar and the payload builders.
class TstScriptGrammar : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void numbers_data();
    void numbers();
    void payloadBytes_data();
    void payloadBytes();
    void payloadInSlices_data();
    void payloadInSlices();
    void sliderText_data();
    void sliderText();
    void placeValue_data();
    void placeValue();
    void matrixVars_data();
    void matrixVars();
};

void TstScriptGrammar::lines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    // Only the first '=' splits the line, so the value keeps the later '=' as text.
    QTest::newRow("value holds '='") << "Data=A=B" << QStringList{"Data"} << QStringList{"A=B"};
    QTest::newRow("CR LF, empty lines skipped")
        << "IP=10.0.0.5\r\n\r\nPort=5000\r\n"
        << QStringList{"IP", "Port"} << QStringList{"10.0.0.5", "5000"};
    // Only CR LF ends a line: a bare LF stays inside the value, so this script is a single line
    // keyed "IP".
    QTest::newRow("LF alone is no line end")
        << "IP=1\nPort=2" << QStringList{"IP"} << QStringList{"1\nPort=2"};
    // A line without '=' is all key, and its value is a null string.
    QTest::newRow("no '=': all key") << "Data" << QStringList{"Data"} << QStringList{QString()};
    QTest::newRow("blanks belong to key and value")
        << " IP = 1 " << QStringList{" IP "} << QStringList{" 1 "};
    QTest::newRow("empty value") << "Key=" << QStringList{"Key"} << QStringList{QString()};
}

void TstScriptGrammar::lines()
{
    QFETCH(QString, script);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    // Comparing the keys and the values as two lists checks the count and order of the lines as
    // well as their text.
    const QList<ScriptLine> got = ScriptGrammar::lines(script);
    QStringList gotKeys, gotValues;
    for (const ScriptLine &line : got) {
        gotKeys << line.key;
        gotValues << line.value;
    }
    QCOMPARE(gotKeys, keys);
    QCOMPARE(gotValues, values);
}

void TstScriptGrammar::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("port");
    QTest::newRow("decimal") << "5000" << 5000 << 5000;
    // A leading zero does not make octal: "010" reads as 10, not 8.
    QTest::newRow("leading zero is decimal") << "010" << 10 << 10;
    QTest::newRow("hex text is no number") << "0x10" << 0 << 0;
    QTest::newRow("word") << "abc" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    // The port keeps the low 16 bits: 70000 - 65536 = 4464, and -1 wraps to 65535.
    QTest::newRow("port low 16 bits") << "70000" << 70000 << 4464;
    QTest::newRow("negative port") << "-1" << -1 << 65535;
    // Text beyond the int range gives 0, the same as text that is not a decimal number.
    QTest::newRow("beyond int") << "99999999999" << 0 << 0;
}

void TstScriptGrammar::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(int, port);
    QCOMPARE(ScriptGrammar::number(text), number);
    // The port is cast to int so it compares with the int column.
    QCOMPARE(int(ScriptGrammar::port(text)), port);
}

void TstScriptGrammar::payloadBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text as it stands") << "abc" << false << QByteArray("abc");
    // A character outside Latin-1 becomes a single '?', however many UTF-8 bytes it took in the
    // source text.
    QTest::newRow("outside Latin-1 is '?'")
        << QString::fromUtf8("a\xe4\xb8\xad") << false << QByteArray("a?");
    QTest::newRow("Latin-1 kept") << QString::fromUtf8("\xc3\xa9") << false << QByteArray("\xe9");
    QTest::newRow("hex pairs with blanks") << "81 01 06 01" << true << QByteArray("\x81\x01\x06\x01", 4);
    // With an odd count of digits the first digit stands alone: "abc" gives 0x0a then 0xbc.
    QTest::newRow("odd hex count") << "abc" << true << QByteArray("\x0a\xbc", 2);
}

void TstScriptGrammar::payloadBytes()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ScriptPayload::bytes(text, hex), bytes);
}

void TstScriptGrammar::payloadInSlices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    // Rows are sized in multiples of sliceChars so that slice boundaries fall inside the text.
    const int slice = PayloadBuild::sliceChars;
    // An odd count of digits with blanks spread over every slice boundary.
    QString digits;
    // Every seventh step appends " 0" instead of "a", so blanks land at places that do not line up
    // with the slice size; the loop stops once the text covers three slices.
    for (int i = 0; digits.size() < 3 * slice; ++i)
        digits += QLatin1String(i % 7 ? "a" : " 0");
    digits += QLatin1Char('F');
    QTest::newRow("hex, odd count, blanks") << digits << true;
    QTest::newRow("hex, even count") << digits.left(2 * slice + 11) << true;
    // 'z' is no hex digit; the row only asks that the sliced build give the same bytes as
    // ScriptPayload::bytes.
    QTest::newRow("hex, not digits") << QString(2 * slice + 1, QLatin1Char('z')) << true;
    // A character beyond the basic plane right at a slice's end is one "?".
    QString wide = QString(slice - 1, QLatin1Char('x')) + QString::fromUtf8("ðµ") +
                   QString::fromUtf8("Ã©") + QString(slice, QLatin1Char('y'));
    // The slice - 1 'x' characters put the next character's first code unit last in the first
    // slice.
    QTest::newRow("text, surrogate pair on the boundary") << wide << false;
    QTest::newRow("text, short") << QStringLiteral("abc") << false;
    // An empty text must still yield the same bytes as the whole-text function.
    QTest::newRow("empty, hex") << QString() << true;
}

void TstScriptGrammar::payloadInSlices()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    PayloadBuild build(text, hex);
    int rounds = 0;
    while (!build.done()) {
        // One advance may read one character past a slice; the round count stops a build that
        // never ends instead of hanging the test.
        QVERIFY(build.advance() <= PayloadBuild::sliceChars + 1);
        QVERIFY(++rounds < 100);
    }
    QCOMPARE(build.take(), ScriptPayload::bytes(text, hex));
}

void TstScriptGrammar::sliderText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("text");
    // Without hex the value is written with six significant digits in the shortest form: -100.0
    // gives "-100", 1e6 gives "1e+06".
    QTest::newRow("-12.5") << -12.5 << false << "-12.5";
    QTest::newRow("-100") << -100.0 << false << "-100";
    QTest::newRow("1e+06") << 1e6 << false << "1e+06";
    QTest::newRow("six digits") << 33.3333333 << false << "33.3333";
    // With hex the truncated value's low 16 bits are written low byte first: 300 is 0x012c, giving
    // "2c01".
    QTest::newRow("hex 100") << 100.0 << true << "6400";
    QTest::newRow("hex 300") << 300.0 << true << "2c01";
    QTest::newRow("hex 5") << 5.0 << true << "0500";
    // -10 is 0xfff6 in 16 bits, so the low byte f6 comes first.
    QTest::newRow("hex -10") << -10.0 << true << "f6ff";
    // 70000 is 0x11170; its low 16 bits 0x1170 give "7011".
    QTest::newRow("hex 70000") << 70000.0 << true << "7011";
    QTest::newRow("hex truncates toward zero") << -10.9 << true << "f6ff";
    // Beyond the int range the value is clamped before it is truncated.
    QTest::newRow("hex huge") << 1e12 << true << "ffff";
    QTest::newRow("hex huge negative") << -1e12 << true << "0000";
    QTest::newRow("hex NaN") << std::numeric_limits<double>::quiet_NaN() << true << "0000";
}

void TstScriptGrammar::sliderText()
{
    QFETCH(double, value);
    QFETCH(bool, hex);
    QFETCH(QString, text);
    QCOMPARE(ScriptPayload::sliderText(value, hex), text);
}

namespace
{
// The slices a build is cut into: every boundary the rows' texts have, and
// the real size.
const int testSlices[] = {1, 2, 3, 5, 7, PayloadBuild::sliceChars};

// Runs a build to its end; false when one advance read more than a slice
// (and the value or field text it put in) or it never ended.
bool runBuild(PayloadBuild &build, int slice, int extra, QByteArray &bytes)
{
    for (int rounds = 0; !build.done(); ++rounds) {
        // The allowance is four slices plus the caller's extra for text the build inserts; more
        // than ten million rounds counts as never ending.
        if (build.advance() > 4 * slice + extra || rounds > 10000000)
            return false;
    }
    // take() is called only once done() holds.
    bytes = build.take();
    return true;
}

// The text standing inside a longer script, as a Data line's value does.
QString inScript(const QString &text)
{
    // Lines before and after the text make the build start at an offset and stop at the given
    // length instead of reading to the script's end.
    return QStringLiteral("IP=10.0.0.1\r\nData=") + text + QStringLiteral("\r\nData=after");
}
} // namespace

void TstScriptGrammar::placeValue_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("payload");
    QTest::newRow("key replaced") << "{SetAoMixWeight;-1:$data}"
                                  << "$data"
                                  << "-12.5"
                                  << "{SetAoMixWeight;-1:-12.5}";
    // Only the first match is replaced; the second "$data" stays as text.
    QTest::newRow("first occurrence only") << "$data $data"
                                           << "$data"
                                           << "-12.5"
                                           << "-12.5 $data";
    QTest::newRow("hex key") << "AA XX BB"
                             << "XX"
                             << "6400"
                             << "AA 6400 BB";
    QTest::newRow("key absent") << "abc"
                                << "$v"
                                << "5"
                                << "abc";
    // The key match is case-sensitive.
    QTest::newRow("key case-sensitive") << "$DATA"
                                        << "$data"
                                        << "5"
                                        << "$DATA";
    // An empty key matches at position 0, so the value goes in front.
    QTest::newRow("empty key in front") << "abc"
                                        << ""
                                        << "5"
                                        << "5abc";
    QTest::newRow("empty data, empty key") << ""
                                           << ""
                                           << "5"
                                           << "5";
    QTest::newRow("key longer than the data") << "ab"
                                              << "abc"
                                              << "5"
                                              << "ab";
    QTest::newRow("key at the end") << "0102XX"
                                    << "XX"
                                    << "6400"
                                    << "01026400";
    QTest::newRow("key is the data") << "XX"
                                     << "XX"
                                     << "6400"
                                     << "6400";
    // The partial matches "$dat" and "$da" must not hide the full key that starts right after
    // them; only the first full "$data", at index 7, is replaced.
    QTest::newRow("near misses first") << "$dat$da$data$data"
                                       << "$data"
                                       << "7"
                                       << "$dat$da7$data";
    const QString longKey = QString(300, QLatin1Char('k'));
    // 299 'k' characters and a 'b' make a near miss one character short of the key, 1000
    // characters in; the full key follows it.
    const QString before = QString(1000, QLatin1Char('a')) + longKey.left(299) + QLatin1Char('b');
    QTest::newRow("long key far in, after a near miss")
        << before + longKey + QLatin1Char('c') << longKey << "5" << before + QStringLiteral("5c");
}

void TstScriptGrammar::placeValue()
{
    QFETCH(QString, data);
    QFETCH(QString, key);
    QFETCH(QString, valueText);
    QFETCH(QString, payload);
    // The whole-text result is checked first; the sliced builds below are compared with it.
    QCOMPARE(ScriptPayload::placeValue(data, key, valueText), payload);
    // Built in slices of any size from where the line stands in its script,
    // the bytes are those of the whole text made at once.
    const QString script = inScript(data);
    for (bool hex : {false, true}) {
        for (int slice : testSlices) {
            // The data starts 5 characters after the first "Data=", which is the one inScript put
            // the text on.
            PayloadBuild build = PayloadBuild::placed(script, script.indexOf(QLatin1String("Data=")) + 5,
                                                      data.size(), key, valueText, hex, slice);
            QByteArray bytes;
            // The extra allowance covers the inserted value and two keys' worth of characters.
            QVERIFY2(runBuild(build, slice, valueText.size() + 2 * key.size(), bytes),
                     qPrintable(QString::number(slice)));
            // Both text and hex builds must match bytes() of the expected payload, whatever bytes
            // that gives.
            QCOMPARE(bytes, ScriptPayload::bytes(payload, hex));
        }
    }
}

void TstScriptGrammar::matrixVars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("result");
    // Fields are split at ';': field 0 is $X_IP, field 1 the name, and fields 2 to 5 are $X_CD1 to
    // $X_CD4, so x gives "101" for CD1 and "1" for CD4.
    const QString x = QStringLiteral("192.168.1.77;Output 1;101;0,0,1920,1080;;1");
    const QString y = QStringLiteral("192.168.1.12-0;Box;udp://224.168.1.12:30000:30000;;;1");
    QTest::newRow("CD4 both") << "$X_CD4V$Y_CD4" << x << y << "1V1";
    QTest::newRow("audio example") << "{SetAudios;$X_CD1;0|$Y_CD1}" << x << y
                                   << "{SetAudios;101;0|udp://224.168.1.12:30000:30000}";
    QTest::newRow("every occurrence") << "$X_IP/$X_IP" << x << y << "192.168.1.77/192.168.1.77";
    // $X_CD3 and $Y_CD2 are empty fields, so they are replaced with nothing.
    QTest::newRow("addresses and empty fields") << "$Y_IP|$X_CD3|$Y_CD2" << x << y << "192.168.1.12-0||";
    // Fields that are missing past the end of a short or empty list are replaced with empty text.
    QTest::newRow("fewer than six fields") << "[$X_IP][$X_CD1][$X_CD4][$Y_CD1]"
                                           << "10.0.0.1;A"
                                           << ""
                                           << "[10.0.0.1][][][]";
    QTest::newRow("name has no variable") << "$X_NAME" << x << y << "$X_NAME";
    QTest::newRow("case-sensitive") << "$x_ip" << x << y << "$x_ip";
    // A field that holds a later variable's name: the later pass replaces
    // it, as each pass works on the result of the one before.
    QTest::newRow("field names a later variable") << "$X_IP|$X_CD4"
                                                  << "$Y_CD1;n;;;;$Y_IP"
                                                  << "1.2.3.4;m;cd1"
                                                  << "cd1|1.2.3.4";
    // A replacement that makes a later variable out of the text around it.
    QTest::newRow("replacement completes a later variable") << "$X_IPD1"
                                                            << "$X_C;n;101"
                                                            << ""
                                                            << "101";
    // The CD1 pass makes "$X_IP" after the IP pass has already run, so it stays as text.
    QTest::newRow("no earlier variable made") << "$X_CD1P"
                                              << "1;n;$X_I"
                                              << ""
                                              << "$X_IP";
    // The partial "$X_" before the full variable is left alone, and only the trailing $X_CD1
    // becomes "A".
    QTest::newRow("variable at the end, partial at the start") << "_CD1$X_$X_CD1"
                                                               << "1;n;A"
                                                               << ""
                                                               << "_CD1$X_A";
    QString many;
    QString manyResult;
    for (int i = 0; i < 500; ++i) {
        many += QStringLiteral("$X_CD1 $Y_CD2;");
        manyResult += QStringLiteral("101 ;");
    }
    // 500 pairs of variables; $Y_CD2 is empty, so each pair gives "101 ;".
    QTest::newRow("many") << many << x << y << manyResult;
    // A character beyond the basic plane right after a variable must survive the replacement
    // whole.
    QTest::newRow("surrogate pair after a variable")
        << QString::fromUtf8("$X_CD1\xf0\x9f\x98\x80$X_CD1") << x << y
        << QString::fromUtf8("101\xf0\x9f\x98\x80"
                             "101");
}

void TstScriptGrammar::matrixVars()
{
    QFETCH(QString, text);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, result);
    const QStringList xFields = ScriptPayload::matrixFields(x);
    const QStringList yFields = ScriptPayload::matrixFields(y);
    QCOMPARE(ScriptPayload::replaceMatrixVars(text, xFields, yFields), result);
    // Built in slices of any size from where the line stands in its script,
    // the bytes are those of the whole text made at once.
    const QString script = inScript(text);
    // The longest field sets how much text one replacement can add, and so feeds the allowance
    // given to runBuild.
    int longest = 0;
    for (const QString &field : xFields + yFields)
        longest = qMax(longest, field.size());
    for (bool hex : {false, true}) {
        for (int slice : testSlices) {
            // The matrix build gets the same offset and length as the placed build, plus the
            // already split field lists.
            PayloadBuild build = PayloadBuild::matrix(script, script.indexOf(QLatin1String("Data=")) + 5,
                                                      text.size(), xFields, yFields, hex, slice);
            QByteArray bytes;
            QVERIFY2(runBuild(build, slice, 10 * (longest + 6) * (slice + 6), bytes),
                     qPrintable(QString::number(slice)));
            QCOMPARE(bytes, ScriptPayload::bytes(result, hex));
        }
    }
}

QTEST_GUILESS_MAIN(TstScriptGrammar)
#include "tst_scriptgrammar.moc"
