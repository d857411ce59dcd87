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
//
// Chunks that announce different counts are kept apart, one set per count.
// When the node announced the file's MD5, the bytes decide: a set that
// completes with that MD5 is the file, and one that completes with other
// bytes is dropped; forged chunks of another count can delay such a
// download but never take the place of the node's chunks. Without a digest
// nothing tells the node's chunks from a forger's, so chunks of the transfer
// that disagree (another count, or two different copies of one chunk) refuse
// the whole transfer at the next silence, however complete a set is, and the
// file is asked for again: the repeat decides, never the first whole set. A
// file that nobody disturbs is handed over at the first silence, a file of
// one chunk too.
class ChunkCollector
{
public:
    // The largest chunk count a transfer may announce; 65,536 chunks of
    // 7000 bytes is about 460 MB, far beyond any project or picture pack.
    static constexpr int maxChunks = 65536;
    // The counts kept apart at one time; a further count takes the place of
    // the set holding the fewest bytes (then the fewest chunks, then the
    // newest), never that of the set the next silence reports or the one
    // whose missing chunks were asked for.
    static constexpr int maxSets = 8;
    // The laid-out file grows to at most this many times the bytes held, or
    // this floor, whichever is more.
    static constexpr int layoutSlack = 4;
    static constexpr qint64 layoutFloorBytes = 1 << 20;
    static constexpr int headerSize = 8;
    // Downloads come in chunks of 7000 bytes; the payloads held together, in
    // all sets, never exceed what the largest transfer would carry. Past it
    // the set holding the most bytes is dropped.
    static constexpr qint64 maxBytes = qint64(maxChunks) * 7000;

    // A new transfer from the node at `node`: what an earlier transfer left
    // is dropped, and only that node's chunks count from now on. With a
    // `digest` (the file's MD5 as hex text), only a set with that MD5
    // completes.
    void begin(const QHostAddress &node, const QByteArray &digest = QByteArray());
    // No transfer outstanding: later chunks are ignored.
    void cancel();

    bool outstanding() const { return outstanding_; }
    // The chunk count and the chunks held of the set the next silence
    // reports (the file's once it is whole); 0 before the first chunk.
    int expected() const;
    int held() const;
    // Sets that completed with another digest than the one announced, since
    // the start.
    int digestMismatches() const { return digestMismatches_; }
    // Transfers refused, since the start, because their chunks disagreed
    // (only without a digest).
    int disturbedTransfers() const { return disturbedTransfers_; }

    struct Step {
        int count = 0;
        int index = 0;
        int held = 0; // of the chunk's own set
        float fraction = 0;
    };
    // Takes one datagram. Nothing (the datagram is ignored) when no transfer
    // is outstanding, it comes from another sender, it is shorter than the
    // header, or its count is 0 or above the cap.
    // A repeated index keeps the first copy; an index not below the count is
    // not stored; both still count as a step of the burst.
    std::optional<Step> take(const QByteArray &datagram, const QHostAddress &from);

    // Why a transfer was refused.
    enum class Refusal {
        None,
        // The set being collected was whole, with another MD5 than the one
        // the node announced.
        Digest,
        // Without a digest: chunks of the transfer disagreed.
        Disagreement,
    };
    struct Handover {
        QByteArray data; // the file, or the missing indexes as "1,3"
        bool complete = false;
        // No file: the transfer was refused (see Refusal). Nothing is held;
        // the file is to be asked for again.
        bool refused = false;
        Refusal reason = Refusal::None;
    };
    // The burst has ended. Without a digest, chunks that disagreed since the
    // start refuse the transfer. Else the whole file when a set is complete
    // (the transfer is then over); else the refusal of the set being
    // collected, when it completed with another digest since the last
    // silence (a set of another count, held beside a set with more chunks,
    // is dropped by itself and refuses nothing); else the missing indexes,
    // in ascending order, of the set nearest to completion (the chunks stay,
    // so a repeat request completes the collection). Nothing when no chunk
    // is held, nothing was refused or no transfer is outstanding.
    std::optional<Handover> silence();

    // A header field: 32-bit little-endian, a value with the top bit set
    // reads as 0. Fewer than four bytes are read as a shorter number.
    static int readField(const QByteArray &bytes, int offset);

private:
    // The chunks of one announced count.
    struct Set {
        int count = 0;
        qint64 bytesHeld = 0;
        int held = 0;
        // Order of creation, for the choice of a set to drop.
        quint64 made = 0;
        // Whole and, when a digest was announced, with that digest.
        bool whole = false;
        // Which indexes are held: one bit per chunk of the count.
        std::vector<bool> isHeld;
        // The payloads that fit the file's layout, each at index x stride
        // (the payload size of every chunk but the last), so that the whole
        // file is handed over without being put together. It grows with the
        // chunks that arrive, never beyond a few times the bytes held: the
        // count or index a chunk states does not make it grow by itself.
        QByteArray file;
        int stride = 0;
        // The payloads that do not fit that layout (another size, or too far
        // ahead of what is held), by index; joined in at the handover.
        QMap<int, QByteArray> apart;

        // Stores the payload of a new chunk `index`.
        void store(int index, const char *payload, int size);
        // The payload of held chunk `index`.
        QByteArray payloadOf(int index) const;
        QByteArray joined();
        QByteArray digest() const;
    };

    void clearChunks();
    // The set of `count`, made when there is none (dropping one when
    // maxSets are kept).
    Set &setOf(int count);
    // Whether a repeated copy of held chunk `index` differs from the one held.
    static bool differs(const Set &set, int index, const char *payload, int size);
    // Drops a whole set that is not the file announced; the next silence
    // tells it when it was the set being collected.
    void refuse(const Set *set);
    // Makes room for `size` more bytes in `target`; false when `target`
    // itself holds the most and must not grow.
    bool makeRoom(const Set *target, qint64 size);
    void drop(const Set *set);
    qint64 bytesHeld() const;
    // The whole set, or the one the next missing list is for; null when
    // nothing is held.
    const Set *leading() const;

    bool outstanding_ = false;
    QHostAddress node_;
    QByteArray digest_;
    // Sets in order of creation.
    std::vector<Set> sets_;
    quint64 made_ = 0;
    // The count of the last file handed over, for expected().
    int handedCount_ = 0;
    int digestMismatches_ = 0;
    int disturbedTransfers_ = 0;
    // The count of the first chunk taken since the start; 0 before it.
    int firstCount_ = 0;
    // Since the start: a chunk of another count than the first, or two
    // different copies of one chunk (decides only without a digest).
    bool disagreed_ = false;
    // Since the last silence: the most chunks a set dropped for its digest
    // held (-1: none dropped), and whether one was the set asked for.
    int refusedHeld_ = -1;
    bool refusedAsked_ = false;
    // The count whose missing chunks the last silence listed; 0 for none.
    int askedCount_ = 0;
};
