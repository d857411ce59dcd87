/*
 * Checks the byte texts EncoderCommand builds for the crop, system-message, caption and snapshot
 * commands, and which size keys EncoderSettings::checked keeps in a settings answer. The caption
 * and snapshot tests are data-driven: each row gives only the expected Value object, and the slot
 * adds the fixed Function and Type envelope around it before comparing whole texts.
 */
#include "EncoderCommand.h"
#include "EncoderSettings.h"

#include <QColor>
#include <QtTest>

// The encoder JSON commands as the exact texts that travel: compact, keys
// sorted, whole numbers without a fraction.
class TstEncoderCommand : public QObject
{
    Q_OBJECT
private slots:
    void crop();
    void getSystemMsg();
    void osd_data();
    void osd();
    void snap_data();
    void snap();
    void settingsSizes_data();
    void settingsSizes();
};

void TstEncoderCommand::crop()
{
    const QByteArray whole = EncoderCommand::crop(0, 0, 1920, 1080);
    QCOMPARE(whole, QByteArrayLiteral(
                        "{\"Function\":\"setViCrop\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\","
                        "\"crop_h\":1080,\"crop_w\":1920,\"crop_x\":0,\"crop_y\":0,\"vi_crop_enable\":1}}"));
    // The byte count is checked as well, so an extra or a missing character shows as a size
    // mismatch.
    QCOMPARE(whole.size(), 136);
    // Arguments 100, 50, 640, 360 land as crop_x, crop_y, crop_w and crop_h. Because the keys are
    // sorted, crop_h still comes first in the text.
    QCOMPARE(EncoderCommand::crop(100, 50, 640, 360),
             QByteArrayLiteral(
                 "{\"Function\":\"setViCrop\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\","
                 "\"crop_h\":360,\"crop_w\":640,\"crop_x\":100,\"crop_y\":50,\"vi_crop_enable\":1}}"));
}

void TstEncoderCommand::getSystemMsg()
{
    // Takes no arguments, so the whole command is one fixed text.
    QCOMPARE(
        EncoderCommand::getSystemMsg(),
        QByteArrayLiteral(
            "{\"Function\":\"getSystemMsg\",\"Type\":\"System\",\"Value\":{\"get_venc_config\":\"echo\"}}"));
}

void TstEncoderCommand::osd_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QByteArray>("value"); // the "Value" object

    // As the caption dialog hands it over: texts from its fields, a colour,
    // a check box state.
    QVariantMap dialog{{QStringLiteral("ip"), QStringLiteral("192.0.2.20-1")},
                       {QStringLiteral("enable"), true},
                       {QStringLiteral("str"), QStringLiteral("测试")},
                       {QStringLiteral("font_col"), QColor(QStringLiteral("#FF0000"))},
                       {QStringLiteral("x"), QStringLiteral("100")},
                       {QStringLiteral("y"), QStringLiteral("0")},
                       {QStringLiteral("font_size"), QStringLiteral("60")}};
    // The dialog hands over texts: "100" and "60" go out as the numbers 100 and 60, and the colour
    // goes out as lower-case "#ff0000". true becomes 1, the "ip" key does not reach Value, and the
    // caption's UTF-8 bytes stand unescaped.
    QTest::newRow("from the dialog")
        << dialog
        << QByteArray("{\"channel\":\"chn0\",\"osd_color\":\"#ff0000\",\"osd_enable\":1,\"osd_mode\":0,"
                      "\"osd_name\":\"\xe6\xb5\x8b\xe8\xaf\x95\",\"osd_size\":60,\"osd_x\":100,\"osd_y\":0}");

    QVariantMap numbers{{QStringLiteral("enable"), 0},
                        {QStringLiteral("str"), QStringLiteral("Cam")},
                        {QStringLiteral("font_col"), QStringLiteral("#00AA11")},
                        {QStringLiteral("x"), 1080.0},
                        {QStringLiteral("y"), 20.7},
                        {QStringLiteral("font_size"), 32}};
    // Numbers are taken as given but lose any fraction: 1080.0 becomes 1080 and 20.7 becomes 20,
    // cut and not rounded. A colour text is lower-cased.
    QTest::newRow("numbers, disabled")
        << numbers
        << QByteArray("{\"channel\":\"chn0\",\"osd_color\":\"#00aa11\",\"osd_enable\":0,\"osd_mode\":0,"
                      "\"osd_name\":\"Cam\",\"osd_size\":32,\"osd_x\":1080,\"osd_y\":20}");

    QVariantMap odd{{QStringLiteral("enable"), 1},
                    {QStringLiteral("font_col"), QStringLiteral("not a colour")},
                    {QStringLiteral("x"), QStringLiteral("abc")}};
    // An unparsable colour gives an empty text and "abc" gives 0. A missing caption is empty, and
    // every missing number is 0.
    QTest::newRow("missing and unusable values")
        << odd
        << QByteArray("{\"channel\":\"chn0\",\"osd_color\":\"\",\"osd_enable\":1,\"osd_mode\":0,"
                      "\"osd_name\":\"\",\"osd_size\":0,\"osd_x\":0,\"osd_y\":0}");
    // With nothing given, osd_enable is also 0. osd_mode is 0 in every row.
    QTest::newRow("empty map")
        << QVariantMap()
        << QByteArray("{\"channel\":\"chn0\",\"osd_color\":\"\",\"osd_enable\":0,\"osd_mode\":0,"
                      "\"osd_name\":\"\",\"osd_size\":0,\"osd_x\":0,\"osd_y\":0}");
}

void TstEncoderCommand::osd()
{
    QFETCH(QVariantMap, map);
    QFETCH(QByteArray, value);
    // Compared as QString so that a failing row prints readable text, the non-ASCII caption
    // included.
    QCOMPARE(QString::fromUtf8(EncoderCommand::osd(map)),
             QString::fromUtf8("{\"Function\":\"setOsd\",\"Type\":\"System\",\"Value\":" + value + "}"));
}

void TstEncoderCommand::snap_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("minSnap");
    QTest::addColumn<QSize>("maxSnap");
    QTest::addColumn<QByteArray>("value");

    const QSize small(256, 144);
    const QSize large(640, 360);
    // Type 0 takes the small size and type 1 the large one. snap_h precedes snap_w because the
    // keys are sorted.
    QTest::newRow("0 small") << 0 << small << large
                             << QByteArray("{\"channel\":\"chn0\",\"snap_h\":144,\"snap_w\":256}");
    QTest::newRow("1 large") << 1 << small << large
                             << QByteArray("{\"channel\":\"chn0\",\"snap_h\":360,\"snap_w\":640}");
    QTest::newRow("1 from other settings")
        << 1 << small << QSize(800, 450)
        << QByteArray("{\"channel\":\"chn0\",\"snap_h\":450,\"snap_w\":800}");
    // Type 2 always sends 1280 x 720, whatever the two settings hold.
    QTest::newRow("2 fixed") << 2 << small << large
                             << QByteArray("{\"channel\":\"chn0\",\"snap_h\":720,\"snap_w\":1280}");
    // Any other type, negative ones too, sends the channel without a size.
    QTest::newRow("3 channel alone") << 3 << small << large << QByteArray("{\"channel\":\"chn0\"}");
    QTest::newRow("-1 channel alone") << -1 << small << large << QByteArray("{\"channel\":\"chn0\"}");
    // A size missing from an existing settings file reads as -1 x -1: the
    // defaults go out instead.
    QTest::newRow("0 size missing") << 0 << QSize(-1, -1) << large
                                    << QByteArray("{\"channel\":\"chn0\",\"snap_h\":144,\"snap_w\":256}");
    QTest::newRow("1 size missing") << 1 << small << QSize(-1, -1)
                                    << QByteArray("{\"channel\":\"chn0\",\"snap_h\":360,\"snap_w\":640}");
    QTest::newRow("2 ignores the settings")
        << 2 << QSize(-1, -1) << QSize(-1, -1)
        << QByteArray("{\"channel\":\"chn0\",\"snap_h\":720,\"snap_w\":1280}");
}

void TstEncoderCommand::snap()
{
    QFETCH(int, type);
    QFETCH(QSize, minSnap);
    QFETCH(QSize, maxSnap);
    QFETCH(QByteArray, value);
    QCOMPARE(EncoderCommand::snap(type, minSnap, maxSnap),
             "{\"Function\":\"setSnap\",\"Type\":\"System\",\"Value\":" + value + "}");
}

void TstEncoderCommand::settingsSizes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("kept");

    // The kept range is 1 to 16384 inclusive.
    QTest::newRow("1920") << "1920" << true;
    QTest::newRow("smallest") << "1" << true;
    QTest::newRow("largest") << "16384" << true;
    // Kept means the value passes unchanged: the blanks stay in the map, since expected is the
    // answer as given.
    QTest::newRow("blanks around") << " 720 " << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-1080" << false;
    QTest::newRow("one too many") << "16385" << false;
    // Values beyond 32 and 64 bits must be refused, not wrapped into the range.
    QTest::newRow("beyond 32 bits") << "3000000000" << false;
    QTest::newRow("far beyond 64 bits") << "99999999999999999999999" << false;
    QTest::newRow("fraction") << "12.5" << false;
    QTest::newRow("not a number") << "wide" << false;
    QTest::newRow("empty") << "" << false;
}

// The four picture and crop sizes of the encoder's settings answer: a size
// out of range leaves the map, so the dialog keeps the last good one; the
// other keys pass unchanged.
void TstEncoderCommand::settingsSizes()
{
    QFETCH(QString, value);
    QFETCH(bool, kept);
    // Each of the four size keys is tried alone with the row's value. kChn0_VI_X holds "0" and
    // kChn0_Osd_Name holds the same value as the size key, and both must survive, which shows that
    // only the four size keys are checked.
    for (const char *key : {"kChn0_VI_W", "kChn0_VI_H", "kChn0_VI_Width", "kChn0_VI_Height"}) {
        const QString name = QString::fromLatin1(key);
        const QVariantMap answer{{QStringLiteral("[venc]"), QString()},
                                 {name, value},
                                 {QStringLiteral("kChn0_VI_X"), QStringLiteral("0")},
                                 {QStringLiteral("kChn0_Osd_Name"), value}};
        QVariantMap expected = answer;
        // Only the size key under test leaves the map; the other three keys stay.
        if (!kept)
            expected.remove(name);
        QCOMPARE(EncoderSettings::checked(answer), expected);
    }
}

// No application object is made: the slots need no event loop.
QTEST_APPLESS_MAIN(TstEncoderCommand)
#include "tst_encodercommand.moc"
