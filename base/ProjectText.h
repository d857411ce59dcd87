#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

// The text and byte helpers that every reader of the project file and every
// builder of binary datagrams shares. The project file is GBK text with CR LF
// line ends, made of named blocks in braces holding Key=Value lines. These
// functions keep no state and are safe to call from any thread.
//
// The brace counting rules are deliberately literal (every brace counts, also
// inside values): the design tool and the nodes read the files the same way,
// so a "smarter" reader would disagree with them on real projects.
class ProjectText
{
public:
    // Bodies of the blocks "name{...}" standing at brace depth 0 of the text,
    // with the name at the start of a line, in file order. A body is the text
    // between the braces, both excluded.
    static QStringList getBlockList(QStringView text, QStringView name);
    static QStringList getBlockList(const QString &text, const QString &name)
    {
        return getBlockList(QStringView(text), QStringView(name));
    }

    // The same bodies as views into the text (no copies), for the readers
    // that walk a whole project; the text must outlive the views.
    static QVector<QStringView> blockViews(QStringView text, QStringView name);

    // Value of the first line "key=value" at brace depth 0 (lines split at
    // CR LF); null when there is none. The value ends at a second "=".
    static QString getKeyValue(QStringView text, QStringView key);
    static QString getKeyValue(const QString &text, const QString &key)
    {
        return getKeyValue(QStringView(text), QStringView(key));
    }

    // Values of all such lines, in order.
    static QStringList getKeyValues(QStringView text, QStringView key);
    static QStringList getKeyValues(const QString &text, const QString &key)
    {
        return getKeyValues(QStringView(text), QStringView(key));
    }

    // "r,g,b" in decimal to "#rrggbb" (lower-case hex, at least two digits per
    // component, not clamped); null for an empty text.
    static QString rgbToColor(QStringView rgb);
    // A plain decimal of one to nine digits, "-" before it or not, read
    // without the general number conversion; false for any other text,
    // which the caller converts the general way.
    static bool plainDecimal(QStringView text, int *value)
    {
        qsizetype i = text.size() > 0 && text.front() == QLatin1Char('-') ? 1 : 0;
        const qsizetype digits = text.size() - i;
        if (digits < 1 || digits > 9)
            return false;
        int n = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            n = n * 10 + int(c - u'0');
        }
        *value = text.front() == QLatin1Char('-') ? -n : n;
        return true;
    }

    // Exactly 4 bytes, least significant first.
    static QByteArray intToBytes(qint32 value);

    // Little-endian unsigned number; 0 when it does not fit 0..2147483647
    // (so a length field with its top bit set reads as 0).
    static qint32 bytesToInt(const QByteArray &bytes);

    // Hex text to bytes: blanks dropped, an odd length gets a leading "0",
    // a pair that is not hex gives the byte 0.
    static QByteArray hexToBytes(const QByteArray &hex);

    // The project text of a file's bytes: GBK, up to the first zero byte.
    static QString decodeProject(const QByteArray &bytes);

    // Lines of a text split at CR LF, empty pieces dropped.
    static QStringList splitLines(QStringView text);

    // Adds the lines of a Language block body to a table: key = text before
    // the first "=", value = everything after it (it may hold "="); a line
    // without "=" is a key with an empty value; later lines win.
    static void addLanguageLines(QStringView body, QMap<QString, QString> &table);

    // The translation table of a cached project file's bytes: the first
    // top-level Language block. Returns false (table untouched) without one.
    static bool readLanguageTable(const QByteArray &projectBytes, QMap<QString, QString> &table);
};
