/*
 * Cuts a picture into one JPEG piece per addressed output of a panel and builds each piece's
 * "setBaseMap" command; cut calls isStandardSize and command for every piece it keeps.
 */
#include "BackgroundPieces.h"

#include "NodeWire.h"

#include <QBuffer>
#include <QJsonArray>

bool BackgroundPieces::isStandardSize(const QSize &size)
{
    // For example, 3840 x 1080 is standard, and 1280 x 720 is not.
    return (size.width() == 1920 || size.width() == 3840) && (size.height() == 1080 || size.height() == 2160);
}

QByteArray BackgroundPieces::command(const QRect &rect)
{
    const bool standard = isStandardSize(rect.size());
    // A 1920 x 1080 output at (1920, 0) gives [1920, 0, 1920, 1080]; a 1280 x 720 output at the
    // same place gives [0, 0, 1280, 720].
    const QJsonArray area{standard ? rect.x() : 0, standard ? rect.y() : 0, rect.width(), rect.height()};
    QJsonObject value;
    value.insert(QStringLiteral("model"), QStringLiteral("picture"));
    value.insert(QStringLiteral("picture_crop"), area);
    value.insert(QStringLiteral("picture_path"), QStringLiteral("bk.jpg"));
    value.insert(QStringLiteral("picture_size"), area);
    return NodeWire::compactJson(NodeWire::systemCommand(QStringLiteral("setBaseMap"), value));
}

BackgroundPieces::Result BackgroundPieces::cut(const QImage &picture, const panel_data &panel)
{
    Result result;
    // A null picture or an empty panel size returns a Result with a null stretched size and no
    // pieces.
    if (picture.isNull() || !panel.size.isValid() || panel.size.isEmpty())
        return result;
    const QImage stretched = picture.scaled(panel.size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (stretched.isNull())
        return result;
    result.stretched = stretched.size();
    for (int k = 0; k < panel.nodePos.size(); ++k) {
        // nodeIp may be shorter than nodePos: an output past its end, or with a blank address, is
        // listed as skipped.
        const QString address = k < panel.nodeIp.size() ? panel.nodeIp.at(k).trimmed() : QString();
        if (address.isEmpty()) {
            result.skipped << k;
            continue;
        }
        Piece piece;
        piece.output = k;
        piece.address = address;
        piece.rect = panel.nodePos.at(k);
        piece.standard = isStandardSize(piece.rect.size());
        QBuffer buffer(&piece.jpeg);
        buffer.open(QIODevice::WriteOnly);
        // A rectangle that reaches past the stretched picture is copied with its outside pixels
        // filled with zeros, as QImage::copy does.
        stretched.copy(piece.rect).save(&buffer, "JPG");
        piece.command = command(piece.rect);
        result.pieces << piece;
    }
    return result;
}
