#pragma once

#include <QByteArray>

// The KVM datagrams to an encoder (UDP port 80): a fixed prefix, then a HID
// boot keyboard report or an absolute mouse report.
class KvmReport
{
public:
    static constexpr quint16 port = 80;

    // 20 bytes: prefix, type 0x01, modifier byte, reserved, key usage, five
    // empty key slots. key is a Qt key code, modifiers Qt modifier flags.
    static QByteArray keyboard(int key, int modifiers);
    // The keyboard datagram with every key up.
    static QByteArray release();
    // 19 bytes: prefix, type 0x04, 0x01, button state, x and y little-endian.
    static QByteArray mouse(int button, int x, int y);

    // Byte 12: one of the seven exact combinations of Shift, Control and Alt,
    // else 0 (no modifier, Meta, Keypad or any other flag among them).
    static quint8 modifierByte(int modifiers);
    // Byte 14: the HID usage of the key on a US keyboard, 0 when unmapped.
    static quint8 keyUsage(int key);
    // A coordinate as it travels: 0 to 65535 as is, a negative one as 0xFFFF
    // and a larger one as 65535.
    static quint16 coordinate(int value);
};
