#pragma once

#include <QByteArray>

// The frame assembly of the standby preview receiver for one sender: the
// chunks collected so far and the index of the last one, -1 when no frame is
// under way. A chunk that does not follow the last one resets the assembly
// (and is dropped); a datagram shorter than its 8-byte header is dropped and
// changes nothing.
class StandbyFrame
{
public:
    static constexpr int HeaderSize = 8;

    // Feeds one datagram; true when it completed a frame, which is then in
    // *frame (the assembly is idle again).
    bool feed(const char *data, qint64 size, QByteArray *frame);
    bool feed(const QByteArray &datagram, QByteArray *frame)
    {
        return feed(datagram.constData(), datagram.size(), frame);
    }

    int seq() const { return seq_; }
    int collected() const { return buffer_.size(); }

private:
    QByteArray buffer_;
    int seq_ = -1;
};
