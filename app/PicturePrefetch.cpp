#include "PicturePrefetch.h"

#include "JpegDecoder.h"

#include <QFile>

namespace
{
// A picture of the program's own, never larger than a screen; the limit
// only keeps a damaged file from being read whole.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
} // namespace

PicturePrefetch::~PicturePrefetch()
{
    if (worker_.joinable())
        worker_.join();
}

void PicturePrefetch::start(const QString &path)
{
    if (started_)
        return;
    started_ = true;
    // Written before the thread starts, read only afterwards.
    path_ = path;
    worker_ = std::thread([this] { picture_ = decode(path_); });
}

QImage PicturePrefetch::take(const QString &path)
{
    if (worker_.joinable() && path == path_) {
        // What is left of the decode is never more than decoding it again.
        // Handed over once; a later request decodes again.
        worker_.join();
        return std::move(picture_);
    }
    return decode(path);
}

QImage PicturePrefetch::decode(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return QImage();
    const QByteArray data = file.readAll();
    JpegDecoder decoder(JpegDecoder::Fidelity::Exact);
    QImage picture;
    if (decoder.decode(data, QSize(), &picture) != JpegDecoder::Result::Decoded)
        return QImage();
    return picture;
}
