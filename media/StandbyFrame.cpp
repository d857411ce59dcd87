/*
 * Reassembles a frame from in-order chunks; header byte 0 holds the chunk count and byte 4 the
 * chunk's index.
 */
#include "StandbyFrame.h"

bool StandbyFrame::feed(const char *data, qint64 size, QByteArray *frame)
{
    if (size < HeaderSize)
        return false;
    const int count = int(uchar(data[0]));
    const int index = int(uchar(data[4]));
    if (index != seq_ + 1) {
        seq_ = -1;
        buffer_.clear();
        return false;
    }
    ++seq_;
    buffer_.append(data + HeaderSize, int(size - HeaderSize));
    // With count 3, index 2 makes seq_ 2 and completes the frame.
    if (seq_ + 1 != count)
        return false;
    *frame = buffer_;
    buffer_.clear();
    seq_ = -1;
    return true;
}
