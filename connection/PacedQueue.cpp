#include "PacedQueue.h"

PacedQueue::PacedQueue(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PacedQueue::runDue);
}

void PacedQueue::enqueue(int gapMs, Action action)
{
    steps_.push_back(Step{qMax(0, gapMs), std::move(action)});
    if (!running_ && !timer_.isActive())
        runDue();
}

void PacedQueue::clear()
{
    steps_.clear();
    timer_.stop();
}

qint64 PacedQueue::msUntilDue() const
{
    if (steps_.empty() || !sinceLast_.isValid())
        return 0;
    return qMax<qint64>(0, steps_.front().gapMs - sinceLast_.elapsed());
}

void PacedQueue::runDue()
{
    if (running_)
        return;
    running_ = true;
    QElapsedTimer turn;
    turn.start();
    int ran = 0;
    while (!steps_.empty()) {
        const qint64 wait = msUntilDue();
        if (wait > 0) {
            timer_.start(int(wait));
            running_ = false;
            return;
        }
        // A turn always runs one due step, however late it began.
        if (ran > 0 && (ran >= stepsPerTurn || turn.nsecsElapsed() > turnBudgetNs)) {
            // The rest on a later turn, after whatever else waits.
            timer_.start(0);
            running_ = false;
            return;
        }
        ++ran;
        Action action = std::move(steps_.front().action);
        steps_.pop_front();
        if (action)
            action();
        // The gap counts from the end of the action, so that the next one
        // never follows what this one sent by less, however long it took or
        // however late the thread came back to it.
        sinceLast_.start();
    }
    running_ = false;
    emit drained();
}
