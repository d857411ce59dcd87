/*
 * Reads numbers, positions and sizes from project text, clamped into their ranges, and cuts
 * over-long lines and names. Fields are split in place as views. A flag or count tells the caller
 * when anything was out of range or cut.
 */
#include "InputLimits.h"

#include "ProjectText.h"

#include <QStringList>

int InputLimits::boundedInt(QStringView text, int low, int high, bool *outOfRange)
{
    bool ok = false;
    int plain = 0;
    qlonglong n = 0;
    // Text that plainDecimal rejects goes through toLongLong. A value beyond int range is then
    // clamped, not wrapped: "5000000000" with high 100 gives 100.
    if (ProjectText::plainDecimal(text, &plain)) {
        ok = true;
        n = plain;
    } else {
        n = text.trimmed().toLongLong(&ok);
    }
    const bool beyond = !ok || n < low || n > high;
    // Blank text is never flagged. *outOfRange is only ever set, never cleared.
    if (outOfRange && beyond && !text.trimmed().isEmpty())
        *outOfRange = true;
    // Unparsable text gives 0 clamped into range; for example, low 5 gives 5.
    if (!ok)
        return qBound(low, 0, high);
    return int(qBound<qlonglong>(low, n, high));
}

namespace
{
// The piece of text before the first sep, and the rest after it (null when
// there is no sep), as a split at sep would give its first field and the
// remaining ones.
QStringView takeField(QStringView &rest, QChar sep)
{
    // With no separator the whole text is the field and rest becomes a null view, which callers
    // test to tell a missing field from an empty one.
    const qsizetype at = rest.indexOf(sep);
    if (at < 0) {
        const QStringView field = rest;
        rest = QStringView();
        return field;
    }
    const QStringView field = rest.left(at);
    rest = rest.mid(at + 1);
    return field;
}
} // namespace

int InputLimits::coordinate(int value)
{
    return qBound(-maxCoordinate, value, maxCoordinate);
}

QRect InputLimits::rectFrom(QStringView pos, bool *outOfRange)
{
    // Fields read in place: "x", "y", then "WxH" up to the next comma.
    QStringView rest = pos;
    // "10,20,300x200" gives x 10, y 20, w 300, h 200. With "10,20", wh is null, so w and h come
    // from empty text: 0, and not flagged.
    const QStringView fx = takeField(rest, QLatin1Char(','));
    const QStringView fy = rest.isNull() ? QStringView() : takeField(rest, QLatin1Char(','));
    QStringView wh = rest.isNull() ? QStringView() : takeField(rest, QLatin1Char(','));
    const QStringView fw = wh.isNull() ? QStringView() : takeField(wh, QLatin1Char('x'));
    const QStringView fh = wh.isNull() ? QStringView() : takeField(wh, QLatin1Char('x'));
    const int x = boundedInt(fx, -maxCoordinate, maxCoordinate, outOfRange);
    const int y = boundedInt(fy, -maxCoordinate, maxCoordinate, outOfRange);
    const int w = boundedInt(fw, 0, maxCoordinate, outOfRange);
    const int h = boundedInt(fh, 0, maxCoordinate, outOfRange);
    return QRect(x, y, w, h);
}

QSize InputLimits::sizeFrom(QStringView text, bool *outOfRange)
{
    QStringView rest = text;
    const QStringView fw = takeField(rest, QLatin1Char('x'));
    const QStringView fh = rest.isNull() ? QStringView() : takeField(rest, QLatin1Char('x'));
    // "640x480" gives 640 by 480. A negative side clamps to 0 and is flagged.
    return QSize(boundedInt(fw, 0, maxCoordinate, outOfRange), boundedInt(fh, 0, maxCoordinate, outOfRange));
}

int InputLimits::capLines(QString &text)
{
    int cut = 0;
    QString out;
    int start = 0;
    const int size = text.size();
    // Copying into out starts only at the first over-long line, so text without one is left
    // untouched.
    while (start < size) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        const int next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        int lineEnd = end;
        // A trailing CR does not count toward the length and is kept after the cut, so CR LF
        // endings survive.
        if (lineEnd > start && text.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        if (lineEnd - start > maxLineLength) {
            if (cut == 0) {
                out.reserve(size);
                out.append(QStringView(text).left(start));
            }
            ++cut;
            out.append(QStringView(text).mid(start, maxLineLength));
            out.append(QStringView(text).mid(lineEnd, next - lineEnd));
        } else if (cut > 0) {
            out.append(QStringView(text).mid(start, next - start));
        }
        start = next;
    }
    if (cut > 0)
        text = out;
    return cut;
}

QString InputLimits::cappedName(const QString &name, bool *cut)
{
    // A name exactly at the limit passes unchanged; *cut is only ever set, never cleared.
    if (name.size() <= maxNameLength)
        return name;
    if (cut)
        *cut = true;
    return name.left(maxNameLength);
}
