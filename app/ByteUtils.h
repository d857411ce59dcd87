#pragma once

#include <QByteArray>

// Small byte helpers of the core object.
class ByteUtils
{
public:
    // Two bytes: the value in lower-case hexadecimal (a leading "-" when
    // negative), padded on the left with "0" to four characters; the byte of
    // characters 3 and 4, then the byte of characters 1 and 2. For 0 to
    // 65535 this is the 16-bit little-endian value.
    static QByteArray wordBytes(int num);
    // The bytes of data in reverse order.
    static QByteArray reversed(const QByteArray &data);
};
