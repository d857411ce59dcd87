/*
 * Reads the subtitle dialog's map into typed settings and formats them in two ways: as the JSON
 * status object stored for a panel, and as the bracketed text commands sent to the wall outputs.
 * fromMap passes every integer field through number and both colours through colourOf, so a wrong
 * or missing type falls back to 0 or an invalid colour rather than failing.
 */
#include "SubtitleSettings.h"

#include <QtMath>

int SubtitleSettings::number(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toInt();
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound(value.toDouble());
    // Whole-number text is tried first; otherwise decimal text is rounded, so "12.6" gives 13,
    // while a value too large for int, such as "3e10", or any non-number gives 0.
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const int whole = text.toInt(&ok);
        if (ok)
            return whole;
        const double real = text.toDouble(&ok);
        return ok && qAbs(real) < 2147483647.0 ? qRound(real) : 0;
    }
    default:
        return 0;
    }
}

QString SubtitleSettings::colourText(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toLower();
}

namespace
{
QColor colourOf(const QVariant &value)
{
    // Only a stored colour or a colour text is accepted; any other type gives an invalid QColor.
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.userType() == QMetaType::QString)
        return QColor(value.toString());
    return QColor();
}
} // namespace

SubtitleSettings SubtitleSettings::fromMap(const QVariantMap &map)
{
    SubtitleSettings s;
    s.text = map.value(QStringLiteral("string")).toString();
    const QVariant font = map.value(QStringLiteral("font"));
    // The font is taken only when the value really is a QFont; anything else leaves the default
    // font.
    if (font.userType() == QMetaType::QFont)
        s.font = font.value<QFont>();
    s.fontCol = colourOf(map.value(QStringLiteral("fontCol")));
    s.bkCol = colourOf(map.value(QStringLiteral("bkCol")));
    s.x = number(map.value(QStringLiteral("x")));
    s.y = number(map.value(QStringLiteral("y")));
    s.height = number(map.value(QStringLiteral("height")));
    s.transparent = number(map.value(QStringLiteral("transparent")));
    s.time = number(map.value(QStringLiteral("time")));
    s.move = map.value(QStringLiteral("move")).toString();
    s.suspend = number(map.value(QStringLiteral("suspend")));
    return s;
}

QJsonObject SubtitleSettings::statusObject(bool enable, const QString &uuid) const
{
    QJsonObject o;
    o.insert(QStringLiteral("bkCol"), colourText(bkCol));
    o.insert(QStringLiteral("enable"), enable);
    o.insert(QStringLiteral("fontCol"), colourText(fontCol));
    o.insert(QStringLiteral("fontfamily"), font.family());
    // A font sized in pixels has no point size: -1.
    o.insert(QStringLiteral("fontsize"), font.pointSizeF() > 0 ? qRound(font.pointSizeF()) : -1);
    o.insert(QStringLiteral("height"), height);
    o.insert(QStringLiteral("move"), move);
    o.insert(QStringLiteral("obj"), QStringLiteral("osd"));
    o.insert(QStringLiteral("string"), text);
    o.insert(QStringLiteral("suspend"), suspend);
    o.insert(QStringLiteral("time"), time);
    o.insert(QStringLiteral("transparent"), transparent);
    o.insert(QStringLiteral("uuid"), uuid);
    o.insert(QStringLiteral("x"), x);
    o.insert(QStringLiteral("y"), y);
    return o;
}

// With panel P1, x 10, rowY 420, height 40, transparent 50, background #000000, time 5 and move
// left, the result is {SubtitleOsd;P1;10,420,40;50,#000000,5,left}.
QString SubtitleSettings::placementCommand(const QString &panelId, int rowY) const
{
    // One multi-argument call: a panel id holding "%" cannot take another
    // field's place.
    return QStringLiteral("{SubtitleOsd;%1;%2,%3,%4;%5,%6,%7,%8}")
        .arg(panelId, QString::number(x), QString::number(rowY), QString::number(height),
             QString::number(transparent), colourText(bkCol), QString::number(time), move);
}

QString SubtitleSettings::hideCommand(const QString &panelId)
{
    // Carries only the panel id, for example {SubtitleOsd;P1}.
    return QStringLiteral("{SubtitleOsd;%1}").arg(panelId);
}
