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
// When the node announced the file's MD5, the bytes decide: a set keeps a
// few different copies of a chunk, and the file is the combination of
// copies whose MD5 is the one announced, the set's own chunks first and,
// for an index the set lacks, a copy that came with another count. A forged
// copy of a chunk, or a forged count, then costs neither a repeat nor the
// file; a set of other bytes is not the file and refuses nothing while a
// set still waits for chunks. Without a digest nothing tells the node's
// chunks from a forger's, so chunks of the transfer that disagree (another
// count, or two different copies of one chunk) refuse the whole transfer
// at the next silence, however complete a set is, and the file is asked for
// again: the repeat decides, never the first whole set. A file that nobody
// disturbs is handed over at the first silence, a file of one chunk too.
class ChunkCollector
{
public:
    // The largest chunk count a transfer may announce; 65,536 chunks of
    // 7000 bytes is about 460 MB, far beyond any project or picture pack.
    static constexpr int maxChunks = 65536;
    // The counts kept apart at one time; a further count takes the place of
    // the set holding the fewest bytes (then the fewest chunks, then the
    // newest), never that of the set the next silence reports or the one
    // whose missing chunks were asked for, nor, while another can go, that
    // of a whole set whose copies are still to be tried.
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
    // With a digest: the different copies a set keeps of one chunk (the
    // first and three more: the node's beside a forger's copy of each of a
    // few requests); a further copy is ignored.
    static constexpr int maxCopies = 4;
    // With a digest: the chunks, of all sets, that hold more than one copy;
    // a further different copy of another chunk is ignored. With
    // maxCopies, the copies beside the first are at most 16 x 3 payloads
    // (about 340 KB of 7000-byte chunks).
    static constexpr int maxDisputed = 16;
    // With a digest: the combinations whose MD5 is taken at the silences
    // of one transfer, from begin() to the hand-over, beside the first
    // copies of each set, which are tried as they complete (as a file that
    // nobody disturbs always is: a cost of the bytes that came). Each costs
    // one pass over the file (10 MB took 90 to 140 ms on a test machine at
    // a load of 40), in the download thread, while the login waits 1.5 s
    // more at most for the next chunk. 4 covers one forged copy on each of
    // two chunks, twice what one forged datagram a request brings. Past it
    // a set that still lacks chunks has them asked for; a whole one is not
    // taken, and without another the transfer is refused.
    static constexpr int maxTrials = 4;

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
    // Combinations whose MD5 was taken, and those of them with another MD5
    // than the one announced, since the start.
    int digestTrials() const { return digestTrials_; }
    int digestMismatches() const { return digestMismatches_; }
    // The payload bytes held, copies included.
    qint64 bytesHeld() const;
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
    // A repeated index keeps the first copy (with a digest, also a few
    // different ones); an index not below the count is not stored; both
    // still count as a step of the burst.
    std::optional<Step> take(const QByteArray &datagram, const QHostAddress &from);

    // Why a transfer was refused.
    enum class Refusal {
        None,
        // With a digest: no combination of the copies held has the MD5 the
        // node announced (or maxTrials ran out), and no set waits for
        // chunks.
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
    // (with a digest: when a combination of the copies has the digest; the
    // transfer is then over); else, with a digest, the refusal when no set
    // still lacks chunks (every set held is whole and of other bytes, or
    // past maxTrials); else the missing indexes, in ascending order, of the set
    // nearest to completion (the chunks stay, so a repeat request completes
    // the collection). Nothing when no chunk is held or no transfer is
    // outstanding.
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
        // With a digest: the combination of the first copies was tried.
        bool firstTried = false;
        // Counts what was stored in this set; searched: its value when every
        // combination of a whole set had been tried.
        quint64 version = 0;
        quint64 searched = ~quint64(0);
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
        // With a digest: the further different copies of held chunks.
        QMap<int, QList<QByteArray>> copies;

        // Stores the payload of a new chunk `index`.
        void store(int index, const char *payload, int size);
        // The payload of held chunk `index`.
        QByteArray payloadOf(int index) const;
        QByteArray joined();
    };

    void clearChunks();
    // The set of `count`, made when there is none (dropping one when
    // maxSets are kept).
    Set &setOf(int count);
    // Whether a repeated copy of held chunk `index` differs from the one held.
    static bool differs(const Set &set, int index, const char *payload, int size);
    // With a digest: keeps a different copy of held chunk `index` of the set
    // of `count`, within maxCopies, maxDisputed and maxBytes.
    void keepCopy(int count, int index, const char *payload, int size);
    int disputed() const;
    // Makes room for `size` more bytes in `target`; false when `target`
    // itself holds the most and must not grow.
    bool makeRoom(const Set *target, qint64 size);
    void drop(const Set *set);
    // With a digest: a whole set all of whose combinations were tried.
    static bool spent(const Set &set)
    {
        return set.held == set.count && !set.whole && set.searched == set.version;
    }
    // The whole set, or the one the next missing list is for; null when
    // nothing is held. lacking: only a set that lacks chunks of its own.
    const Set *leading(bool lacking = false) const;
    // One MD5 trial; a counted one only within maxTrials (false when none
    // is left).
    bool trial(const std::vector<QByteArray> &chunks, bool &matches, bool counted);
    // With a digest: tries the combinations of the sets' copies, within
    // maxTrials; the file when one has the digest, and its chunk count.
    std::optional<QByteArray> search(int &count);

    bool outstanding_ = false;
    QHostAddress node_;
    QByteArray digest_;
    // Sets in order of creation.
    std::vector<Set> sets_;
    quint64 made_ = 0;
    // The count of the last file handed over, for expected().
    int handedCount_ = 0;
    int digestTrials_ = 0;
    int digestMismatches_ = 0;
    int disturbedTransfers_ = 0;
    // The MD5 trials of this transfer.
    int trials_ = 0;
    // Counts what was stored in any set, for the sets that lack chunks of
    // their own and borrow them from sets of other counts; searchedAt: its
    // value at the last search.
    quint64 stored_ = 0;
    quint64 searchedAt_ = ~quint64(0);
    // The count of the first chunk taken since the start; 0 before it.
    int firstCount_ = 0;
    // Since the start: a chunk of another count than the first, or two
    // different copies of one chunk (decides only without a digest).
    bool disagreed_ = false;
    // The count whose missing chunks the last silence listed; 0 for none.
    int askedCount_ = 0;
};
