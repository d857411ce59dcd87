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
    : line_(line), function_(function), limits_(limits), bytes_(limits.burstBytes)
{
    setClock(std::move(clock));
}

LogBudget::~LogBudget()
{
    report();
}

void LogBudget::setClock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(steadyMsecs);
    refilledAt_ = -1;
    intervalFrom_ = -1;
}

qint64 LogBudget::lineCost(qint64 bytes)
{
    return std::min<qint64>(2 * std::max<qint64>(bytes, 0), LogFold::maxEntryChars) + LineOverhead;
}

void LogBudget::refill(qint64 now)
{
    if (refilledAt_ < 0 || now < refilledAt_) {
        refilledAt_ = now;
        return;
    }
    const qint64 gained = (now - refilledAt_) * limits_.bytesPerSecond / 1000;
    if (gained <= 0)
        return;
    bytes_ = std::min(limits_.burstBytes, bytes_ + gained);
    // Only the whole characters gained are taken from the time passed.
    refilledAt_ += gained * 1000 / std::max<qint64>(1, limits_.bytesPerSecond);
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
    refill(now);
    const qint64 cost = std::max<qint64>(bytes, 1);
    if (bytes_ >= cost) {
        bytes_ -= cost;
        return true;
    }
    ++countsOf(sender).leftOut;
    ++totalLeftOut_;
    return false;
}

void LogBudget::dropped(const QString &sender, const char *reason)
{
    const qint64 now = clock_();
    reportIfDue(now);
    refill(now);
    bool first = false;
    ++countsOf(sender, &first).dropped;
    ++totalDropped_;
    const qint64 cost = lineCost(sender.size()) + qint64(qstrlen(reason));
    if (!first)
        return;
    if (bytes_ < cost) {
        ++countsOf(sender).leftOut;
        ++totalLeftOut_;
        return;
    }
    bytes_ -= cost;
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
    named_.clear();
    others_ = Counts();
}
