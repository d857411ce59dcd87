#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// The subtitle picture and its frame: the text drawn in one colour on a
// background colour into a 12-bit RGB picture, and that picture turned into
// a YUV 4:2:0 frame (luma rows, then rows of V,U pairs) in which only the
// pixels of the text colour carry a value.
class SubtitleFrame
{
public:
    struct Yuv {
        int y = 0;
        int u = 0;
        int v = 0;
    };

    // The text centred in a picture as wide as its advance (rounded up to
    // even) and `height` high; a null picture for an empty text or a height
    // below 1.
    static QImage render(const QString &text, const QFont &font, const QColor &fontCol, const QColor &bkCol,
                         int height);

    // The frame of a picture: W x H luma bytes, each the Y of the top-left
    // pixel of its 2 x 2 block, then H/2 rows of W bytes holding W/2 pairs
    // V, U of the top-left pixel of each block. A pixel is a text pixel when
    // each channel lies within 9 of the text colour as the 12-bit picture
    // holds it; text pixels take the text colour's Y, U and V, every other
    // pixel 0. The background colour is not used.
    static QByteArray frameYUV420(const QImage &image, const QColor &bkCol, const QColor &fontCol);

    // Y, U and V of a colour (integer coefficients, arithmetic shifts,
    // clamped to 0..255).
    static Yuv yuvOf(const QColor &colour);
    // A colour as the 12-bit picture stores it, read back with each 4-bit
    // channel widened by repeating its nibble.
    static QColor quantised(const QColor &colour);
};
