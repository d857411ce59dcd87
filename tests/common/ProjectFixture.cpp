/*
 * Builds the byte forms of test fixtures: project text with its lines normalised and encoded,
 * picture packs of length-prefixed records, one-colour pictures, and files written to disk. The
 * functions are independent of one another, except that picturePack builds each record with
 * packRecord; png output can be passed to picturePack.
 */
#include "ProjectFixture.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTextCodec>

QByteArray ProjectFixture::project(const QString &readable)
{
    QStringList lines = readable.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Counts only spaces and tabs, so other leading whitespace stays; blanks at the end of a
        // line are kept.
        int i = 0;
        while (i < line.size() && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')))
            ++i;
        line.remove(0, i);
        // The split is on LF only, so text written with CR LF leaves a CR here; chopping it gives
        // the same bytes for either line ending.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // No CR LF follows the last line: "a\nb" gives "a\r\nb". Text ending in a newline leaves an
    // empty last line, so its bytes end with CR LF.
    return QTextCodec::codecForName("GBK")->fromUnicode(lines.join(QStringLiteral("\r\n")));
}

QByteArray ProjectFixture::packRecord(quint32 length, const QByteArray &bytes)
{
    // The length goes first as four bytes, low byte first: 300 (0x12C) becomes 2C 01 00 00.
    // Nothing ties it to bytes.size().
    QByteArray record(4, '\0');
    for (int i = 0; i < 4; ++i)
        record[i] = char((length >> (8 * i)) & 0xff);
    return record + bytes;
}

QByteArray ProjectFixture::picturePack(const QList<QByteArray> &pictures)
{
    QByteArray pack;
    for (const QByteArray &p : pictures)
        pack += packRecord(quint32(p.size()), p);
    return pack;
}

QByteArray ProjectFixture::png(const QString &color, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(color));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ProjectFixture::gif(const QColor &color)
{
    // Header, a screen of 1x1 with a table of two colours (the pixel's and
    // black), one image of 1x1 whose only pixel is colour 0, the trailer.
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    bytes.append(char(color.red())).append(char(color.green())).append(char(color.blue()));
    bytes.append("\x00\x00\x00", 3);
    bytes.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    bytes.append("\x02\x02\x44\x01\x00\x3b", 6);
    return bytes;
}

bool ProjectFixture::writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates any missing parent directories; the result is not checked, so a failure shows up as
    // the open below failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An existing file is truncated, and a short write counts as failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
