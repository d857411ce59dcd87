#pragma once

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The subtitle map of the subtitle dialog, read into typed values. The
// dialog passes its number fields as texts and its two flags as booleans,
// so every number is converted explicitly: a number stays, a text that holds
// a number gives it, true and false give 1 and 0, anything else 0. A missing
// key reads as empty: 0, "", the default font, an invalid colour.
struct SubtitleSettings {
    QString text;
    QFont font;
    QColor fontCol;
    QColor bkCol;
    int x = 0;
    int y = 0;
    int height = 0;
    int transparent = 0;
    int time = 0;
    QString move;
    int suspend = 0;

    static SubtitleSettings fromMap(const QVariantMap &map);
    // A value as a whole number, by the rule above.
    static int number(const QVariant &value);
    // "#" and six lower-case hexadecimal digits.
    static QString colourText(const QColor &colour);

    // The status object of the subtitle of panel `uuid`.
    QJsonObject statusObject(bool enable, const QString &uuid) const;
    // The placement command for the outputs of one row; rowY is the
    // position within that row.
    QString placementCommand(const QString &panelId, int rowY) const;
    static QString hideCommand(const QString &panelId);
};
