#include "JpegDecoder.h"

#include <turbojpeg.h>

namespace
{
// 32-bit pixels in the byte order of QImage::Format_RGB32, with the fourth
// byte set to 0xFF.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int PixelFormat = TJPF_BGRA;
#else
constexpr int PixelFormat = TJPF_ARGB;
#endif
constexpr int FastFlags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
} // namespace

JpegDecoder::JpegDecoder(Fidelity fidelity)
    : handle(tjInitDecompress()), flags_(fidelity == Fidelity::Fast ? FastFlags : 0)
{
}

JpegDecoder::~JpegDecoder()
{
    if (handle)
        tjDestroy(static_cast<tjhandle>(handle));
}

void JpegDecoder::renew()
{
    if (handle)
        tjDestroy(static_cast<tjhandle>(handle));
    handle = tjInitDecompress();
}

QSize JpegDecoder::headerSize(const QByteArray &frame)
{
    lastHeader = QSize();
    if (!handle || frame.isEmpty())
        return lastHeader;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(frame.constData());
    if (tjDecompressHeader3(static_cast<tjhandle>(handle), data, static_cast<unsigned long>(frame.size()),
                            &width, &height, &subsampling, &colourspace) != 0) {
        // A header that stops the library half-way leaves the handle inside
        // that header, and it would refuse every frame after it, those of
        // every other signal that shares it included.
        renew();
        return lastHeader;
    }
    if (width <= 0 || height <= 0)
        return lastHeader;
    lastHeader = QSize(width, height);
    return lastHeader;
}

QSize JpegDecoder::reducedSize(const QSize &full, int reduction)
{
    // The decoder rounds a reduced side up.
    return QSize((full.width() + reduction - 1) / reduction, (full.height() + reduction - 1) / reduction);
}

int JpegDecoder::reductionFor(const QSize &full, const QSize &wanted)
{
    if (!wanted.isValid() || (wanted.width() <= 0 && wanted.height() <= 0))
        return 1;
    for (int reduction : {8, 4, 2}) {
        const QSize reduced = reducedSize(full, reduction);
        const bool coversWidth = wanted.width() <= 0 || reduced.width() >= wanted.width();
        const bool coversHeight = wanted.height() <= 0 || reduced.height() >= wanted.height();
        if (coversWidth && coversHeight)
            return reduction;
    }
    return 1;
}

JpegDecoder::Result JpegDecoder::decode(const QByteArray &frame, const QSize &wanted, QImage *picture)
{
    const QSize full = headerSize(frame);
    if (!full.isValid()) {
        *picture = QImage();
        return Result::Invalid;
    }
    if (full.width() > MaxSide || full.height() > MaxSide)
        return Result::TooLarge;

    const QSize size = reducedSize(full, reductionFor(full, wanted));
    // Reuse the picture's pixels when they fit and are the picture's own:
    // writing into shared pixels would first copy them.
    if (picture->size() != size || picture->format() != QImage::Format_RGB32 || !picture->isDetached())
        *picture = QImage(size, QImage::Format_RGB32);
    if (picture->isNull())
        return Result::Invalid;

    const auto *data = reinterpret_cast<const unsigned char *>(frame.constData());
    if (tjDecompress2(static_cast<tjhandle>(handle), data, static_cast<unsigned long>(frame.size()),
                      picture->bits(), size.width(), int(picture->bytesPerLine()), size.height(), PixelFormat,
                      flags_) != 0) {
        // A warning (a truncated or slightly damaged frame) still leaves a
        // whole picture; only an error means nothing usable came out.
        if (tjGetErrorCode(static_cast<tjhandle>(handle)) != TJERR_WARNING) {
            renew();
            *picture = QImage();
            return Result::Invalid;
        }
    }
    return Result::Decoded;
}
