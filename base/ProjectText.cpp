/*
 * Parses project-file text and converts the small binary fields of datagrams. LineCursor walks CR
 * LF lines without copying. Brace depth is counted per character in blockViews and per line in
 * scanKeys. getKeyValue and getKeyValues are both scanKeys, with a callback that stops at the
 * first match or collects every match. readLanguageTable chains decodeProject, getBlockList and
 * addLanguageLines.
 */
#include "ProjectText.h"

#include <QTextCodec>

namespace
{

const QChar kOpen(QLatin1Char('{'));
const QChar kClose(QLatin1Char('}'));
const QChar kEq(QLatin1Char('='));

// Walks the CR LF lines of a text, skipping empty pieces.
class LineCursor
{
public:
    explicit LineCursor(QStringView text) : text_(text) {}
    bool next(QStringView &line)
    {
        const qsizetype n = text_.size();
        const QChar *d = text_.data();
        while (pos_ < n) {
            qsizetype stop = pos_;
            // Only a CR directly followed by LF ends a line; a lone CR or LF stays inside it.
            while (stop < n &&
                   !(d[stop].unicode() == u'\r' && stop + 1 < n && d[stop + 1].unicode() == u'\n'))
                ++stop;
            line = text_.mid(pos_, stop - pos_);
            // The cursor jumps past the pair, or to the end when the text has no final CR LF. For
            // example, "a\r\n\r\nb" yields "a", skips the empty piece, then yields "b".
            pos_ = stop < n ? stop + 2 : n;
            if (!line.isEmpty())
                return true;
        }
        return false;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// The line-based key scan shared by getKeyValue and getKeyValues. Calls
// found(value) for each match; stops when it returns false.
template <typename Found> void scanKeys(QStringView text, QStringView key, Found found)
{
    int depth = 0;
    LineCursor cursor(text);
    QStringView line;
    while (cursor.next(line)) {
        const qsizetype eq = line.indexOf(kEq);
        if (eq >= 0 && depth == 0 && line.left(eq) == key) {
            const qsizetype second = line.indexOf(kEq, eq + 1);
            const qsizetype end = second < 0 ? line.size() : second;
            // The value stops at a second "=": "Size=3=x" gives "3".
            const QStringView value = line.mid(eq + 1, end - eq - 1);
            // Non-null even when empty: "Key=" is present, only its value is empty.
            if (!found(value.isEmpty() ? QString(QLatin1String("")) : value.toString()))
                return;
            // A matched key line skips the depth update below, so braces inside its value never
            // change the depth.
            continue;
        }
        // A line holding "{" opens a level even when it closes it again.
        if (line.contains(kOpen))
            ++depth;
        else if (line.contains(kClose))
            --depth;
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QStringList ProjectText::getBlockList(QStringView text, QStringView name)
{
    QStringList result;
    const QVector<QStringView> views = blockViews(text, name);
    result.reserve(views.size());
    for (const QStringView view : views)
        result.append(view.toString());
    return result;
}

QVector<QStringView> ProjectText::blockViews(QStringView text, QStringView name)
{
    QVector<QStringView> result;
    const qsizetype len = name.size();
    const qsizetype n = text.size();
    const QChar *data = text.data();
    int depth = 0;
    qsizetype start = 0;
    qsizetype lastEnd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (c == kOpen) {
            // The name must sit right before "{" at the start of the text or just after an LF.
            // "Name {" with a space, or a name indented on its line, does not match.
            if (depth == 0 && i >= len && text.mid(i - len, len) == name &&
                (i == len || data[i - len - 1] == QLatin1Char('\n')))
                start = i + 1;
            ++depth;
        } else if (c == kClose) {
            --depth;
            // start > lastEnd means a matched opening came after the last emitted close. A
            // top-level block whose name did not match leaves start <= lastEnd and is skipped.
            if (depth == 0 && start > lastEnd) {
                result.append(text.mid(start, i - start));
                lastEnd = i;
            }
        }
    }
    return result;
}

QString ProjectText::getKeyValue(QStringView text, QStringView key)
{
    QString result;
    scanKeys(text, key, [&result](QString value) {
        result = std::move(value);
        return false;
    });
    return result;
}

QStringList ProjectText::getKeyValues(QStringView text, QStringView key)
{
    QStringList result;
    scanKeys(text, key, [&result](QString value) {
        result.append(std::move(value));
        return true;
    });
    return result;
}

QString ProjectText::rgbToColor(QStringView rgb)
{
    if (rgb.isEmpty())
        return QString();
    // The first three comma-separated fields, each as two hex digits; a
    // missing one counts 0. Read in place, without a list of fields.
    static const char hex[] = "0123456789abcdef";
    QString color;
    color.reserve(7);
    color += QLatin1Char('#');
    qsizetype start = 0;
    for (int field = 0; field < 3; ++field) {
        int value = 0;
        // After the last comma, start lies past the end, so missing fields read 0. For example,
        // "10,20" gives "#0a1400", and "255,0,16" gives "#ff0010".
        if (start <= rgb.size()) {
            qsizetype end = rgb.indexOf(QLatin1Char(','), start);
            if (end < 0)
                end = rgb.size();
            const QStringView field = rgb.mid(start, end - start);
            // Text that is not a plain decimal falls back to toInt, which yields 0 when it cannot
            // convert.
            if (!plainDecimal(field, &value))
                value = field.toInt();
            start = end + 1;
        }
        if (value >= 0 && value < 256) {
            color += QLatin1Char(hex[value >> 4]);
            color += QLatin1Char(hex[value & 15]);
        } else {
            // Out-of-range values are written in full: 300 becomes "12c", which makes the colour
            // longer than seven characters.
            color += QString::number(value, 16).rightJustified(2, QLatin1Char('0'));
        }
    }
    return color;
}

QByteArray ProjectText::intToBytes(qint32 value)
{
    const quint32 u = quint32(value);
    QByteArray bytes(4, '\0');
    bytes[0] = char(u & 0xff);
    bytes[1] = char((u >> 8) & 0xff);
    bytes[2] = char((u >> 16) & 0xff);
    bytes[3] = char((u >> 24) & 0xff);
    return bytes;
}

qint32 ProjectText::bytesToInt(const QByteArray &bytes)
{
    // Most significant byte last; leading zero bytes of the number (at the
    // end of the array) do not count against its size.
    qsizetype top = bytes.size();
    // For example, {0x01, 0, 0, 0, 0} trims to one byte and reads 1, although it is five bytes
    // long.
    while (top > 0 && bytes.at(top - 1) == '\0')
        --top;
    if (top > 4)
        return 0;
    quint64 value = 0;
    for (qsizetype i = top - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    // {0, 0, 0, 0x80} reads 0x80000000, which is above the limit, so it gives 0.
    return value <= 0x7fffffffu ? qint32(value) : 0;
}

QByteArray ProjectText::hexToBytes(const QByteArray &hex)
{
    QByteArray digits;
    digits.reserve(hex.size() + 1);
    for (const char c : hex) {
        if (c != ' ')
            digits.append(c);
    }
    // "abc" becomes "0abc", which gives the bytes 0x0a and 0xbc.
    if (digits.size() % 2 != 0)
        digits.prepend('0');
    QByteArray result;
    result.reserve(digits.size() / 2);
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = hexDigit(digits.at(i));
        const int lo = hexDigit(digits.at(i + 1));
        // A pair such as "g1" gives the byte 0 rather than being dropped, so the output length
        // stays digits / 2.
        result.append(hi < 0 || lo < 0 ? '\0' : char(hi * 16 + lo));
    }
    return result;
}

QString ProjectText::decodeProject(const QByteArray &bytes)
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    const int zero = bytes.indexOf('\0');
    // Bytes after the first zero byte are ignored, and the codec is given only that prefix.
    const int size = zero < 0 ? bytes.size() : zero;
    return gbk->toUnicode(bytes.constData(), size);
}

QStringList ProjectText::splitLines(QStringView text)
{
    QStringList lines;
    LineCursor cursor(text);
    QStringView line;
    while (cursor.next(line))
        lines.append(line.toString());
    return lines;
}

void ProjectText::addLanguageLines(QStringView body, QMap<QString, QString> &table)
{
    LineCursor cursor(body);
    QStringView line;
    while (cursor.next(line)) {
        const qsizetype eq = line.indexOf(kEq);
        if (eq < 0)
            table.insert(line.toString(), QString());
        else
            table.insert(line.left(eq).toString(), line.mid(eq + 1).toString());
    }
}

bool ProjectText::readLanguageTable(const QByteArray &projectBytes, QMap<QString, QString> &table)
{
    const QString text = decodeProject(projectBytes);
    // Only the first Language block is read. The table is cleared only after one has been found,
    // so a file without one leaves it as it was.
    const QStringList blocks = getBlockList(text, u"Language");
    if (blocks.isEmpty())
        return false;
    table.clear();
    addLanguageLines(blocks.first(), table);
    return true;
}
