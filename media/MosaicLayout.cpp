/*
 * Finds where each tile sits in a mosaic and copies the tiles out; position j lies at column j mod
 * columns and row j div columns.
 */
#include "MosaicLayout.h"

QRect MosaicLayout::tileRect(int type, int position)
{
    if (!storesTiles(type) || position < 0)
        return QRect();
    // For example, position 5 of type 9 is column 2, row 1, which gives x 1280 and y 360.
    const int columns = type == 9 ? 3 : 2;
    return QRect((position % columns) * TileWidth, (position / columns) * TileHeight, TileWidth, TileHeight);
}

QVector<QImage> MosaicLayout::cut(const QImage &mosaic, int type, int count)
{
    QVector<QImage> tiles;
    if (!storesTiles(type))
        return tiles;
    tiles.reserve(count);
    for (int j = 0; j < count; ++j)
        tiles.append(mosaic.copy(tileRect(type, j)));
    return tiles;
}
