#include "StandbyFrame.h"

bool StandbyFrame::feed(const char *data, qint64 size, QByteArray *frame)
{
    if (size < HeaderSize)
        return false;
    const int count = int(uchar(data[0]));
    const int index = int(uchar(data[4]));
    if (index != m_seq + 1) {
        m_seq = -1;
        m_buffer.clear();
        return false;
    }
    ++m_seq;
    m_buffer.append(data + HeaderSize, int(size - HeaderSize));
    if (m_seq + 1 != count)
        return false;
    *frame = m_buffer;
    m_buffer.clear();
    m_seq = -1;
    return true;
}
