#pragma once

#include <QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include <pthread.h>

#include "DatagramBatch.h"
#include "JpegDecoder.h"

class MyThread;

// One thread of the receiver pool: a loop of its own over the sockets of the
// receivers it serves. It waits in epoll on their descriptors and an eventfd
// (new commands), runs each receiver's countdown tick when it is due, and
// lets every ready receiver drain its socket. Receivers are opened and closed
// by commands that any thread queues; they run in the loop in the order
// queued, and the loop wakes at once for them.
//
// What the receivers it serves share, one after the other, lives here: the
// decoder handle and the room for one batch of datagrams. The countdown
// ticks of all its receivers are kept in one list ordered by when each is
// due. Of its own state only the command queue is under a lock; receiving
// and decoding run outside that lock.
class ReceiverPoolThread : public QThread
{
public:
    // Datagrams taken from a socket in one system call; also the most one
    // receiver handles per wake-up.
    static constexpr int BatchSize = 64;
    // The least time between two rounds that serve datagrams. A preview
    // frame waits at most this long more; the socket's receive buffer holds
    // far more than arrives meanwhile.
    static constexpr int GatherMs = 5;

    explicit ReceiverPoolThread(int number);
    // Ends the loop (see stop()) and waits for it.
    ~ReceiverPoolThread() override;

    // From any thread: the receiver is opened, or closed, in the loop.
    void openReceiver(MyThread *receiver);
    void closeReceiver(MyThread *receiver);
    // From any thread: an open receiver closes its socket and opens it
    // again, in the loop.
    void reopenReceiver(MyThread *receiver);
    // From any thread: the loop ends after the commands queued before;
    // receivers still open then are closed.
    void stop();

    // The thread's CPU time so far, for a benchmark's figures; 0 before the
    // loop runs.
    qint64 cpuTimeNs() const;

    // ---- in the loop, for the receiver being served
    // Watches a receiver's socket for datagrams.
    bool watch(int fd, MyThread *receiver);
    void unwatch(int fd);
    // Runs the receiver's tick every `ms` from now on, until cancelled.
    void scheduleTick(MyThread *receiver, int ms);
    void cancelTick(MyThread *receiver);
    JpegDecoder &decoder() { return jpeg; }
    DatagramBatch &batch() { return room; }

protected:
    void run() override;

private:
    enum class Command { Open, Close, Reopen, Stop };
    struct Queued {
        Command command;
        MyThread *receiver;
    };
    // Runs the queued commands; false once Stop was among them.
    bool runCommands();
    void runDueTicks(qint64 now);
    // Milliseconds until the next tick, -1 when none is due.
    int timeoutMs(qint64 now) const;
    void wake();

    int epollFd = -1;
    int wakeFd = -1;
    std::atomic<pthread_t> handle{0};
    std::atomic<bool> running{false};

    std::mutex queueLock;
    std::vector<Queued> queue;

    // In the loop only.
    struct Tick {
        MyThread *receiver;
        qint64 periodNs;
    };
    std::multimap<qint64, Tick> ticks;
    std::map<MyThread *, std::multimap<qint64, Tick>::iterator> tickOf;
    std::vector<MyThread *> served;
    JpegDecoder jpeg;
    DatagramBatch room{BatchSize};
};
