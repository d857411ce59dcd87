/*
 * Builds the encoder's JSON commands, each one a NodeWire system envelope around a value object
 * for channel "chn0". osd passes the dialog's values through number and colourText, so texts,
 * booleans and bad values become plain numbers and colour texts. snap takes its size from
 * snapSize.
 */
#include "EncoderCommand.h"

#include "NodeWire.h"

#include <QColor>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace
{
QString channel()
{
    return QStringLiteral("chn0");
}
} // namespace

QByteArray EncoderCommand::crop(int x, int y, int w, int h)
{
    QJsonObject value;
    value.insert(QStringLiteral("channel"), channel());
    value.insert(QStringLiteral("crop_h"), h);
    value.insert(QStringLiteral("crop_w"), w);
    value.insert(QStringLiteral("crop_x"), x);
    value.insert(QStringLiteral("crop_y"), y);
    value.insert(QStringLiteral("vi_crop_enable"), 1);
    return NodeWire::compactJson(NodeWire::systemCommand(QStringLiteral("setViCrop"), value));
}

QByteArray EncoderCommand::osd(const QVariantMap &map)
{
    QJsonObject value;
    value.insert(QStringLiteral("channel"), channel());
    // A missing or unparsable colour gives "" rather than a default colour.
    value.insert(QStringLiteral("osd_color"), colourText(map.value(QStringLiteral("font_col"))));
    value.insert(QStringLiteral("osd_enable"), map.value(QStringLiteral("enable")).toBool() ? 1 : 0);
    value.insert(QStringLiteral("osd_mode"), 0);
    value.insert(QStringLiteral("osd_name"), map.value(QStringLiteral("str")).toString());
    value.insert(QStringLiteral("osd_size"), number(map.value(QStringLiteral("font_size"))));
    value.insert(QStringLiteral("osd_x"), number(map.value(QStringLiteral("x"))));
    value.insert(QStringLiteral("osd_y"), number(map.value(QStringLiteral("y"))));
    return NodeWire::compactJson(NodeWire::systemCommand(QStringLiteral("setOsd"), value));
}

QByteArray EncoderCommand::getSystemMsg()
{
    QJsonObject value;
    value.insert(QStringLiteral("get_venc_config"), QStringLiteral("echo"));
    return NodeWire::compactJson(NodeWire::systemCommand(QStringLiteral("getSystemMsg"), value));
}

QSize EncoderCommand::snapSize(int type, const QSize &minSnap, const QSize &maxSnap)
{
    switch (type) {
    case 0:
        // A default-constructed QSize is invalid, so QSize() here gives the 256 x 144 default.
        return minSnap.isValid() ? minSnap : defaultMinSnap();
    case 1:
        return maxSnap.isValid() ? maxSnap : defaultMaxSnap();
    case 2:
        return QSize(1280, 720);
    default:
        return QSize();
    }
}

QByteArray EncoderCommand::snap(int type, const QSize &minSnap, const QSize &maxSnap)
{
    QJsonObject value;
    value.insert(QStringLiteral("channel"), channel());
    const QSize size = snapSize(type, minSnap, maxSnap);
    // An unknown type such as 3 gives an invalid size, so snap_w and snap_h are left out and only
    // the channel is sent.
    if (size.isValid()) {
        value.insert(QStringLiteral("snap_h"), size.height());
        value.insert(QStringLiteral("snap_w"), size.width());
    }
    return NodeWire::compactJson(NodeWire::systemCommand(QStringLiteral("setSnap"), value));
}

int EncoderCommand::number(const QVariant &value)
{
    bool ok = false;
    double d = 0;
    switch (value.userType()) {
    // A bool is handled apart from the other types: true gives 1, false gives 0.
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Texts are trimmed before parsing, so " 12.7 " parses as 12.7 and ends up as 12.
        d = value.toString().trimmed().toDouble(&ok);
        break;
    default:
        d = value.toDouble(&ok);
        break;
    }
    // NaN, infinities and values outside int's range give 0 instead of an overflowing cast; for
    // example 3e9 gives 0, while -5.9 truncates to -5.
    if (!ok || !std::isfinite(d) || d >= double(std::numeric_limits<int>::max()) + 1.0 ||
        d <= double(std::numeric_limits<int>::min()) - 1.0)
        return 0;
    return int(d);
}

QString EncoderCommand::colourText(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    const QColor colour =
        value.userType() == QMetaType::QColor ? value.value<QColor>() : QColor(value.toString());
    return colour.isValid() ? colour.name(QColor::HexRgb) : QString();
}
