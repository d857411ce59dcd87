#include "ControlLane.h"

#include <QPointer>

namespace
{
constexpr qint64 nsPerMs = 1000 * 1000;
}

ControlLane::ControlLane(QObject *parent) : QObject(parent)
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ControlLane::run);
}

void ControlLane::append(std::unique_ptr<LaneJob> job, Kind kind, Wait wait)
{
    if (!job)
        return;
    const bool wasIdle = idle() && !running_;
    if (wasIdle) {
        busySince_ = now();
        if (wait == Wait::FromNow)
            lastEnd_ = busySince_;
    }
    jobs_.push_back(Entry{std::move(job), kind});
    if (wasIdle && !timer_.isActive())
        run();
}

void ControlLane::drop(Kind kind)
{
    // The front job's fetched step belongs to it: dropped with it, unless it
    // has started and not finished.
    auto it = jobs_.begin();
    if (it != jobs_.end() && waiting_)
        ++it;
    bool frontDropped = false;
    while (it != jobs_.end()) {
        if (it->kind == kind) {
            if (it == jobs_.begin())
                frontDropped = true;
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    if (frontDropped)
        haveStep_ = false;
    if (jobs_.empty() && !waiting_)
        timer_.stop();
}

void ControlLane::clear()
{
    jobs_.clear();
    haveStep_ = false;
    step_ = LaneStep();
    waiting_ = false;
    ++generation_; // a started step that finishes later no longer counts
    timer_.stop();
}

void ControlLane::finished(quint64 generation)
{
    if (generation != generation_ || !waiting_)
        return;
    waiting_ = false;
    // The next gap counts from the end of a step that took its time.
    lastEnd_ = now();
    run();
}

void ControlLane::run()
{
    if (running_ || waiting_)
        return;
    running_ = true;
    const qint64 turnStart = now();
    int steps = 0;
    qint64 bytes = 0;
    for (;;) {
        if (!haveStep_) {
            if (jobs_.empty())
                break;
            step_ = LaneStep();
            if (!jobs_.front().job->next(step_)) {
                jobs_.pop_front();
                if (jobs_.empty()) {
                    running_ = false;
                    emit drained();
                    return;
                }
                continue;
            }
            haveStep_ = true;
        }
        const qint64 at = now();
        const qint64 gap = qint64(qMax(0, step_.gapMs));
        // Every gap counts from the end of the step before it: a late step
        // goes at once and the next one its whole gap after it, so no two
        // sends of a lane are ever closer than their gap.
        const qint64 due = lastEnd_ < 0 ? busySince_ : qMax(lastEnd_ + gap * nsPerMs, busySince_);
        if (due > at) {
            timer_.start(int((due - at + nsPerMs - 1) / nsPerMs));
            break;
        }
        // A turn always runs one step: a turn that began late, or a step that
        // was slow to read, must not hold back a press that is due.
        if (steps > 0 && (steps >= stepsPerTurn || at - turnStart > turnBudgetNs || bytes >= bytesPerTurn)) {
            // The rest on a later turn, after whatever else waits.
            timer_.start(0);
            break;
        }
        LaneStep step = std::move(step_);
        step_ = LaneStep();
        haveStep_ = false;
        ++steps;
        bytes += step.bytes;
        if (!step.act && !step.start)
            continue; // a job's pause for breath: no send, the gap still counts from the last one
        if (step.start) {
            waiting_ = true;
            const quint64 generation = generation_;
            QPointer<ControlLane> self(this);
            step.start([self, generation] {
                if (self)
                    self->finished(generation);
            });
            if (waiting_)
                break; // finished() goes on
            continue;  // finished at once: finished() saw running_ and left the rest to this loop
        }
        if (step.act)
            step.act();
        // The next gap counts from the end of the step, however long it
        // took: the payload has left by then.
        lastEnd_ = now();
    }
    running_ = false;
}
