#pragma once

#include <QThread>
#include <QVector>

// The threads that serve the preview receivers: a bounded set, each running
// an event loop in which the sockets, timers and notifiers of several
// receivers live. A new receiver goes to the thread serving the fewest; a
// thread is started when the ones there are already all serve some and the
// bound is not reached. The threads stay until the application object goes.
class ReceiverPool
{
public:
    // The thread to serve one more receiver; counted until release().
    static QThread *acquire();
    static void release(QThread *thread);

    // At most this many threads: one per core, at least two.
    static int maxThreads();
    // Threads started so far, and receivers served now.
    static int threadCount();
    static int receiverCount();
    // The started threads, for a benchmark's CPU figures.
    static QVector<QThread *> threads();

private:
    static void shutdown();
};
