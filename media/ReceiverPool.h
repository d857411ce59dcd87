#pragma once

#include <QVector>

class ReceiverPoolThread;

// The threads that serve the preview receivers: a bounded set, each running
// a loop of its own over the sockets and ticks of several receivers
// (ReceiverPoolThread). A new receiver goes to the thread serving the fewest; a
// thread is started when the ones there are already all serve some and the
// bound is not reached. The threads stay until the application object goes.
class ReceiverPool
{
public:
    // The thread to serve one more receiver; counted until release().
    static ReceiverPoolThread *acquire();
    static void release(ReceiverPoolThread *thread);

    // At most this many threads: one per core, at least two.
    static int maxThreads();
    // Threads started so far, and receivers served now.
    static int threadCount();
    static int receiverCount();
    // The started threads, for a benchmark's CPU figures.
    static QVector<ReceiverPoolThread *> threads();

private:
    static void shutdown();
};
