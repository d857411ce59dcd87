#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>

#include <optional>
#include <vector>

// Collects the numbered chunks of one file download. A chunk datagram holds
// the chunk count of the whole file and the chunk's index (32-bit
// little-endian each), then the payload. Plain state with no locking and no
// socket: the download thread keeps it under its lock.
class ChunkCollector
{
public:
    // The largest chunk count a transfer may announce; 65,536 chunks of
    // 7000 bytes is about 460 MB, far beyond any project or picture pack.
    static constexpr int maxChunks = 65536;
    // The laid-out file grows to at most this many times the bytes held, or
    // this floor, whichever is more.
    static constexpr int layoutSlack = 4;
    static constexpr qint64 layoutFloorBytes = 1 << 20;
    static constexpr int headerSize = 8;
    // Downloads come in chunks of 7000 bytes; the payloads held together
    // never exceed what the largest transfer would carry.
    static constexpr qint64 maxBytes = qint64(maxChunks) * 7000;

    // A new transfer from the node at `node`: what an earlier transfer left
    // is dropped, and only that node's chunks count from now on.
    void begin(const QHostAddress &node);
    // No transfer outstanding: later chunks are ignored.
    void cancel();

    bool outstanding() const { return outstanding_; }
    // The chunk count of the transfer, set by its first chunk; 0 before.
    int expected() const { return expected_; }
    int held() const { return held_; }

    struct Step {
        int count = 0;
        int index = 0;
        int held = 0;
        float fraction = 0;
    };
    // Takes one datagram. Nothing (the datagram is ignored) when no transfer
    // is outstanding, it comes from another sender, it is shorter than the
    // header, or its count is 0, above the cap or not the transfer's count.
    // When more chunks in a row carry one other count than the transfer
    // holds chunks, the transfer starts again with that count.
    // A repeated index keeps the first copy; an index not below the count is
    // not stored; both still count as a step of the burst.
    std::optional<Step> take(const QByteArray &datagram, const QHostAddress &from);

    struct Handover {
        QByteArray data; // the file, or the missing indexes as "1,3"
        bool complete = false;
    };
    // The burst has ended: the whole file when every chunk is held (the
    // transfer is then over), else the missing indexes in ascending order
    // (the chunks stay, so a repeat request completes the collection).
    // Nothing when no chunk of a transfer is held or outstanding.
    std::optional<Handover> silence();

    // A header field: 32-bit little-endian, a value with the top bit set
    // reads as 0. Fewer than four bytes are read as a shorter number.
    static int readField(const QByteArray &bytes, int offset);

private:
    void clearChunks();
    // Stores the payload of a new chunk `index`.
    void store(int index, const char *payload, int size);
    // The payload of held chunk `index`.
    QByteArray payloadOf(int index) const;

    bool outstanding_ = false;
    QHostAddress node_;
    int expected_ = 0;
    qint64 bytesHeld_ = 0;
    int held_ = 0;
    // Chunks in a row whose count contradicts the transfer's.
    int rivalCount_ = 0;
    int rivalSeen_ = 0;
    // Which indexes are held: one bit per chunk of the stated count.
    std::vector<bool> isHeld_;
    // The payloads that fit the file's layout, each at index x stride (the
    // payload size of every chunk but the last), so that the whole file is
    // handed over without being put together. It grows with the chunks that
    // arrive, never beyond a few times the bytes held: the count or index a
    // chunk states does not make it grow by itself.
    QByteArray file_;
    int stride_ = 0;
    // The payloads that do not fit that layout (another size, or too far
    // ahead of what is held), by index; joined in at the handover.
    QMap<int, QByteArray> apart_;
};
