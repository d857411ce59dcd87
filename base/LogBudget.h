#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Bounds what the traffic of one socket may write to the log, so that no
// peer, and no flood from forged addresses, can spend the day's log. Each
// line is paid for from a bucket of bytes of the log file that refills at a
// steady rate; a line the bucket cannot pay for is left out and counted against
// its sender, and so is a datagram dropped unread. The counts are written
// as a few lines (a handful of senders by name, the rest together) at most
// once per report interval, never the datagrams' text.
//
// A socket's own peers (the host server, the nodes of the project) may be
// given a share of their own: a second bucket that only their lines spend,
// so that no other sender, at whatever rate, leaves the node's replies
// unlogged. Their lines pay from that share first, then from the common
// bucket.
//
// One per socket, owned by the thread that reads the socket; not locked.
class LogBudget
{
public:
    // A monotonic clock in milliseconds.
    using Clock = std::function<qint64()>;

    struct Limits {
        // What a quiet socket may write at once.
        qint64 burstBytes = 32768;
        // The steady rate: a line of a reply every second or two, so that
        // a socket flooded all day writes 17 MB at most.
        qint64 bytesPerSecond = 192;
        // How often the counts are written at most.
        qint64 reportMsecs = 60000;
        // Senders named in a report; the others are written as one line.
        int namedSenders = 8;
        // The share of the own peers (see setOwnPeers): what they may write
        // at once, and their steady rate: a reply line of a few hundred
        // bytes every second, above what a node answers to the operator's
        // own commands.
        qint64 ownBurstBytes = 16384;
        qint64 ownBytesPerSecond = 1024;
    };
    // Whether a sender (as the dotted address text the lines carry) is one
    // of the socket's own peers.
    using OwnPeers = std::function<bool(const QString &sender)>;

    // The report lines carry the fixed number `line` and the function name.
    LogBudget(int line, const char *function, Clock clock = Clock());
    LogBudget(int line, const char *function, const Limits &limits, Clock clock = Clock());
    ~LogBudget();

    void setClock(Clock clock);
    // The senders whose lines spend the share of their own; none without.
    void setOwnPeers(OwnPeers ownPeers);

    // Whether a line that costs `bytes` (see lineCost) about a datagram of
    // `sender` may be written now; if not it is counted as left out.
    bool allow(const QString &sender, qint64 bytes);
    // A datagram of `sender` dropped unread, for `reason` (a fixed text).
    // The first one of a sender in an interval is said in one line, if the
    // bucket pays for it; the rest are counted.
    void dropped(const QString &sender, const char *reason);
    // Writes the counts held, now.
    void report();

    // Totals since construction, for the tests.
    quint64 linesLeftOut() const { return totalLeftOut_; }
    quint64 datagramsDropped() const { return totalDropped_; }
    // Senders counted by name in the interval under way.
    int namedSenders() const { return named_.size(); }

    // What a line that carries `bytes` of a datagram as text may take in
    // the log file: twice the bytes (a character escaped, or of two or
    // three bytes in UTF-8), no more than the log keeps of a line, and the
    // line's prefix and fixed words.
    static qint64 lineCost(qint64 bytes);

private:
    struct Counts {
        quint64 dropped = 0;
        quint64 leftOut = 0;
    };
    // The counts of `sender`: its own while few senders are named, else
    // the shared counts of the others.
    Counts &countsOf(const QString &sender, bool *first = nullptr);
    struct Bucket {
        qint64 bytes = 0;
        qint64 refilledAt = -1;
        qint64 thousandths = 0; // of a byte, gained but not yet whole
    };
    static void refill(Bucket &bucket, qint64 burst, qint64 perSecond, qint64 now);
    void reportIfDue(qint64 now);
    // Takes `cost` for a line of `sender` from its buckets; false when they
    // cannot pay for it.
    bool pay(const QString &sender, qint64 cost, qint64 now);

    const int line_;
    const char *const function_;
    const Limits limits_;
    Clock clock_;
    OwnPeers ownPeers_;
    Bucket common_;
    Bucket own_;
    qint64 intervalFrom_ = -1;
    QHash<QString, Counts> named_;
    Counts others_;
    quint64 totalLeftOut_ = 0;
    quint64 totalDropped_ = 0;
};
