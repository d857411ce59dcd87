#include "ByteUtils.h"

#include <QString>

#include <algorithm>

QByteArray ByteUtils::wordBytes(int num)
{
    // The sign is written out: Qt renders a negative value in base 16 as its
    // 64-bit two's complement.
    const qlonglong value = num;
    const QString digits = QString::number(value < 0 ? -value : value, 16);
    const QString hex =
        (value < 0 ? QStringLiteral("-") + digits : digits).rightJustified(4, QLatin1Char('0'));
    // A pair that is no hexadecimal number reads as 0.
    const int low = hex.mid(2, 2).toInt(nullptr, 16);
    const int high = hex.mid(0, 2).toInt(nullptr, 16);
    QByteArray out;
    out.append(char(low & 0xff));
    out.append(char(high & 0xff));
    return out;
}

QByteArray ByteUtils::reversed(const QByteArray &data)
{
    QByteArray out = data;
    std::reverse(out.begin(), out.end());
    return out;
}
