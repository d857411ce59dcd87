/*
 * Answers every image request with a flat 64x36 picture: a hue hashed from the signal id after
 * "ip:", grey for any other id, scaled to a valid requested size.
 */
#include "WallTestProvider.h"

#include <QPainter>

WallTestProvider::WallTestProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QColor WallTestProvider::colourOf(const QString &signalId)
{
    const uint h = qHash(signalId);
    return QColor::fromHsv(int(h % 360), 200, 220);
}

QImage WallTestProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage img(64, 36, QImage::Format_RGB32);
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    // Cuts at the last slash only, so "ip:a/b/2" gives "ip:a/b" and colourOf receives "a/b"; an id
    // without a slash is used whole.
    const QString name = slash >= 0 ? id.left(slash) : id;
    if (name.startsWith(QStringLiteral("ip:")))
        img.fill(colourOf(name.mid(3)));
    else
        img.fill(QColor(90, 90, 90));
    if (size)
        *size = img.size();
    if (requestedSize.isValid())
        return img.scaled(requestedSize);
    return img;
}
