#pragma once

#include <QVector>

class ReceiverPoolThread;

// The threads that serve the preview receivers: a bounded set, each running
// a loop of its own over the sockets and ticks of several receivers
// (ReceiverPoolThread). A new receiver goes to the thread with the least
// load; another thread is started when that one would carry more than
// LoadPerThread and the bound is not reached. Few threads that each serve
// several frames per wake-up cost far less than many that wake for each; a
// large project still spreads over every thread. The threads stay until the
// application object goes.
class ReceiverPool
{
public:
    // The load one thread takes before another one starts: about what one
    // core decodes without strain, in units of a preview of a few hundred
    // pixels a side at 25 frames a second.
    static constexpr int LoadPerThread = 32;

    // The thread to serve one more receiver of the given load; counted
    // until release() with the same load.
    static ReceiverPoolThread *acquire(int load = 1);
    static void release(ReceiverPoolThread *thread, int load = 1);

    // At most this many threads: one per core, at least two.
    static int maxThreads();
    // Threads started so far, and receivers served now.
    static int threadCount();
    static int receiverCount();
    // The load of every started thread, in the order of threads().
    static QVector<int> loads();
    // The started threads, for a benchmark's CPU figures.
    static QVector<ReceiverPoolThread *> threads();

private:
    static void shutdown();
};
