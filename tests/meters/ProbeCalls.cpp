/*
 * Holds the probe counters and the linker wrappers for poll and recvfrom. In a watched thread each
 * poll starts a round: it is counted, the round's reads go back to zero and, when at least one
 * descriptor is given, beforePoll gets the first one. Each read is counted and lifts the largest
 * round seen so far. Calls from threads that are not watched go straight to the real functions.
 */
#include "ProbeCalls.h"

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

namespace
{
int readsThisRound = 0;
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
    return __real_poll(fds, count, timeout);
}

ssize_t __wrap_recvfrom(int fd, void *buffer, size_t size, int flags, sockaddr *from, socklen_t *fromSize)
{
    const ssize_t n = __real_recvfrom(fd, buffer, size, flags, from, fromSize);
    // A failed read (-1) is not counted, but an empty datagram (0) is.
    if (ProbeCalls::watched && n >= 0) {
        ++ProbeCalls::reads;
        ProbeCalls::mostInOneRound = std::max(ProbeCalls::mostInOneRound, ++ProbeCalls::readsThisRound);
    }
    return n;
}
}
