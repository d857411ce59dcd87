#pragma once

#include "NodeWire.h"

#include <QByteArray>
#include <QList>
#include <QString>

class PacedQueue;

// Sends a file to the decoder nodes: an announcement on the command port,
// then the file in numbered chunks on port 5000, each chunk twice 10 ms
// apart. The datagrams are queued on a paced queue, so the pauses between
// them never hold the GUI thread; what is queued after an upload leaves
// after its last chunk. Each chunk is cut from the file when it is sent, so
// queueing a large file costs the GUI thread next to nothing.
class PictureUpload
{
public:
    static constexpr int chunkBytes = 7000;
    static constexpr quint16 chunkPort = 5000;
    static constexpr quint16 commandPort = 41234;
    static constexpr int multicastLead = 200; // ms between announcement and first chunk
    static constexpr int unicastLead = 100;
    static constexpr int copyGap = 10; // ms between a chunk's two copies

    PictureUpload(NodeWire &wire, PacedQueue &queue);

    // Chunk datagrams: count and index as 32-bit little-endian numbers,
    // then at most 7000 bytes of the file. An empty file has none.
    static QList<QByteArray> chunks(const QByteArray &data);
    static int chunkCount(const QByteArray &data);
    static QByteArray chunk(const QByteArray &data, int index);
    static QString multicastAnnouncement(const QString &panelId, const QString &name);
    static QString unicastAnnouncement(const QString &panelId, const QString &name);

    // To every node through the command group; the announcement only when
    // `announce` (a node has answered the discovery).
    void multicast(const QString &panelId, const QString &name, const QByteArray &data, bool announce);
    // To one node; false (nothing queued) when ip is no IPv4 address.
    bool unicast(const QString &ip, const QString &panelId, const QString &name, const QByteArray &data);

private:
    void queueDatagram(int gapMs, const QByteArray &bytes, const QHostAddress &to, quint16 port);
    void queueChunks(int leadMs, const QByteArray &data, const QHostAddress &to);

    NodeWire &wire_;
    PacedQueue &queue_;
};
