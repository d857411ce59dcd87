#pragma once

#include <QByteArray>

// Puts the JPEG frames of a preview stream back together from their chunks.
//
// A preview datagram carries the chunk count of its frame in byte 0, the
// chunk's index in byte 4 and a piece of the JPEG from byte 8 on. The
// assembly state (the bytes collected so far and the index of the last
// chunk appended, -1 when no frame is under way) belongs to one receiver
// thread alone, so the assembler works on state that the caller passes in.
class FrameAssembler
{
public:
    static constexpr int HeaderSize = 8;

    enum class Outcome {
        Short,      // fewer than HeaderSize bytes: dropped, the frame under way is kept
        Invalid,    // count 0 or an index not below the count: dropped, the frame under way is kept
        Appended,   // the chunk was appended, more chunks are due
        Complete,   // the chunk completed its frame, which is in Step::frame
        OutOfOrder, // the chunk does not follow: it and the frame under way are dropped
    };

    struct Step {
        Outcome outcome = Outcome::Short;
        // True when a frame under way was given up: by an out-of-order chunk,
        // or by a chunk 0 that starts the next frame before the last one ended.
        bool abandoned = false;
        int count = 0;
        int index = 0;
        // The assembly state before this datagram, for the error line.
        int seq = -1;
        int bufferLength = 0;
        QByteArray frame;
    };

    // Feeds one datagram into the assembly state (buffer, seq).
    static Step feed(const char *data, qint64 size, QByteArray &buffer, int &seq);
    static Step feed(const QByteArray &datagram, QByteArray &buffer, int &seq)
    {
        return feed(datagram.constData(), datagram.size(), buffer, seq);
    }
};
