#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <mutex>

// One record of the preview store: the newest preview picture of one input
// signal and the request countdown that keeps its receiver in the multicast
// group. Records live in the store as owned objects and are never copied, so
// a receiver thread can keep a pointer to its own record for as long as it
// runs, and the record owns its lock.
struct jpg_data {
    explicit jpg_data(const QString &signalId);
    jpg_data(const jpg_data &) = delete;
    jpg_data &operator=(const jpg_data &) = delete;

    // Countdown value of a new record and after every picture request.
    static constexpr int RequestTicks = 3;

    // The signal id; constant while the record exists.
    const QString name;
    // Frame being assembled from its chunks; only the record's own receiver
    // thread touches it.
    QByteArray buffer;
    // Complete raw frame of the standby receiver, guarded by jpgMutex.
    QByteArray frame;
    // Newest decoded picture, null until the first frame; guarded by mutex.
    QImage image;
    // Index of the last chunk appended to buffer, -1 when no frame is under
    // way; only the record's own receiver thread touches it.
    int seq = -1;
    // Request countdown; guarded by mutex.
    int framebuffer = RequestTicks;
    // Guards image and framebuffer. Never hold it while taking another
    // record's lock. A standard mutex, so that the thread sanitizer sees
    // every lock and unlock.
    mutable std::mutex mutex;

    // Receiver thread: replaces the picture under the lock.
    void storeImage(const QImage &picture);
    // Receiver thread, on each tick: returns the countdown as it was and
    // lowers it by one when it was above 0, in one step under the lock.
    int countDown();
    // Image provider: re-arms the countdown and returns a copy of the
    // picture (copies share their pixels, so this is cheap).
    QImage takeForRequest();
    // The countdown as it is now, read under the lock.
    int countdown() const;
};
