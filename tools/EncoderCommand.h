#pragma once

#include <QByteArray>
#include <QSize>
#include <QVariantMap>

// The JSON commands to an encoder (compact UTF-8, sorted keys, UDP port
// 12345) in the system envelope {"Function", "Type": "System", "Value"}.
class EncoderCommand
{
public:
    static constexpr quint16 port = 12345;

    // "setViCrop": the crop rectangle in source pixels, crop enabled.
    static QByteArray crop(int x, int y, int w, int h);
    // "setOsd" from the caption dialog's map: "enable", "str", "font_col",
    // "x", "y", "font_size" (numbers or texts holding numbers).
    static QByteArray osd(const QVariantMap &map);
    // "getSystemMsg": asks for the encoder's settings.
    static QByteArray getSystemMsg();
    // "setSnap": type 0 the small size, 1 the large one, 2 1280 x 720, any
    // other value the channel alone.
    static QByteArray snap(int type, const QSize &minSnap, const QSize &maxSnap);

    // The preview size a "setSnap" type asks for; invalid for an unknown
    // type. A configured size that is not valid (a key missing from the
    // settings file) gives the default of its kind.
    static QSize snapSize(int type, const QSize &minSnap, const QSize &maxSnap);
    static QSize defaultMinSnap() { return QSize(256, 144); }
    static QSize defaultMaxSnap() { return QSize(640, 360); }

    // A map value as a whole number: numbers as they are (fractions cut
    // off), texts holding a number likewise, anything else 0.
    static int number(const QVariant &value);
    // A colour value as "#rrggbb" in lower case; "" when missing or invalid.
    static QString colourText(const QVariant &value);
};
