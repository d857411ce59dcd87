#include "ProbeCalls.h"

#include <QThread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace ProbeCalls
{
thread_local bool watched = false;
std::function<void(int fd)> beforePoll;
int polls = 0;
int reads = 0;
int mostInOneRound = 0;

std::atomic<int> icmpPolls{0};
std::atomic<int> icmpPollsAfterStop{0};

namespace
{
int readsThisRound = 0;

bool isIcmpSocket(int fd)
{
    int protocol = 0;
    socklen_t size = sizeof(protocol);
    return ::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) == 0 && protocol == IPPROTO_ICMP;
}
} // namespace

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
        QThread *thread = QThread::currentThread();
        if (thread && thread->isInterruptionRequested())
            ++ProbeCalls::icmpPollsAfterStop;
    }
    return __real_poll(fds, count, timeout);
}

ssize_t __wrap_recvfrom(int fd, void *buffer, size_t size, int flags, sockaddr *from, socklen_t *fromSize)
{
    const ssize_t n = __real_recvfrom(fd, buffer, size, flags, from, fromSize);
    if (ProbeCalls::watched && n >= 0) {
        ++ProbeCalls::reads;
        ProbeCalls::mostInOneRound = std::max(ProbeCalls::mostInOneRound, ++ProbeCalls::readsThisRound);
    }
    return n;
}
}
