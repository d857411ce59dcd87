#pragma once

#include "LogBudget.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>

// What the level meters' worker threads hand to the GUI thread, and the one
// log budget all meters share.
//
// A reading belongs to a channel: the meters that listen on one socket with
// one answer template share a channel, since every answer gives each of them
// the same value; a meter that checks reachability has a channel of its own
// for the results. A worker stores the newest value of a channel and marks
// it; the GUI thread takes every marked channel at once, at most once a
// frame. Storing a reading therefore costs the same whatever the number of
// meters behind the channel.
//
// Every reading carries the generation it was made in: a clear begins a new
// one, and readings of an older one are dropped.
//
// Any thread; each part under its own lock.
class MeterReadings
{
public:
    // What the first reading after a take tells, outside the lock, from the
    // worker's thread: it posts the take to the GUI thread.
    class Wake
    {
    public:
        virtual void wake() = 0;

    protected:
        ~Wake() = default;
    };

    explicit MeterReadings(Wake &wake);
    MeterReadings(const MeterReadings &) = delete;
    MeterReadings &operator=(const MeterReadings &) = delete;

    // GUI thread: a new channel of the current generation.
    int addChannel();
    // GUI thread: drops every channel and begins the next generation, which
    // is returned.
    int clear();
    int generation() const;

    // Any thread: the newest value of a channel.
    void report(int generation, int channel, int value);
    // GUI thread: the marked channels and their newest values, unmarked.
    QVector<QPair<int, int>> take();

    // Any thread: whether the answer line about a datagram of `bytes` from
    // `sender` may be written; if not it is counted against the sender.
    bool allowLine(const QString &sender, qint64 bytes);
    // Writes the counts of the lines left out, now.
    void reportLeftOut();

    // Answers read from the meters' sockets, sockets open, checks under way.
    std::atomic<int> answersRead{0};
    std::atomic<int> socketsOpen{0};

private:
    // Standard mutexes (not QMutex): the thread checker understands them.
    mutable std::mutex lock_;
    int generation_ = 0;
    QVector<int> value_;
    QVector<bool> marked_;
    QVector<int> markedChannels_;
    bool wakePending_ = false;
    Wake &wake_;

    std::mutex logLock_;
    LogBudget log_;
};
