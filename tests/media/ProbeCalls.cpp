/*
 * Sits between the product and the C library for socket, close, poll and recvfrom. It follows each
 * ICMP socket by descriptor from creation to close. It counts single-socket ICMP polls from every
 * thread, and it calls the test hook with the number of that socket's poll. For the one thread
 * that set `watched`, it also counts polls, datagram reads and the most reads between two polls.
 * Every wrapper ends in the real call and returns its result unchanged.
 */
#include "ProbeCalls.h"

#include "IcmpProbe.h"

#include <QHash>

#include <mutex>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace ProbeCalls
{
// The plain counters below are written only by the watched thread, so they are read safely only
// after it has finished.
thread_local bool watched = false;
std::function<void(int fd)> beforePoll;
int polls = 0;
int reads = 0;
int mostInOneRound = 0;

std::atomic<int> icmpPolls{0};
std::atomic<int> icmpPollsAfterStop{0};

namespace
{
// Reset by each watched poll, so it counts the reads since the last one.
int readsThisRound = 0;

// The polls of each open ICMP socket; -1 once it is closed.
std::mutex socketsLock;
QHash<int, int> &icmpSockets()
{
    // A function-local static, so the table exists before the first wrapped call that uses it.
    static QHash<int, int> sockets;
    return sockets;
}

int countPoll(int fd)
{
    std::lock_guard<std::mutex> locker(socketsLock);
    auto it = icmpSockets().find(fd);
    // Unknown and closed descriptors give 0, which keeps the hook from running for them.
    if (it == icmpSockets().end() || it.value() < 0)
        return 0;
    // The first poll after the socket was made returns 1, the third returns 3.
    return ++it.value();
}

bool isIcmpSocket(int fd)
{
    int protocol = 0;
    socklen_t size = sizeof(protocol);
    // The protocol is read from the descriptor itself, so this also matches ICMP sockets that
    // never went through the socket wrapper.
    return ::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) == 0 && protocol == IPPROTO_ICMP;
}
} // namespace

std::mutex hookLock;
std::function<void(int fd, int poll)> onIcmpPoll;

void setOnIcmpPoll(std::function<void(int fd, int poll)> hook)
{
    std::lock_guard<std::mutex> locker(hookLock);
    onIcmpPoll = std::move(hook);
}

std::function<void(int fd, int poll)> icmpPollHook()
{
    std::lock_guard<std::mutex> locker(hookLock);
    return onIcmpPoll;
}

bool icmpSocketClosed(int fd)
{
    std::lock_guard<std::mutex> locker(socketsLock);
    return icmpSockets().value(fd, -1) < 0;
}

void resetStopCounts()
{
    icmpPolls = 0;
    icmpPollsAfterStop = 0;
}

void reset()
{
    beforePoll = nullptr;
    polls = 0;
    reads = 0;
    mostInOneRound = 0;
    readsThisRound = 0;
}
} // namespace ProbeCalls

extern "C" {
int __real_poll(pollfd *fds, nfds_t count, int timeout);
ssize_t __real_recvfrom(int fd, void *buffer, size_t size, int flags, sockaddr *from, socklen_t *fromSize);
int __real_socket(int domain, int type, int protocol);
int __real_close(int fd);

int __wrap_socket(int domain, int type, int protocol)
{
    const int fd = __real_socket(domain, type, protocol);
    if (fd >= 0 && protocol == IPPROTO_ICMP) {
        std::lock_guard<std::mutex> locker(ProbeCalls::socketsLock);
        // A reused descriptor number starts its count again at 0.
        ProbeCalls::icmpSockets()[fd] = 0;
    }
    return fd;
}

int __wrap_close(int fd)
{
    {
        std::lock_guard<std::mutex> locker(ProbeCalls::socketsLock);
        auto it = ProbeCalls::icmpSockets().find(fd);
        if (it != ProbeCalls::icmpSockets().end())
            it.value() = -1;
    }
    return __real_close(fd);
}

int __wrap_poll(pollfd *fds, nfds_t count, int timeout)
{
    if (ProbeCalls::watched) {
        ++ProbeCalls::polls;
        ProbeCalls::readsThisRound = 0;
        if (ProbeCalls::beforePoll && count > 0)
            ProbeCalls::beforePoll(fds[0].fd);
    }
    // Event loops poll too; only a poll of one ICMP socket counts.
    if (count == 1 && ProbeCalls::isIcmpSocket(fds[0].fd)) {
        ++ProbeCalls::icmpPolls;
        if (IcmpProbe::stopRequested())
            ++ProbeCalls::icmpPollsAfterStop;
        const int poll = ProbeCalls::countPoll(fds[0].fd);
        if (poll > 0) {
            // The hook is copied under hookLock and called outside it, so a hook may itself call
            // setOnIcmpPoll without deadlocking.
            if (const auto hook = ProbeCalls::icmpPollHook())
                hook(fds[0].fd, poll);
        }
    }
    return __real_poll(fds, count, timeout);
}

ssize_t __wrap_recvfrom(int fd, void *buffer, size_t size, int flags, sockaddr *from, socklen_t *fromSize)
{
    const ssize_t n = __real_recvfrom(fd, buffer, size, flags, from, fromSize);
    if (ProbeCalls::watched && n >= 0) {
        ++ProbeCalls::reads;
        // For example, three datagrams read between two polls raise mostInOneRound to 3.
        ProbeCalls::mostInOneRound = std::max(ProbeCalls::mostInOneRound, ++ProbeCalls::readsThisRound);
    }
    return n;
}
}
