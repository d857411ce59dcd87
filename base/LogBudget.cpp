/*
 * Charges each log line to byte buckets refilled from a monotonic clock, own peers first from
 * their share, and counts the lines that cannot be paid and the dropped datagrams per sender. Each
 * allow and dropped first lets reportIfDue write those counts once an interval has passed; report
 * writes and clears them, and the destructor reports what is left.
 */
#include "LogBudget.h"

#include "Log.h"
#include "LogFold.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace
{
// The prefix of a diagnostic line and its fixed words.
constexpr qint64 LineOverhead = 128;

qint64 steadyMsecs()
{
    // One timer for the process, started on first use, so every budget on the default clock shares
    // one time base.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

LogBudget::LogBudget(int line, const char *function, Clock clock)
    : LogBudget(line, function, Limits(), std::move(clock))
{
}

LogBudget::LogBudget(int line, const char *function, const Limits &limits, Clock clock)
    : line_(line), function_(function), limits_(limits)
{
    // Both buckets start full, so a quiet socket can write a burst at once.
    common_.bytes = limits.burstBytes;
    own_.bytes = limits.ownBurstBytes;
    setClock(std::move(clock));
}

LogBudget::~LogBudget()
{
    report();
}

void LogBudget::setClock(Clock clock)
{
    // An empty clock falls back to steadyMsecs. Resetting the times makes the next refill only
    // record the time, since readings of another clock cannot be compared.
    clock_ = clock ? std::move(clock) : Clock(steadyMsecs);
    common_.refilledAt = -1;
    own_.refilledAt = -1;
    intervalFrom_ = -1;
}

void LogBudget::setOwnPeers(OwnPeers ownPeers)
{
    ownPeers_ = std::move(ownPeers);
}

qint64 LogBudget::lineCost(qint64 bytes)
{
    // For 100 bytes: 2 * 100 = 200, plus 128 gives 328 unless the cap is lower. A negative size
    // counts as 0.
    return std::min<qint64>(2 * std::max<qint64>(bytes, 0), LogFold::maxEntryChars) + LineOverhead;
}

void LogBudget::refill(Bucket &bucket, qint64 burst, qint64 perSecond, qint64 now)
{
    if (bucket.refilledAt < 0 || now < bucket.refilledAt) {
        bucket.refilledAt = now;
        bucket.thousandths = 0;
        return;
    }
    // Kept in thousandths of a byte, so that the rate holds exactly however
    // often it is asked.
    const qint64 gained = (now - bucket.refilledAt) * perSecond + bucket.thousandths;
    bucket.refilledAt = now;
    // At 192 bytes a second, 1500 ms gives 288000 thousandths: 288 bytes, none left over. At the
    // burst cap the fraction is dropped too.
    bucket.bytes += gained / 1000;
    bucket.thousandths = gained % 1000;
    if (bucket.bytes >= burst) {
        bucket.bytes = burst;
        bucket.thousandths = 0;
    }
}

bool LogBudget::pay(const QString &sender, qint64 cost, qint64 now)
{
    refill(common_, limits_.burstBytes, limits_.bytesPerSecond, now);
    // An own peer pays from its share only when the share covers the whole cost; otherwise the
    // common bucket pays all of it.
    if (ownPeers_ && ownPeers_(sender)) {
        refill(own_, limits_.ownBurstBytes, limits_.ownBytesPerSecond, now);
        if (own_.bytes >= cost) {
            own_.bytes -= cost;
            return true;
        }
    }
    if (common_.bytes >= cost) {
        common_.bytes -= cost;
        return true;
    }
    return false;
}

void LogBudget::reportIfDue(qint64 now)
{
    if (intervalFrom_ < 0 || now < intervalFrom_) {
        intervalFrom_ = now;
        return;
    }
    if (now - intervalFrom_ >= limits_.reportMsecs) {
        report();
        intervalFrom_ = now;
    }
}

LogBudget::Counts &LogBudget::countsOf(const QString &sender, bool *first)
{
    auto it = named_.find(sender);
    if (it == named_.end()) {
        // Once namedSenders are named, new senders share others_. first is then true only while
        // others_ has counted nothing in the interval.
        if (named_.size() >= limits_.namedSenders) {
            if (first)
                *first = others_.dropped == 0 && others_.leftOut == 0;
            return others_;
        }
        if (first)
            *first = true;
        it = named_.insert(sender, Counts());
    } else if (first) {
        *first = false;
    }
    return it.value();
}

bool LogBudget::allow(const QString &sender, qint64 bytes)
{
    const qint64 now = clock_();
    reportIfDue(now);
    if (pay(sender, std::max<qint64>(bytes, 1), now))
        return true;
    ++countsOf(sender).leftOut;
    ++totalLeftOut_;
    return false;
}

void LogBudget::dropped(const QString &sender, const char *reason)
{
    const qint64 now = clock_();
    reportIfDue(now);
    bool first = false;
    ++countsOf(sender, &first).dropped;
    ++totalDropped_;
    const qint64 cost = lineCost(sender.size()) + qint64(qstrlen(reason));
    // Only a sender's first drop in the interval is logged. If the buckets cannot pay for that
    // line, it counts as left out.
    if (!first)
        return;
    if (!pay(sender, cost, now)) {
        ++countsOf(sender).leftOut;
        ++totalLeftOut_;
        return;
    }
    logLine(line_, function_) << sender << reason << "dropped; more are counted";
}

void LogBudget::report()
{
    // Written whatever the bucket holds: at most namedSenders + 1 lines an
    // interval.
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        logLine(line_, function_) << it.key() << it.value().dropped << "datagrams dropped,"
                                  << it.value().leftOut << "lines not logged";
    }
    if (others_.dropped > 0 || others_.leftOut > 0)
        logLine(line_, function_) << "other senders:" << others_.dropped << "datagrams dropped,"
                                  << others_.leftOut << "lines not logged";
    // Clearing lets the next interval name new senders and log their first drop again.
    named_.clear();
    others_ = Counts();
}
