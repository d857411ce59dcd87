#pragma once

#include <atomic>
#include <functional>

// The reachability check's poll and receive calls, seen from a test. The
// test program is linked with --wrap=poll, --wrap=recvfrom, --wrap=socket
// and --wrap=close, so the
// product's calls pass through here first; only the calls of a thread that
// set `watched` are counted, every other one goes straight on.
namespace ProbeCalls
{
// Set by the checking thread itself before its check.
extern thread_local bool watched;
// Called in the watched thread before each of its polls, with the polled
// descriptor.
extern std::function<void(int fd)> beforePoll;

// Counted in the watched thread; read them once it has finished.
extern int polls;
// Datagrams read, in all and at most between two polls.
extern int reads;
extern int mostInOneRound;

void reset();

// Over every thread, watched or not: polls of ICMP sockets, and those of them that began after the thread was
// asked to stop (QThread::requestInterruption). A check that is cut short makes none of the latter. Reset
// with resetStopCounts().
extern std::atomic<int> icmpPolls;
extern std::atomic<int> icmpPollsAfterStop;
void resetStopCounts();

// Called, in whatever thread checks, before every poll of an ICMP socket
// with the socket and how many polls of it this one is (1 for the first
// after the socket was made). Set it before the checks start and clear it
// once they have ended.
// Under a lock of its own: the check threads read it.
void setOnIcmpPoll(std::function<void(int fd, int poll)> hook);
// Whether the ICMP socket was closed since it was made.
bool icmpSocketClosed(int fd);
} // namespace ProbeCalls
