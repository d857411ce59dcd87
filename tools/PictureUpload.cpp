/*
 * Builds the chunk datagrams and announcements of a file upload and queues them on the paced
 * queue, where each queued task writes one datagram through the node wire when its gap has passed.
 * The public entry points queue an announcement (or an empty placeholder), then two copies of
 * every chunk, and the queue's order keeps later tasks behind the last chunk. The wire and queue
 * are held by reference, so both must outlive every queued task.
 */
#include "PictureUpload.h"

#include "Log.h"
#include "NodeProtocol.h"
#include "PacedQueue.h"
#include "ProjectText.h"

PictureUpload::PictureUpload(NodeWire &wire, PacedQueue &queue) : wire_(wire), queue_(queue) {}

int PictureUpload::chunkCount(const QByteArray &data)
{
    // Rounds up. For example, 14001 bytes gives (14001 + 6999) / 7000 = 3, and an empty file gives
    // 0.
    return (data.size() + chunkBytes - 1) / chunkBytes;
}

QByteArray PictureUpload::chunk(const QByteArray &data, int index)
{
    const int count = chunkCount(data);
    // The last chunk carries only what is left. For index 2 of 14001 bytes, mid(14000, 7000)
    // yields 1 byte.
    return ProjectText::intToBytes(count) + ProjectText::intToBytes(index) +
           data.mid(index * chunkBytes, chunkBytes);
}

QList<QByteArray> PictureUpload::chunks(const QByteArray &data)
{
    QList<QByteArray> list;
    for (int i = 0; i < chunkCount(data); ++i)
        list << chunk(data, i);
    return list;
}

QString PictureUpload::multicastAnnouncement(const QString &panelId, const QString &name)
{
    return QStringLiteral("{UploadFile;%1;%2;224.168.1.1,5000,7008}").arg(panelId, name);
}

QString PictureUpload::unicastAnnouncement(const QString &panelId, const QString &name)
{
    return QStringLiteral("{UploadFile;%1;%2;0.0.0.0,5000,7008}").arg(panelId, name);
}

void PictureUpload::queueDatagram(int gapMs, const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    // The lambda runs later on the queue, so it holds a pointer to the wire and its own copies of
    // the bytes and address.
    NodeWire *wire = &wire_;
    queue_.enqueue(gapMs, [wire, bytes, to, port] { wire->write(UdpChannel::Send, bytes, to, port); });
}

void PictureUpload::queueChunks(int leadMs, const QByteArray &data, const QHostAddress &to)
{
    // Each chunk is cut when it is sent: queueing a large file costs the
    // GUI thread next to nothing.
    NodeWire *wire = &wire_;
    const int count = chunkCount(data);
    for (int i = 0; i < count; ++i) {
        // The lambda holds its own copy of data, so the queue keeps the file alive until the last
        // send has run.
        auto send = [wire, data, i, to] { wire->write(UdpChannel::Send, chunk(data, i), to, chunkPort); };
        // Only chunk 0 waits the lead. Each later chunk follows the previous chunk's second copy
        // with no gap.
        queue_.enqueue(i == 0 ? leadMs : 0, send);
        // The same task is queued again, so every chunk is sent twice, copyGap ms apart.
        queue_.enqueue(copyGap, send);
    }
    // Whatever follows the upload keeps the lead from the announcement
    // even when there is no chunk.
    if (count == 0)
        queue_.enqueue(leadMs, nullptr);
}

void PictureUpload::multicast(const QString &panelId, const QString &name, const QByteArray &data,
                              bool announce)
{
    const QHostAddress group(QString::fromLatin1(NodeProtocol::commandGroup));
    if (announce) {
        const QString text = multicastAnnouncement(panelId, name);
        logLine(4703, "UploadFile") << "UploadFile" << text;
        queueDatagram(0, NodeWire::encode(text, TextEncoding::Latin1), group, commandPort);
    } else {
        // The lead counts from now, announcement or not.
        queue_.enqueue(0, nullptr);
    }
    // The chunks go to the same group address as the announcement.
    queueChunks(multicastLead, data, group);
}

bool PictureUpload::unicast(const QString &ip, const QString &panelId, const QString &name,
                            const QByteArray &data)
{
    QHostAddress to;
    // Text that does not parse as an address fails here, and so does an IPv6 address.
    if (!to.setAddress(ip) || to.protocol() != QAbstractSocket::IPv4Protocol) {
        logLine(4686, "UploadFile") << "not an IPv4 address:" << ip;
        return false;
    }
    queueDatagram(0, NodeWire::encode(unicastAnnouncement(panelId, name), TextEncoding::Latin1), to,
                  commandPort);
    queueChunks(unicastLead, data, to);
    // This is queued after the chunks, so "ok" is logged only once the last chunk has been
    // written.
    queue_.enqueue(0, [] { logLine(4687, "UploadFile") << "ok"; });
    return true;
}
