/*
 * Generates the benchmark's pack bytes and splits them into numbered chunks; both chunk() and
 * leftOutOfFirstPass() count chunks through chunkCount().
 */
#include "DownloadPack.h"

#include <QtEndian>

namespace DownloadPack
{

QByteArray bytes(int size)
{
    QByteArray pack(size, '\0');
    quint32 x = 2463534242u;
    // Only whole 4-byte words are filled, so a size not divisible by 4 keeps its last bytes zero.
    for (int i = 0; i + 4 <= size; i += 4) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        qToLittleEndian(x, reinterpret_cast<uchar *>(pack.data() + i));
    }
    return pack;
}

int chunkCount(int size)
{
    // Rounds up: 25 000 000 bytes give 3572 chunks, the last holding 3000 bytes.
    return (size + ChunkPayload - 1) / ChunkPayload;
}

QByteArray chunk(const QByteArray &pack, int index)
{
    const int count = chunkCount(pack.size());
    QByteArray d(8, '\0');
    qToLittleEndian(quint32(count), reinterpret_cast<uchar *>(d.data()));
    qToLittleEndian(quint32(index), reinterpret_cast<uchar *>(d.data() + 4));
    return d + pack.mid(index * ChunkPayload, ChunkPayload);
}

bool droppedInFirstPass(int index)
{
    return index % 100 == 37;
}

int leftOutOfFirstPass(int size)
{
    int n = 0;
    for (int i = 0; i < chunkCount(size); ++i)
        n += droppedInFirstPass(i) ? 1 : 0;
    return n;
}

} // namespace DownloadPack
