#include "SubtitleFrame.h"

#include "Log.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cstdlib>

namespace
{
int clampByte(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// The 12-bit pixel at (x, y) of a picture in Format_RGB444, each channel
// widened to 8 bits by repeating its nibble.
QRgb pixel444(const QImage &image, int x, int y)
{
    const quint16 p = reinterpret_cast<const quint16 *>(image.constScanLine(y))[x];
    const int r = (p >> 8) & 0xF;
    const int g = (p >> 4) & 0xF;
    const int b = p & 0xF;
    return qRgb(r * 17, g * 17, b * 17);
}
} // namespace

QImage SubtitleFrame::render(const QString &text, const QFont &font, const QColor &fontCol,
                             const QColor &bkCol, int height)
{
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    const int width = advance + (advance % 2);
    if (width <= 0 || height <= 0)
        return QImage();
    // Painted at 8 bits per channel (the raster engine's fast path) and
    // then stored in the 12-bit format.
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.fillRect(canvas.rect(), bkCol);
    painter.setFont(font);
    painter.setPen(QPen(fontCol, 1));
    painter.drawText(canvas.rect(), Qt::AlignCenter, text);
    painter.end();
    return canvas.convertToFormat(QImage::Format_RGB444);
}

SubtitleFrame::Yuv SubtitleFrame::yuvOf(const QColor &colour)
{
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    Yuv yuv;
    // >> on a negative int is an arithmetic shift with every compiler the
    // program is built with (and guaranteed from C++20).
    yuv.y = qMin(255, (77 * r + 150 * g + 29 * b + 128) >> 8);
    yuv.u = clampByte(((131 * b - 44 * r - 78 * g + 128) >> 8) + 128);
    yuv.v = clampByte(((131 * r - 110 * g - 21 * b + 128) >> 8) + 128);
    return yuv;
}

QColor SubtitleFrame::quantised(const QColor &colour)
{
    QImage one(1, 1, QImage::Format_RGB444);
    one.fill(colour);
    return QColor(pixel444(one, 0, 0));
}

QByteArray SubtitleFrame::frameYUV420(const QImage &source, const QColor &bkCol, const QColor &fontCol)
{
    Q_UNUSED(bkCol);
    if (source.isNull())
        return QByteArray();
    const QImage image =
        source.format() == QImage::Format_RGB444 ? source : source.convertToFormat(QImage::Format_RGB444);
    const int w = image.width();
    const int h = image.height();

    // The text pixels hold the text colour as the 12-bit picture stores it,
    // so the comparison is made with that colour; the values written are
    // those of the colour asked for.
    const QColor key = quantised(fontCol);
    const int rk = key.red();
    const int gk = key.green();
    const int bk = key.blue();
    const Yuv text = yuvOf(fontCol);
    auto isText = [&](int x, int y) {
        const QRgb p = pixel444(image, x, y);
        return std::abs(qRed(p) - rk) <= 9 && std::abs(qGreen(p) - gk) <= 9 && std::abs(qBlue(p) - bk) <= 9;
    };

    const int chromaRows = h / 2;
    QByteArray frame(w * h + w * chromaRows, '\0');
    char *luma = frame.data();
    char *chroma = frame.data() + w * h;

    // Each 2 x 2 block (the last row or column of an odd size counts as a
    // block of its own) takes the values of its top-left pixel: its luma
    // pixels all, and the block's V,U pair in chroma row r when the block
    // lies within the H/2 chroma rows and W/2 pairs.
    for (int top = 0; top < h; top += 2) {
        const int r = top / 2;
        for (int left = 0; left < w; left += 2) {
            if (!isText(left, top))
                continue;
            const int k = left / 2;
            for (int i = top; i < qMin(top + 2, h); ++i)
                for (int j = left; j < qMin(left + 2, w); ++j)
                    luma[i * w + j] = char(text.y);
            if (r < chromaRows && k < w / 2) {
                chroma[r * w + 2 * k] = char(text.v);
                chroma[r * w + 2 * k + 1] = char(text.u);
            }
        }
    }
    logLine(5238, "frameYUV420") << w * h / 2;
    logLine(5263, "frameYUV420") << frame.size();
    return frame;
}
