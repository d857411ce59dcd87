#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

// Bounds on what a project file, a picture pack or a node's reply may ask
// of the client. Anything beyond is cut or refused with a log line, so a
// hostile or broken input can neither exhaust memory nor stall the GUI.
class InputLimits
{
public:
    // Smallest design size ("UISize") a project may have, per side: below
    // it every widget would be scaled up by the screen size.
    static constexpr int minDesignSide = 10;
    // Largest side of any scaled item, picture or texture, in screen pixels.
    static constexpr int maxItemSide = 16384;
    // Range of a design coordinate or size read from a project.
    static constexpr int maxCoordinate = 1 << 20;
    // Longest line of a project text (and so longest key value), in
    // characters; longer lines are cut.
    static constexpr int maxLineLength = 65536;
    // Longest name (signal, multi-signal, group, page, picture), in
    // characters.
    static constexpr int maxNameLength = 256;
    // Largest picture of the pack, per side; larger ones are not decoded.
    static constexpr int maxPictureSide = 8192;
    // Tiles one window shows at most (rows times columns of a multi-signal).
    static constexpr int maxTilesPerWindow = 64;
    // Pictures a pack holds at most; the records after them are not read.
    static constexpr int maxPackPictures = 4096;
    // Pages a project makes at most; the Page blocks after them are left
    // out.
    static constexpr int maxPages = 512;

    // A decimal number clamped to [low, high]; 0 (clamped) when the text is
    // no number. outOfRange is set when the text was no number or beyond.
    static int boundedInt(QStringView text, int low, int high, bool *outOfRange = nullptr);

    // A design coordinate or size already read as a number, held to
    // +-maxCoordinate, so that an edge computed from two of them cannot
    // overflow.
    static int coordinate(int value);

    // "x,y,WxH" to a rectangle, coordinates within +-maxCoordinate, sizes
    // within 0..maxCoordinate.
    static QRect rectFrom(QStringView pos, bool *outOfRange = nullptr);
    // "WxH" to a size within 0..maxCoordinate.
    static QSize sizeFrom(QStringView text, bool *outOfRange = nullptr);

    // Cuts every line (CR LF or LF ended) of the text to maxLineLength
    // characters; returns how many lines were cut.
    static int capLines(QString &text);

    // The name cut to maxNameLength characters; cut is set when it was.
    static QString cappedName(const QString &name, bool *cut = nullptr);
};
