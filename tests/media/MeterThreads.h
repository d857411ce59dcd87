#pragma once

#include "ListenThread.h"

#include <QList>

// The level-meter threads a test starts: stopped and deleted when it ends,
// whichever way it ends.
struct MeterThreads {
    QList<ListenThread *> threads;
    MeterThreads() = default;
    MeterThreads(const MeterThreads &) = delete;
    MeterThreads &operator=(const MeterThreads &) = delete;
    ~MeterThreads()
    {
        ListenThread::stopAll(threads);
        qDeleteAll(threads);
    }
};
