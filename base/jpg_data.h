#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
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
    // Frame being assembled from its chunks. Receiver threads keep their
    // assembly state in themselves instead, since two signals of one id
    // share the first record of the name; this stays empty.
    QByteArray buffer;
    // Complete raw frame of the standby receiver, guarded by jpgMutex.
    QByteArray frame;
    // Newest decoded picture, null until the first frame; guarded by mutex.
    QImage image;
    // Index of the last chunk appended to buffer, -1 when no frame is under
    // way; stays -1 (see buffer).
    int seq = -1;
    // Request countdown; guarded by mutex.
    int framebuffer = RequestTicks;
    // Largest sizes asked for since the last tick and in the tick before;
    // invalid when nothing was asked. Guarded by mutex.
    QSize requested;
    QSize requestedBefore;
    // Picture requests so far, and the steady clock's time of the last one
    // in nanoseconds (0: none yet). Guarded by mutex.
    quint64 requestCount = 0;
    qint64 lastRequestNs = 0;
    // Guards image, framebuffer, the requested sizes and the request count. Never hold it while taking
    // another record's lock. A standard mutex, so that the thread sanitizer sees every lock and unlock.
    mutable std::mutex mutex;

    // Receiver thread: replaces the picture under the lock.
    void storeImage(const QImage &picture);
    // Receiver thread, on each tick: returns the countdown as it was and
    // lowers it by one when it was above 0, in one step under the lock.
    int countDown();
    // Image provider: re-arms the countdown, notes the size asked for and
    // returns a copy of the picture (copies share their pixels, so this is
    // cheap). An invalid or empty size asks for the full picture; a side of
    // 0 or less leaves that side open.
    QImage takeForRequest(const QSize &requested = QSize());
    // Receiver thread: swaps the newly decoded picture in; the old one comes
    // back in `picture`.
    void swapImage(QImage &picture);

    // What the requests ask of the next frame, read in one step under the
    // lock.
    struct Demand {
        // The size to decode at: the largest asked for in this tick and the
        // one before, invalid when nothing was asked for a size (full
        // picture).
        QSize wanted;
        quint64 requests = 0;
        qint64 lastRequestNs = 0;
    };
    Demand demand() const;
    // The steady clock the request times are read from, in nanoseconds.
    static qint64 clockNs();
    // The countdown as it is now, read under the lock.
    int countdown() const;
};
