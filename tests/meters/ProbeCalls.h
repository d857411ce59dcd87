#pragma once

#include <functional>

// The reachability check's poll and receive calls, seen from a test. The
// test program is linked with --wrap=poll and --wrap=recvfrom, so the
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
} // namespace ProbeCalls
