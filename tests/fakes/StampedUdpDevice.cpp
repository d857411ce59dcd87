#include "StampedUdpDevice.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace
{
qint64 realtimeNs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The receive stamp of a message, 0 without one.
qint64 stampOf(msghdr &msg)
{
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec ts;
            std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
            return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        }
    }
    return 0;
}
} // namespace

StampedUdpDevice::StampedUdpDevice(QObject *parent) : QObject(parent) {}

StampedUdpDevice::~StampedUdpDevice()
{
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

bool StampedUdpDevice::bind(const QString &ip, quint16 port)
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    const int on = 1;
    const int big = 8 * 1024 * 1024;
    if (inet_pton(AF_INET, ip.toLatin1().constData(), &at.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0)
        return false;
    // Room for every datagram of a test while the reader is held up.
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    if (!stampsLive())
        return false;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &StampedUdpDevice::readPending);
    return true;
}

void StampedUdpDevice::readPending()
{
    bool any = false;
    QByteArray buffer(70 * 1024, Qt::Uninitialized);
    for (;;) {
        char control[256];
        iovec io{buffer.data(), size_t(buffer.size())};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(fd_, &msg, MSG_DONTWAIT);
        if (n < 0)
            break;
        Arrival arrival;
        arrival.data = QByteArray(buffer.constData(), int(n));
        arrival.ns = stampOf(msg);
        arrivals_.append(arrival);
        any = true;
    }
    if (any)
        emit arrived();
}

bool StampedUdpDevice::stampsLive()
{
    // The system stamps a datagram as it comes in only once the stamps
    // asked for are switched on, which it does later, on a thread of its
    // own; a datagram that came in before is stamped when it is read. On
    // the loopback a datagram this socket sends itself comes in before the
    // send returns: its stamp is from before the send returned once the
    // stamps are live, from its reading until then.
    sockaddr_in self{};
    socklen_t length = sizeof self;
    if (::getsockname(fd_, reinterpret_cast<sockaddr *>(&self), &length) != 0)
        return false;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const char probe = 0;
        if (::sendto(fd_, &probe, 1, 0, reinterpret_cast<const sockaddr *>(&self), length) != 1)
            return false;
        const qint64 sent = realtimeNs();
        pollfd in{fd_, POLLIN, 0};
        if (::poll(&in, 1, int(qMax<qint64>(1, deadline.remainingTime()))) != 1)
            return false;
        char byte = 0;
        char control[256];
        iovec io{&byte, 1};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        if (::recvmsg(fd_, &msg, MSG_DONTWAIT) != 1)
            return false;
        const qint64 stamp = stampOf(msg);
        if (stamp > 0 && stamp <= sent)
            return true;
        // Not yet: the system's thread that switches them on needs its turn.
        QThread::yieldCurrentThread();
    }
    return false;
}

QList<QByteArray> StampedUdpDevice::data() const
{
    QList<QByteArray> list;
    for (const Arrival &arrival : arrivals_)
        list << arrival.data;
    return list;
}

QList<double> StampedUdpDevice::gapsMs(bool (*counts)(const QByteArray &)) const
{
    QList<double> gaps;
    qint64 last = -1;
    for (const Arrival &arrival : arrivals_) {
        if (counts && !counts(arrival.data))
            continue;
        if (last >= 0)
            gaps << double(arrival.ns - last) / 1e6;
        last = arrival.ns;
    }
    return gaps;
}
