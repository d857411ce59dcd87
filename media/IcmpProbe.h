#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// The reachability check of a level meter: one ICMP echo request to a host
// and a wait of at most 500 ms for its reply.
//
// Two kinds of socket can carry it on this system:
// - the ICMP datagram socket, open to an unprivileged process whose group id
//   lies in net.ipv4.ping_group_range; the kernel sets the identifier to the
//   socket's own, hands over only the replies that carry it and strips the
//   IP header;
// - the raw ICMP socket (root or CAP_NET_RAW), which sees every ICMP packet
//   that reaches the host, IP header included.
// The automatic choice tries them in that order for every check; when
// neither opens, the check answers false and says so once per process.
//
// The 500 ms are one deadline for the whole check: replies to other checks
// and unrelated ICMP traffic do not extend it. A reply counts only when it is
// an echo reply with the check's identifier from the host that was pinged.
// The wait also ends, with false, when the calling thread is asked to stop
// (QThread::requestInterruption), or when the stop flag given to the probe
// is set.
class IcmpProbe
{
public:
    enum class Backend { Automatic, Datagram, Raw };
    enum class Result { Reply, NoReply, NoSocket };

    static constexpr int TimeoutMs = 500;
    static constexpr int RequestSize = 40;
    static constexpr int ReceiveCapacity = 1024;

    explicit IcmpProbe(Backend backend = Backend::Automatic) : backend_(backend) {}

    // One check of a dotted IPv4 address: true when its echo reply arrives.
    bool pingHost(const QString &address) { return check(address) == Result::Reply; }
    Result check(const QString &address);
    // A flag that, once set by any thread, ends a check under way with
    // false at its next slice, as a stop request of the thread does. Null:
    // none. It must outlive the checks.
    void setStopFlag(const std::atomic<bool> *flag) { stopFlag_ = flag; }
    // Whether the check running in the calling thread has been asked to
    // stop (its thread's interruption or its stop flag); false outside a
    // check but for the thread's interruption.
    static bool stopRequested();
    // The socket the last check used: Datagram or Raw, Automatic when none
    // opened.
    Backend lastBackend() const { return last_; }

    // The 40-byte echo request: type 8, code 0, checksum, identifier and
    // sequence number in the host's byte order, "Zarvelin", 24 zero bytes.
    static QByteArray echoRequest(quint16 identifier, quint16 sequence);
    // The Internet checksum (RFC 1071) of the bytes, ready to be stored in
    // the host's byte order.
    static quint16 checksum(const QByteArray &bytes);
    // The identifier of the calling thread: the low 16 bits of its kernel
    // thread id plus that id shifted right by 16.
    static quint16 threadIdentifier();
    static quint16 identifierOf(quint32 threadId);
    // The next sequence number, shared by every thread of the process.
    static quint16 nextSequence();

    // Whether a received packet is the echo reply with that identifier:
    // withIpHeader for the raw socket (the header's own length is read, and
    // it plus the 8-byte ICMP header must be there), without it for the
    // datagram socket. identifier is compared as it stands in the packet.
    static bool isEchoReply(const char *data, qint64 size, bool withIpHeader, quint16 identifier);

private:
    Result checkOn(int fd, bool raw, quint32 destination);

    Backend backend_;
    const std::atomic<bool> *stopFlag_ = nullptr;
    Backend last_ = Backend::Automatic;
};
