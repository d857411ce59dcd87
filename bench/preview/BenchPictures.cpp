/*
 * Builds the data the benchmark's sender and client share: a textured JPEG whose quality is
 * searched to land near a target byte size, plus each stream's multicast group and signal id.
 */
#include "BenchPictures.h"

#include "FakeEncoder.h"

#include <QImage>

namespace BenchPictures
{

QByteArray jpeg(const QSize &size, int variant)
{
    const int wantedBytes = size.width() >= 640 ? 30000 : 8000;
    // Some texture, as a camera picture has, so that the quality search
    // lands near the wanted size.
    QImage image = FakeEncoder::testPicture(size, variant);
    // A xorshift generator seeded by the variant gives each variant its own noise, shifting all
    // three channels of a pixel by the same amount in -20..20, clamped to 0..255.
    quint32 noise = 2463534242u + quint32(variant);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int d = int(noise % 41) - 20;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + d, 255), qBound(0, qGreen(p) + d, 255),
                           qBound(0, qBlue(p) + d, 255));
        }
    }
    // A binary search over quality 5..95, which works only if size grows with quality; it keeps
    // the closest size seen, starting from quality 50.
    int low = 5, high = 95;
    QByteArray best = FakeEncoder::toJpeg(image, 50);
    while (low <= high) {
        const int q = (low + high) / 2;
        const QByteArray bytes = FakeEncoder::toJpeg(image, q);
        if (qAbs(bytes.size() - wantedBytes) < qAbs(best.size() - wantedBytes))
            best = bytes;
        if (bytes.size() < wantedBytes)
            low = q + 1;
        else
            high = q - 1;
    }
    return best;
}

QString groupOf(int stream)
{
    return QStringLiteral("239.20.%1.%2").arg(stream / 250).arg(stream % 250 + 1);
}

QString signalId(const QString &source, int stream)
{
    return source + QStringLiteral("-") + QString::number(stream);
}

} // namespace BenchPictures
