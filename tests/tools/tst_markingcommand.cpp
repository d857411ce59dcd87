/*
 * Checks the MarkingCommand builders against exact command texts, and checks colourNumber's
 * conversion of a colour string to an int. Each *_data function fills rows, and the slot of the
 * same name fetches each row and compares it.
 */
#include "MarkingCommand.h"

#include <QtTest>

// The marking command texts, with negative sizes and the colour number.
class TstMarkingCommand : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void colourNumber_data();
    void colourNumber();
};

// Each row pairs a text built by MarkingCommand with the literal it must equal. Negative
// coordinates, and a frame's negative width and height, pass through unchanged.
void TstMarkingCommand::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("start") << MarkingCommand::start() << QStringLiteral("{StartMark;0,0}");
    QTest::newRow("end") << MarkingCommand::end() << QStringLiteral("{EndMark;0}");
    QTest::newRow("clear") << MarkingCommand::clear() << QStringLiteral("{ClearMark;0}");
    QTest::newRow("point") << MarkingCommand::toPoint(12, 0) << QStringLiteral("{ToPt;1;12,0}");
    QTest::newRow("point left of the picture")
        << MarkingCommand::toPoint(-3, 7) << QStringLiteral("{ToPt;1;-3,7}");
    QTest::newRow("frame") << MarkingCommand::frame(10, 20, 30, 40)
                           << QStringLiteral("{ToFrame;1;10,20,30,40}");
    QTest::newRow("frame dragged up and left")
        << MarkingCommand::frame(300, 200, -200, -50) << QStringLiteral("{ToFrame;1;300,200,-200,-50}");
    // The colour appears in the text as its colourNumber value: "#ff0000" becomes 0xff0000, which
    // is 16711680.
    QTest::newRow("start point red") << MarkingCommand::startPoint(100, 50, 4, QStringLiteral("#ff0000"))
                                     << QStringLiteral("{StartPt;1;100,50,4,16711680}");
    // "white" loses its first character and "hite" is not hexadecimal, so the colour is written as
    // 0.
    QTest::newRow("start point invalid colour")
        << MarkingCommand::startPoint(0, 0, 14, QStringLiteral("white"))
        << QStringLiteral("{StartPt;1;0,0,14,0}");
}

void TstMarkingCommand::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Each expected number is the hexadecimal value of the text after its first character. For
// example, "#fff" gives 0xfff, which is 4095, and "#7fffffff" gives 2147483647, the largest int.
// "#80ff0000" is one past that range, so it gives 0, as do a sign, a blank or a non-hex digit.
void TstMarkingCommand::colourNumber_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("number");

    QTest::newRow("red") << QStringLiteral("#ff0000") << 16711680;
    QTest::newRow("blue") << QStringLiteral("#0000ff") << 255;
    QTest::newRow("white upper case") << QStringLiteral("#FFFFFF") << 16777215;
    QTest::newRow("black") << QStringLiteral("#000000") << 0;
    QTest::newRow("short form read as a number") << QStringLiteral("#fff") << 4095;
    QTest::newRow("with alpha, fits") << QStringLiteral("#7fffffff") << 2147483647;
    QTest::newRow("with alpha, too large") << QStringLiteral("#80ff0000") << 0;
    QTest::newRow("not hexadecimal") << QStringLiteral("#gg0000") << 0;
    // The first character is dropped whatever it is.
    QTest::newRow("a name") << QStringLiteral("blue") << 0;
    // "red" loses the 'r', and "ed" reads as 0xed, which is 237.
    QTest::newRow("a name that reads as hex") << QStringLiteral("red") << 0xed;
    QTest::newRow("sign") << QStringLiteral("#-1") << 0;
    QTest::newRow("blank inside") << QStringLiteral("# ff") << 0;
    QTest::newRow("hash only") << QStringLiteral("#") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TstMarkingCommand::colourNumber()
{
    QFETCH(QString, colour);
    QFETCH(int, number);
    QCOMPARE(MarkingCommand::colourNumber(colour), number);
}

// No application object is created, because only strings and numbers are built.
QTEST_APPLESS_MAIN(TstMarkingCommand)
#include "tst_markingcommand.moc"
