/*
 * Sends one ICMP echo request and waits for the matching reply. check opens a datagram or raw
 * socket as the backend choice allows. It publishes the probe's stop flag in a thread-local so
 * that the static stopRequested can see it. It then hands the socket to checkOn, which builds the
 * request, learns the identifier the reply will carry and polls in slices until the deadline, a
 * stop or a match. The sequence counter and the once-only no-socket log flag are process-wide
 * atomics.
 */
#include "IcmpProbe.h"

#include "DatagramBudget.h"
#include "Log.h"
#include "PlatformLayer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace
{
constexpr int LineNoSocket = 170;
constexpr quint8 EchoReply = 0;
constexpr quint8 EchoRequest = 8;
// The wait is cut into slices so that a thread asked to stop is not held.
constexpr int SliceMs = 50;

// Starts at 0, so the first sequence number is 1; after 65535 it wraps to 0.
std::atomic<quint32> sequenceCounter{0};
// exchange lets only the first thread that finds no socket write the line.
std::atomic<bool> noSocketLogged{false};

int openSocket(IcmpProbe::Backend backend)
{
    // SOCK_NONBLOCK makes recvfrom return EAGAIN once the queue is drained instead of blocking
    // past the deadline.
    const int type = backend == IcmpProbe::Backend::Raw ? SOCK_RAW : SOCK_DGRAM;
    return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// The stop flag of the check running in this thread.
thread_local const std::atomic<bool> *runningStopFlag = nullptr;

bool interrupted()
{
    return IcmpProbe::stopRequested();
}
} // namespace

QByteArray IcmpProbe::echoRequest(quint16 identifier, quint16 sequence)
{
    // Zero-filled, so the checksum field and the trailing 24 bytes are zero when the checksum is
    // computed, as the Internet checksum requires.
    QByteArray packet(RequestSize, '\0');
    char *p = packet.data();
    p[0] = char(EchoRequest);
    p[1] = 0;
    std::memcpy(p + 4, &identifier, 2);
    std::memcpy(p + 6, &sequence, 2);
    std::memcpy(p + 8, "Zarvelin", 8);
    const quint16 sum = checksum(packet);
    std::memcpy(p + 2, &sum, 2);
    return packet;
}

quint16 IcmpProbe::checksum(const QByteArray &bytes)
{
    // Sums the 16-bit words as they lie in memory: the result is then right
    // in that same order, whatever the host's byte order.
    quint32 sum = 0;
    const int size = bytes.size();
    int i = 0;
    // A trailing odd byte is copied into the first byte of a zeroed word, which pads it with zero
    // in memory order.
    for (; i + 1 < size; i += 2) {
        quint16 word = 0;
        std::memcpy(&word, bytes.constData() + i, 2);
        sum += word;
    }
    if (i < size) {
        quint16 word = 0;
        std::memcpy(&word, bytes.constData() + i, 1);
        sum += word;
    }
    // Folds the carries back in: 0x2A001 becomes 0xA001 + 0x2 = 0xA003.
    while (sum >> 16)
        sum = (sum & 0xffffu) + (sum >> 16);
    return quint16(~sum);
}

bool IcmpProbe::stopRequested()
{
    // The probe's own flag is tested first, then the Qt interruption of the current thread.
    if (runningStopFlag && runningStopFlag->load())
        return true;
    QThread *thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}

quint16 IcmpProbe::identifierOf(quint32 threadId)
{
    // Example: thread id 0x00012345 gives 0x12345 + 0x1 = 0x12346, masked to 0x2346.
    return quint16((threadId + (threadId >> 16)) & 0xffffu);
}

quint16 IcmpProbe::threadIdentifier()
{
    return identifierOf(quint32(PlatformLayer::currentThreadId()));
}

quint16 IcmpProbe::nextSequence()
{
    return quint16((sequenceCounter.fetch_add(1, std::memory_order_relaxed) + 1) & 0xffffu);
}

bool IcmpProbe::isEchoReply(const char *data, qint64 size, bool withIpHeader, quint16 identifier)
{
    qint64 offset = 0;
    if (withIpHeader) {
        if (size < 20)
            return false;
        // The high nibble must be IPv4's version 4. The low nibble is the header length in 32-bit
        // words: 0x45 gives an offset of 20. A length below 5 words is refused.
        const quint8 first = quint8(data[0]);
        if ((first >> 4) != 4)
            return false;
        offset = qint64(first & 0x0f) * 4;
        if (offset < 20)
            return false;
    }
    // With a 20-byte IP header, at least 28 bytes are needed to reach the identifier.
    if (size < offset + 8)
        return false;
    if (quint8(data[offset]) != EchoReply)
        return false;
    quint16 id = 0;
    std::memcpy(&id, data + offset + 4, 2);
    return id == identifier;
}

IcmpProbe::Result IcmpProbe::check(const QString &address)
{
    // Reset first, so that lastBackend reports Automatic for a refused address or when no socket
    // opens.
    last_ = Backend::Automatic;
    const QHostAddress host(address);
    bool isV4 = false;
    const quint32 destination = host.toIPv4Address(&isV4);
    // Only a plain IPv4 address is pinged. Anything else returns NoReply, not NoSocket, and opens
    // no socket.
    if (!isV4 || host.protocol() != QAbstractSocket::IPv4Protocol)
        return Result::NoReply;

    int fd = -1;
    // Automatic and Datagram try the datagram socket. Raw skips it, and Datagram never falls back
    // to Raw.
    if (backend_ != Backend::Raw) {
        fd = openSocket(Backend::Datagram);
        if (fd >= 0)
            last_ = Backend::Datagram;
    }
    if (fd < 0 && backend_ != Backend::Datagram) {
        fd = openSocket(Backend::Raw);
        if (fd >= 0)
            last_ = Backend::Raw;
    }
    if (fd < 0) {
        if (!noSocketLogged.exchange(true))
            logLine(LineNoSocket, "pingHost")
                << "no ICMP socket: neither the datagram socket (net.ipv4.ping_group_range) nor the raw"
                << "socket (CAP_NET_RAW) opens; reachability checks report 0";
        return Result::NoSocket;
    }
    // Cleared afterwards, so outside a check stopRequested sees only the thread's interruption.
    runningStopFlag = stopFlag_;
    const Result result = checkOn(fd, last_ == Backend::Raw, destination);
    runningStopFlag = nullptr;
    ::close(fd);
    return result;
}

IcmpProbe::Result IcmpProbe::checkOn(int fd, bool raw, quint32 destination)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = 0;
    // toIPv4Address yields host order, and the socket address wants network order.
    to.sin_addr.s_addr = htonl(destination);

    const QByteArray request = echoRequest(threadIdentifier(), nextSequence());
    // Started before sending, so the send time counts against the 500 ms.
    const QDeadlineTimer deadline(TimeoutMs);
    if (::sendto(fd, request.constData(), size_t(request.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof(to)) != request.size())
        return Result::NoReply;

    // The datagram socket carries the kernel's identifier, not ours.
    quint16 identifier = 0;
    if (raw) {
        // The raw socket leaves the identifier as written, so it is read back from the request
        // bytes in the same order the reply will carry it.
        std::memcpy(&identifier, request.constData() + 4, 2);
    } else {
        sockaddr_in own{};
        socklen_t ownSize = sizeof(own);
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&own), &ownSize) != 0)
            return Result::NoReply;
        // The datagram socket's identifier is its local port, bound by the sendto above. That is
        // why getsockname comes after sending. The port is copied in network order, as it appears
        // in the reply.
        std::memcpy(&identifier, &own.sin_port, 2);
    }

    char buffer[ReceiveCapacity];
    while (!interrupted()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return Result::NoReply;
        pollfd p{fd, POLLIN, 0};
        // Waits at most SliceMs. An EINTR or a timeout falls through to continue, which rechecks
        // the stop request and the deadline.
        const int ready = ::poll(&p, 1, int(qMin<qint64>(left, SliceMs)));
        if (ready < 0 && errno != EINTR)
            return Result::NoReply;
        if (ready <= 0)
            continue;
        // At most one batch is read before the next poll, so that a flood
        // leaves the deadline and a request to stop checked between batches.
        for (int read = 0; read < DatagramBudget::perWake; ++read) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof(from);
            const ssize_t n =
                ::recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    break;
                return Result::NoReply;
            }
            if (n == 0)
                return Result::NoReply;
            // The full sockaddr_in must have been filled before its family and address are
            // compared.
            const bool fromHost = fromSize >= socklen_t(sizeof(from)) && from.sin_family == AF_INET &&
                                  from.sin_addr.s_addr == htonl(destination);
            if (fromHost && isEchoReply(buffer, n, raw, identifier))
                return Result::Reply;
            // A flood of other packets does not hold the check either.
            if (deadline.hasExpired())
                return Result::NoReply;
        }
    }
    return Result::NoReply;
}
