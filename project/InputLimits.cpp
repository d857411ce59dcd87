#include "InputLimits.h"

#include <QStringList>

int InputLimits::boundedInt(QStringView text, int low, int high, bool *outOfRange)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    const bool beyond = !ok || n < low || n > high;
    if (outOfRange && beyond && !text.trimmed().isEmpty())
        *outOfRange = true;
    if (!ok)
        return qBound(low, 0, high);
    return int(qBound<qlonglong>(low, n, high));
}

QRect InputLimits::rectFrom(const QString &pos, bool *outOfRange)
{
    const QStringList f = pos.split(QLatin1Char(','));
    const QStringList wh = f.size() > 2 ? f.at(2).split(QLatin1Char('x')) : QStringList();
    const int x = boundedInt(f.value(0), -maxCoordinate, maxCoordinate, outOfRange);
    const int y = boundedInt(f.value(1), -maxCoordinate, maxCoordinate, outOfRange);
    const int w = boundedInt(wh.value(0), 0, maxCoordinate, outOfRange);
    const int h = boundedInt(wh.value(1), 0, maxCoordinate, outOfRange);
    return QRect(x, y, w, h);
}

QSize InputLimits::sizeFrom(const QString &text, bool *outOfRange)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    return QSize(boundedInt(wh.value(0), 0, maxCoordinate, outOfRange),
                 boundedInt(wh.value(1), 0, maxCoordinate, outOfRange));
}

int InputLimits::capLines(QString &text)
{
    int cut = 0;
    QString out;
    int start = 0;
    const int size = text.size();
    while (start < size) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        const int next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        int lineEnd = end;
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
    if (name.size() <= maxNameLength)
        return name;
    if (cut)
        *cut = true;
    return name.left(maxNameLength);
}
