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
    if (worker_.joinable())
        return;
    {
        QMutexLocker locker(&resultLock_);
        path_ = path;
    }
    worker_ = std::thread([this, path] {
        QImage picture = decode(path);
        QMutexLocker locker(&resultLock_);
        picture_ = std::move(picture);
        done_ = true;
    });
}

QImage PicturePrefetch::take(const QString &path)
{
    {
        QMutexLocker locker(&resultLock_);
        if (done_ && path == path_) {
            // Handed over once; a later request decodes again.
            path_.clear();
            return std::move(picture_);
        }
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
