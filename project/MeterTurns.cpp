/*
 * Paces the making of level meters: wait() decides per meter whether it is made now or queued, and
 * a zero-interval single-shot timer runs make(), which works through the queue in bounded turns
 * and restarts itself until it is empty.
 */
#include "MeterTurns.h"

#include <QElapsedTimer>

#include <algorithm>

MeterTurns::MeterTurns(Maker &maker) : maker_(maker)
{
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    QObject::connect(&turn_, &QTimer::timeout, [this] { make(); });
}

bool MeterTurns::wait(int pageIndex, QStringView body, const QString &layer)
{
    // Once any meter waits, every later one waits too, even under MetersAtOnce, so meters are made
    // in project order.
    if (madeAtOnce_ < MetersAtOnce && next_ >= waiting_.size()) {
        ++madeAtOnce_;
        return false;
    }
    waiting_.append(WaitingMeter{pageIndex, body.toString()});
    passLayers_.append(layer);
    if (!turn_.isActive())
        turn_.start();
    return true;
}

QStringList MeterTurns::tell()
{
    QStringList layers;
    layers.swap(passLayers_);
    return layers;
}

void MeterTurns::drop()
{
    turn_.stop();
    waiting_.clear();
    next_ = 0;
    passLayers_.clear();
    madeAtOnce_ = 0;
}

void MeterTurns::make()
{
    QElapsedTimer turn;
    turn.start();
    // With 1000 waiting from next_ 0, a turn makes at most 256, fewer if 16 ms pass, so at least
    // four turns.
    const int end = std::min<int>(next_ + MetersPerTurn, waiting_.size());
    // The size is checked again because makeMeter may call drop(), which empties the queue and
    // resets next_.
    while (next_ < end && next_ < waiting_.size() && !turn.hasExpired(TurnBudgetMs)) {
        // Taken out first: making a meter may drop the rest (a logout from
        // its handler).
        const WaitingMeter meter = waiting_.at(next_++);
        maker_.makeMeter(meter.pageIndex, meter.body);
    }
    if (next_ < waiting_.size()) {
        turn_.start();
        return;
    }
    waiting_.clear();
    next_ = 0;
}
