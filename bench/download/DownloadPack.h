#pragma once

#include <QByteArray>
#include <QList>

// The picture packs of the download benchmark and their chunks, the same
// on the sender's and the client's side.
namespace DownloadPack
{
constexpr int ChunkPayload = 7000;
// The pack of a size: bytes that no two chunks share, so a chunk put in
// the wrong place shows.
QByteArray bytes(int size);
int chunkCount(int size);
// Chunk `index` of the pack in the file-chunk form: count and index as
// 32-bit little-endian numbers, then the payload.
QByteArray chunk(const QByteArray &pack, int index);
// The chunks of the first pass that the sender leaves out: one in a hundred.
bool droppedInFirstPass(int index);
// How many chunks of a pack of `size` bytes the first pass leaves out.
int leftOutOfFirstPass(int size);
} // namespace DownloadPack
