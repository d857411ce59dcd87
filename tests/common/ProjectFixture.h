#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// Project files and picture packs for tests, written from readable text.
class ProjectFixture
{
public:
    // Project file bytes from readable text: each line's leading blanks are
    // dropped (so fixtures may be indented), lines are joined with CR LF and
    // the whole is encoded as GBK, as the design tool writes it.
    static QByteArray project(const QString &readable);
    static QByteArray project(const char *readableUtf8) { return project(QString::fromUtf8(readableUtf8)); }

    // A picture pack of these pictures, in order.
    static QByteArray picturePack(const QList<QByteArray> &pictures);
    // One pack record with a length field of one's own choosing, for packs
    // that lie about their lengths.
    static QByteArray packRecord(quint32 length, const QByteArray &bytes);

    // A small valid PNG of one colour, for packs that hold real pictures.
    static QByteArray png(const QString &color, int width = 4, int height = 4);
    // A GIF of one pixel of that colour (Qt writes no GIF).
    static QByteArray gif(const QColor &color);

    // Writes bytes to a file, creating its directory; false on failure.
    static bool writeFile(const QString &path, const QByteArray &bytes);
};
