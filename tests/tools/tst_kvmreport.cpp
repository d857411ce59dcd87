/*
 * Checks the datagrams KvmReport builds against exact bytes, using Qt Test's data-driven form:
 * each _data slot fills a table of rows, and the matching slot runs once per row, reading the
 * columns with QFETCH. Every datagram is expected to begin with the same 12-byte header from
 * prefix. Its last byte is 0x01 for keyboard and release reports and 0x04 for mouse reports, and
 * the tests then compare the remaining bytes as hex. keyUsage is checked on its own, as the
 * mapping from Qt key codes to the usage byte that the keyboard report carries.
 */
#include "KvmReport.h"

#include <QtTest>

// The KVM datagrams byte for byte: the keyboard report's modifier byte and
// key usage, the release, and the mouse report with its coordinates.
class TstKvmReport : public QObject
{
    Q_OBJECT
private slots:
    void keyboardReport_data();
    void keyboardReport();
    void keyUsage_data();
    void keyUsage();
    void release();
    void mouseReport_data();
    void mouseReport();
};

namespace
{
// Builds the expected 12-byte header: the 9 characters of "software=", two fixed bytes, then the
// report type byte, so bytes.left(12) can be compared with it directly.
QByteArray prefix(char type)
{
    return QByteArrayLiteral("software=\x57\xAB") + QByteArray(1, type);
}

// The modifier flags as plain ints, so rows can OR them together and pass them through an int
// column without QFlags casts.
constexpr int Shift = Qt::ShiftModifier;
constexpr int Ctrl = Qt::ControlModifier;
constexpr int Alt = Qt::AltModifier;
constexpr int Meta = Qt::MetaModifier;
constexpr int Keypad = Qt::KeypadModifier;
} // namespace

void TstKvmReport::keyboardReport_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("report"); // bytes 12 to 19

    // Each expected tail is the modifier byte, a zero byte, the key usage, then five zero bytes.
    // Shift sets 0x02, Ctrl 0x01 and Alt 0x04, so Ctrl|Alt gives 05 and all three give 07. Key_A
    // maps to usage 0x04.
    QTest::newRow("shift+A") << int(Qt::Key_A) << Shift << QByteArray::fromHex("0200040000000000");
    QTest::newRow("ctrl+alt+delete") << int(Qt::Key_Delete) << (Ctrl | Alt)
                                     << QByteArray::fromHex("05004c0000000000");
    // A modifier key pressed alone still sets its modifier bit, but Key_Shift has no usage, so the
    // key slot stays 00.
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << Shift << QByteArray::fromHex("0200000000000000");
    QTest::newRow("a, no modifier") << int(Qt::Key_A) << 0 << QByteArray::fromHex("0000040000000000");
    QTest::newRow("ctrl+c") << int(Qt::Key_C) << Ctrl << QByteArray::fromHex("0100060000000000");
    QTest::newRow("ctrl+shift") << int(Qt::Key_Escape) << (Ctrl | Shift)
                                << QByteArray::fromHex("0300290000000000");
    QTest::newRow("alt+tab") << int(Qt::Key_Tab) << Alt << QByteArray::fromHex("04002b0000000000");
    QTest::newRow("alt+shift") << int(Qt::Key_F4) << (Alt | Shift) << QByteArray::fromHex("06003d0000000000");
    QTest::newRow("alt+ctrl+shift") << int(Qt::Key_Z) << (Alt | Ctrl | Shift)
                                    << QByteArray::fromHex("07001d0000000000");
    // Only the exact combinations count: Meta or Keypad among them gives 0.
    QTest::newRow("ctrl+meta") << int(Qt::Key_A) << (Ctrl | Meta) << QByteArray::fromHex("0000040000000000");
    // Keypad drops the Shift bit here, yet Key_5 keeps usage 0x22, the 34 of the main-row digit.
    QTest::newRow("shift+keypad 5") << int(Qt::Key_5) << (Shift | Keypad)
                                    << QByteArray::fromHex("0000220000000000");
    // Key_Enter gives 0x28, the same usage Key_Return has in keyUsage_data.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Keypad << QByteArray::fromHex("0000280000000000");
    QTest::newRow("group switch flag") << int(Qt::Key_A) << (Shift | int(Qt::GroupSwitchModifier))
                                       << QByteArray::fromHex("0000040000000000");
    // The Windows key: Meta, and X11's Super keys as the left and right GUI.
    QTest::newRow("meta key") << int(Qt::Key_Meta) << Meta << QByteArray::fromHex("0000e30000000000");
    QTest::newRow("super left") << int(Qt::Key_Super_L) << Meta << QByteArray::fromHex("0000e30000000000");
    // Right Super gives e7, while Meta and left Super share e3.
    QTest::newRow("super right") << int(Qt::Key_Super_R) << Meta << QByteArray::fromHex("0000e70000000000");
}

// Reads the current row, then checks the length (12 header bytes plus 8 report bytes = 20), the
// header with keyboard type 0x01, and the tail. Comparing hex strings makes a failing row print
// readable bytes.
void TstKvmReport::keyboardReport()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, report);
    const QByteArray bytes = KvmReport::keyboard(key, modifiers);
    QCOMPARE(bytes.size(), 20);
    QCOMPARE(bytes.left(12), prefix(0x01));
    QCOMPARE(bytes.mid(12).toHex(), report.toHex());
}

void TstKvmReport::keyUsage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("usage");

    // Letters count up from 4 in alphabet order, so Z is 29. Digits 1 to 9 run from 30 to 38, and
    // 0 comes last at 39.
    QTest::newRow("A") << int(Qt::Key_A) << 4;
    QTest::newRow("Z") << int(Qt::Key_Z) << 29;
    QTest::newRow("1") << int(Qt::Key_1) << 30;
    QTest::newRow("9") << int(Qt::Key_9) << 38;
    QTest::newRow("0") << int(Qt::Key_0) << 39;
    // Qt key codes for printable keys equal their ASCII values, so characters can stand in for
    // Key_ constants; '!' gets 30, like Key_1.
    QTest::newRow("!") << int('!') << 30;
    QTest::newRow("@") << int('@') << 31;
    QTest::newRow("^") << int('^') << 35;
    QTest::newRow(")") << int(')') << 39;
    QTest::newRow("space") << int(' ') << 44;
    QTest::newRow("_") << int('_') << 45;
    QTest::newRow("+") << int('+') << 46;
    QTest::newRow("{") << int('{') << 47;
    QTest::newRow("]") << int(']') << 48;
    QTest::newRow("|") << int('|') << 49;
    QTest::newRow("backslash") << int('\\') << 49;
    QTest::newRow(":") << int(':') << 51;
    QTest::newRow("double quote") << int('"') << 52;
    QTest::newRow("~") << int('~') << 53;
    QTest::newRow("<") << int('<') << 54;
    QTest::newRow(".") << int('.') << 55;
    QTest::newRow("?") << int('?') << 56;
    // The rest of the shifted digits and of the symbol keys, each with the
    // usage of the key that carries it.
    QTest::newRow("#") << int('#') << 32;
    QTest::newRow("$") << int('$') << 33;
    QTest::newRow("%") << int('%') << 34;
    QTest::newRow("&") << int('&') << 36;
    QTest::newRow("*") << int('*') << 37;
    QTest::newRow("(") << int('(') << 38;
    QTest::newRow("-") << int('-') << 45;
    QTest::newRow("=") << int('=') << 46;
    QTest::newRow("[") << int('[') << 47;
    QTest::newRow("}") << int('}') << 48;
    QTest::newRow(";") << int(';') << 51;
    QTest::newRow("'") << int('\'') << 52;
    QTest::newRow("`") << int('`') << 53;
    QTest::newRow(",") << int(',') << 54;
    QTest::newRow(">") << int('>') << 55;
    QTest::newRow("/") << int('/') << 56;
    QTest::newRow("return") << int(Qt::Key_Return) << 40;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 42;
    QTest::newRow("insert") << int(Qt::Key_Insert) << 73;
    QTest::newRow("pause") << int(Qt::Key_Pause) << 72;
    QTest::newRow("print") << int(Qt::Key_Print) << 70;
    // Clear and NumLock both expect 83.
    QTest::newRow("clear") << int(Qt::Key_Clear) << 83;
    QTest::newRow("home") << int(Qt::Key_Home) << 74;
    QTest::newRow("end") << int(Qt::Key_End) << 77;
    QTest::newRow("left") << int(Qt::Key_Left) << 80;
    QTest::newRow("up") << int(Qt::Key_Up) << 82;
    QTest::newRow("right") << int(Qt::Key_Right) << 79;
    QTest::newRow("down") << int(Qt::Key_Down) << 81;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 75;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 78;
    QTest::newRow("caps lock") << int(Qt::Key_CapsLock) << 57;
    QTest::newRow("num lock") << int(Qt::Key_NumLock) << 83;
    QTest::newRow("scroll lock") << int(Qt::Key_ScrollLock) << 71;
    QTest::newRow("F1") << int(Qt::Key_F1) << 58;
    QTest::newRow("F2") << int(Qt::Key_F2) << 59;
    QTest::newRow("F3") << int(Qt::Key_F3) << 60;
    QTest::newRow("F4") << int(Qt::Key_F4) << 61;
    QTest::newRow("F5") << int(Qt::Key_F5) << 62;
    QTest::newRow("F6") << int(Qt::Key_F6) << 63;
    QTest::newRow("F7") << int(Qt::Key_F7) << 64;
    QTest::newRow("F8") << int(Qt::Key_F8) << 65;
    QTest::newRow("F9") << int(Qt::Key_F9) << 66;
    QTest::newRow("F10") << int(Qt::Key_F10) << 67;
    QTest::newRow("F11") << int(Qt::Key_F11) << 68;
    QTest::newRow("F12") << int(Qt::Key_F12) << 69;
    // Unmapped: an empty key slot.
    QTest::newRow("F13") << int(Qt::Key_F13) << 0;
    QTest::newRow("control") << int(Qt::Key_Control) << 0;
    QTest::newRow("alt") << int(Qt::Key_Alt) << 0;
    QTest::newRow("backtab") << int(Qt::Key_Backtab) << 0;
    QTest::newRow("sysreq") << int(Qt::Key_SysReq) << 0;
    // Qt letter key codes are upper-case ASCII, so the lower-case 'a' code (0x61) has no usage;
    // 0xC9 also gives 0.
    QTest::newRow("lower-case a code") << int('a') << 0;
    QTest::newRow("e acute") << 0xC9 << 0;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << 0;
}

void TstKvmReport::keyUsage()
{
    QFETCH(int, key);
    QFETCH(int, usage);
    // The result is cast to int so that QCOMPARE compares two values of the same type as the int
    // column.
    QCOMPARE(int(KvmReport::keyUsage(key)), usage);
}

void TstKvmReport::release()
{
    // A release is the keyboard header followed by eight zero bytes: no modifier and an empty key
    // slot, 20 bytes in all.
    const QByteArray bytes = KvmReport::release();
    QCOMPARE(bytes.toHex(), (prefix(0x01) + QByteArray(8, '\0')).toHex());
}

void TstKvmReport::mouseReport_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QByteArray>("report"); // bytes 12 to 18

    // Each tail is 0x01, the button byte, x and y as 16-bit little-endian values, then a zero. For
    // example, 300 is 0x012C, written 2c 01, and 200 is 0x00C8, written c8 00.
    QTest::newRow("left press at 300,200") << 1 << 300 << 200 << QByteArray::fromHex("01012c01c80000");
    QTest::newRow("release at origin") << 0 << 0 << 0 << QByteArray::fromHex("01000000000000");
    // 1919 = 0x077F and 1079 = 0x0437. Buttons 2 and 4 go straight into the button byte.
    QTest::newRow("right at 1919,1079") << 2 << 1919 << 1079 << QByteArray::fromHex("01027f07370400");
    QTest::newRow("middle") << 4 << 1 << 2 << QByteArray::fromHex("01040100020000");
    // A negative coordinate is expected as ffff rather than its 16-bit two's complement fb ff, the
    // same bytes that 70000 gives once it is held at 65535.
    QTest::newRow("x = -5") << 1 << -5 << 200 << QByteArray::fromHex("0101ffffc80000");
    QTest::newRow("y = -1") << 1 << 10 << -1 << QByteArray::fromHex("01010a00ffff00");
    QTest::newRow("65535") << 1 << 65535 << 0 << QByteArray::fromHex("0101ffff000000");
    QTest::newRow("beyond 65535 stays at the edge")
        << 1 << 70000 << 0 << QByteArray::fromHex("0101ffff000000");
    // 0x101 keeps only its low byte, 0x01.
    QTest::newRow("button keeps its low 8 bits") << 0x101 << 0 << 0 << QByteArray::fromHex("01010000000000");
}

void TstKvmReport::mouseReport()
{
    QFETCH(int, button);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QByteArray, report);
    const QByteArray bytes = KvmReport::mouse(button, x, y);
    // 19 bytes: the 12-byte header with mouse type 0x04 plus the 7-byte tail.
    QCOMPARE(bytes.size(), 19);
    QCOMPARE(bytes.left(12), prefix(0x04));
    QCOMPARE(bytes.mid(12).toHex(), report.toHex());
}

// Runs the slots without creating a QApplication, since the tests only build and compare byte
// arrays.
QTEST_APPLESS_MAIN(TstKvmReport)
#include "tst_kvmreport.moc"
