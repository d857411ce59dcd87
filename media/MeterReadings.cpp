/*
 * Keeps each channel's newest value behind one mutex, together with a list of the channels marked
 * since the last take, so take() costs the number of changed channels, not of meters. wakePending_
 * limits wakes to one per take, and the wake runs outside the lock. The log budget has a lock of
 * its own.
 */
#include "MeterReadings.h"

namespace
{
// The line that counts the answers left out of the log.
constexpr int LineAnswersLeftOut = 128;
} // namespace

MeterReadings::MeterReadings(Wake &wake) : wake_(wake), log_(LineAnswersLeftOut, "UDPSocketRecev") {}

int MeterReadings::addChannel()
{
    std::lock_guard<std::mutex> locker(lock_);
    value_.append(0);
    marked_.append(false);
    // Channels are numbered from 0 after each clear.
    return value_.size() - 1;
}

int MeterReadings::clear()
{
    std::lock_guard<std::mutex> locker(lock_);
    // Reports carrying the earlier generation fail the check in report() from now on.
    ++generation_;
    value_.clear();
    marked_.clear();
    markedChannels_.clear();
    return generation_;
}

int MeterReadings::generation() const
{
    std::lock_guard<std::mutex> locker(lock_);
    return generation_;
}

void MeterReadings::report(int generation, int channel, int value)
{
    {
        std::lock_guard<std::mutex> locker(lock_);
        // Readings of an older generation, or for channels a clear removed, are dropped.
        if (generation != generation_ || channel < 0 || channel >= value_.size())
            return;
        value_[channel] = value;
        // Several reports before a take leave one entry, carrying the latest value.
        if (!marked_.at(channel)) {
            marked_[channel] = true;
            markedChannels_.append(channel);
        }
        // The flag stays set until take(), so a take cycle has only one wake.
        if (wakePending_)
            return;
        wakePending_ = true;
    }
    wake_.wake();
}

QVector<QPair<int, int>> MeterReadings::take()
{
    QVector<QPair<int, int>> taken;
    std::lock_guard<std::mutex> locker(lock_);
    taken.reserve(markedChannels_.size());
    for (int channel : qAsConst(markedChannels_)) {
        taken.append({channel, value_.at(channel)});
        marked_[channel] = false;
    }
    markedChannels_.clear();
    // The next report wakes the hub again.
    wakePending_ = false;
    return taken;
}

bool MeterReadings::allowLine(const QString &sender, qint64 bytes)
{
    std::lock_guard<std::mutex> locker(logLock_);
    // A lock separate from lock_, so logging never holds up report() or take().
    return log_.allow(sender, LogBudget::lineCost(bytes));
}

void MeterReadings::reportLeftOut()
{
    std::lock_guard<std::mutex> locker(logLock_);
    log_.report();
}
