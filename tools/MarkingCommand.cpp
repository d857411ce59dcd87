/*
 * Formats the marking commands as brace-delimited text with decimal numbers; startPoint turns a
 * colour string into a number through colourNumber, e.g. startPoint(1, 2, 3, "#00FF00") gives
 * "{StartPt;1;1,2,3,65280}".
 */
#include "MarkingCommand.h"

#include <limits>

QString MarkingCommand::toPoint(int x, int y)
{
    return QStringLiteral("{ToPt;1;%1,%2}").arg(x).arg(y);
}

QString MarkingCommand::frame(int x, int y, int w, int h)
{
    return QStringLiteral("{ToFrame;1;%1,%2,%3,%4}").arg(x).arg(y).arg(w).arg(h);
}

QString MarkingCommand::startPoint(int x, int y, int w, const QString &colour)
{
    return QStringLiteral("{StartPt;1;%1,%2,%3,%4}").arg(x).arg(y).arg(w).arg(colourNumber(colour));
}

int MarkingCommand::colourNumber(const QString &colour)
{
    // The first character is dropped, whatever it is; "#FF0000" gives 16711680, and any string
    // that fails a check gives 0.
    const QString digits = colour.mid(1);
    // Only hexadecimal digits: no sign, no blanks, no "0x".
    if (digits.isEmpty() || digits.size() > 16)
        return 0;
    for (const QChar c : digits) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return 0;
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    // Up to 16 hex digits fit in 64 bits; a value above int's maximum gives 0 instead of wrapping.
    if (!ok || value > qulonglong(std::numeric_limits<int>::max()))
        return 0;
    return int(value);
}
