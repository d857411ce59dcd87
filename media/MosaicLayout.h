#pragma once

#include <QImage>
#include <QRect>
#include <QVector>

// The tiles of a transmit node's mosaic frame: pictures of several cameras
// of 640 x 360 pixels each, three by three (type 9) or two by two (type 4),
// in row order.
class MosaicLayout
{
public:
    static constexpr int TileWidth = 640;
    static constexpr int TileHeight = 360;

    // Whether a layout type stores tiles at all; other types store nothing.
    static bool storesTiles(int type) { return type == 9 || type == 4; }

    // The rectangle of tile position j (from 0) in a mosaic of the given
    // type; a null rectangle for a type that stores nothing.
    static QRect tileRect(int type, int position);

    // Copies of the first `count` tiles of a decoded mosaic; empty for a type
    // that stores nothing.
    static QVector<QImage> cut(const QImage &mosaic, int type, int count);
};
