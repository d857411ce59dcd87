#pragma once

#include "ModelRecords.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// A wall background cut for the outputs of a panel: the picture stretched
// to the panel's pixel size (aspect ignored, fast scaling), one JPEG piece
// per output rectangle, and the command that makes "bk.jpg" each output's
// background. Pure: it runs in a worker thread.
class BackgroundPieces
{
public:
    struct Piece {
        int output = -1; // index into nodePos
        QString address;
        QRect rect;
        bool standard = false; // 1920 or 3840 wide, 1080 or 2160 high
        QByteArray jpeg;
        QByteArray command; // the "setBaseMap" JSON
    };
    struct Result {
        QSize stretched; // null when the panel has no valid size
        QList<Piece> pieces;
        QList<int> skipped; // outputs without an address
    };

    static Result cut(const QImage &picture, const panel_data &panel);

    static bool isStandardSize(const QSize &size);
    // [x, y, w, h] for a standard-size output, [0, 0, w, h] otherwise, in
    // both "picture_crop" and "picture_size".
    static QByteArray command(const QRect &rect);
};
