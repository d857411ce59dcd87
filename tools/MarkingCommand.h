#pragma once

#include <QString>

// The marking commands to an encoder (brace texts, Latin-1, UDP port 12346).
class MarkingCommand
{
public:
    static constexpr quint16 port = 12346;

    static QString start() { return QStringLiteral("{StartMark;0,0}"); }
    static QString end() { return QStringLiteral("{EndMark;0}"); }
    static QString clear() { return QStringLiteral("{ClearMark;0}"); }
    static QString toPoint(int x, int y);
    // w and h are negative for a rectangle dragged up or to the left.
    static QString frame(int x, int y, int w, int h);
    // w is the pen size, colour a "#" and hexadecimal digits.
    static QString startPoint(int x, int y, int w, const QString &colour);

    // The colour text without its first character read as one hexadecimal
    // number; 0 when that is not hexadecimal or does not fit a signed 32-bit
    // number.
    static int colourNumber(const QString &colour);
};
