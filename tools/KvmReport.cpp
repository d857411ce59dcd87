/*
 * Builds the datagrams that carry keyboard and mouse input to an encoder. Each one starts with
 * prefix(): the text "software=", two fixed bytes and a type byte, 12 bytes in all. keyboard()
 * adds modifierByte and keyUsage, release() sends the same report with every byte zero, and
 * mouse() sends the button and both coordinates passed through coordinate(). The functions are
 * static and keep no state.
 */
#include "KvmReport.h"

#include <Qt>

namespace
{
QByteArray prefix(char type)
{
    QByteArray bytes = QByteArrayLiteral("software=");
    bytes.append(char(0x57));
    bytes.append(char(0xAB));
    bytes.append(type);
    return bytes;
}

// Shifted symbols and their unshifted partners on a US keyboard.
struct SymbolUsage {
    char symbol;
    quint8 usage;
};

// Each shifted symbol shares its partner's usage ('_' and '-' both give 45), so which of the two
// is meant travels only in the modifier byte.
constexpr SymbolUsage symbolUsages[] = {
    {'!', 30}, {'@', 31},  {'#', 32}, {'$', 33}, {'%', 34}, {'^', 35},  {'&', 36}, {'*', 37}, {'(', 38},
    {')', 39}, {' ', 44},  {'-', 45}, {'_', 45}, {'=', 46}, {'+', 46},  {'[', 47}, {'{', 47}, {']', 48},
    {'}', 48}, {'\\', 49}, {'|', 49}, {';', 51}, {':', 51}, {'\'', 52}, {'"', 52}, {'`', 53}, {'~', 53},
    {',', 54}, {'<', 54},  {'.', 55}, {'>', 55}, {'/', 56}, {'?', 56},
};

struct FunctionUsage {
    int key;
    quint8 usage;
};

constexpr FunctionUsage functionUsages[] = {
    {Qt::Key_Escape, 41},
    {Qt::Key_Tab, 43},
    {Qt::Key_Backspace, 42},
    {Qt::Key_Return, 40},
    {Qt::Key_Enter, 40},
    {Qt::Key_Insert, 73},
    {Qt::Key_Delete, 76},
    {Qt::Key_Pause, 72},
    {Qt::Key_Print, 70},
    {Qt::Key_Clear, 83},
    {Qt::Key_Home, 74},
    {Qt::Key_End, 77},
    {Qt::Key_Left, 80},
    {Qt::Key_Up, 82},
    {Qt::Key_Right, 79},
    {Qt::Key_Down, 81},
    {Qt::Key_PageUp, 75},
    {Qt::Key_PageDown, 78},
    {Qt::Key_Meta, 227},
    {Qt::Key_CapsLock, 57},
    {Qt::Key_NumLock, 83},
    {Qt::Key_ScrollLock, 71},
    // X11 reports the Windows keys as Super: the left and right GUI usages.
    {Qt::Key_Super_L, 227},
    {Qt::Key_Super_R, 231},
};
} // namespace

quint8 KvmReport::modifierByte(int modifiers)
{
    constexpr int shift = Qt::ShiftModifier;
    constexpr int control = Qt::ControlModifier;
    constexpr int alt = Qt::AltModifier;
    // The results are ORs of 0x01 for Control, 0x02 for Shift and 0x04 for Alt, e.g. Alt with
    // Shift gives 0x06; the switch matches the whole value, so any extra flag gives 0.
    switch (modifiers) {
    case shift:
        return 0x02;
    case control:
        return 0x01;
    case control | shift:
        return 0x03;
    case alt:
        return 0x04;
    case alt | control:
        return 0x05;
    case alt | shift:
        return 0x06;
    case alt | control | shift:
        return 0x07;
    default:
        return 0x00;
    }
}

quint8 KvmReport::keyUsage(int key)
{
    // Key_A (0x41) minus 0x3D gives 4 and Key_Z gives 29; digits 1 to 9 give 30 to 38 and 0 gives
    // 39, as on the keyboard row; F1 to F12 give 58 to 69.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint8(key - 0x3D);
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return quint8(30 + key - Qt::Key_1);
    if (key == Qt::Key_0)
        return 39;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return quint8(58 + key - Qt::Key_F1);
    // Qt codes for printable characters equal their Latin-1 value, so a symbol key is compared
    // with the character itself; the first matching entry wins.
    for (const SymbolUsage &s : symbolUsages) {
        if (key == int(uchar(s.symbol)))
            return s.usage;
    }
    for (const FunctionUsage &f : functionUsages) {
        if (key == f.key)
            return f.usage;
    }
    return 0;
}

quint16 KvmReport::coordinate(int value)
{
    if (value < 0)
        return 0xFFFF;
    if (value > 0xFFFF)
        return 0xFFFF;
    return quint16(value);
}

QByteArray KvmReport::keyboard(int key, int modifiers)
{
    QByteArray bytes = prefix(0x01);
    bytes.append(char(modifierByte(modifiers)));
    bytes.append('\0');
    bytes.append(char(keyUsage(key)));
    // Byte 13 stays zero, the key usage is byte 14, and five zero bytes fill the report to 20
    // bytes.
    bytes.append(QByteArray(5, '\0'));
    return bytes;
}

QByteArray KvmReport::release()
{
    QByteArray bytes = prefix(0x01);
    // Eight zero bytes after the prefix mean no modifier and no key, at the same length as
    // keyboard.
    bytes.append(QByteArray(8, '\0'));
    return bytes;
}

QByteArray KvmReport::mouse(int button, int x, int y)
{
    QByteArray bytes = prefix(0x04);
    bytes.append(char(0x01));
    // Only the low byte of button is sent.
    bytes.append(char(button & 0xFF));
    const quint16 ux = coordinate(x);
    const quint16 uy = coordinate(y);
    // Each coordinate goes low byte first; the final zero byte brings the datagram to 19 bytes.
    bytes.append(char(ux & 0xFF));
    bytes.append(char(ux >> 8));
    bytes.append(char(uy & 0xFF));
    bytes.append(char(uy >> 8));
    bytes.append('\0');
    return bytes;
}
