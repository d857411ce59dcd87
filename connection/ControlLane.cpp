#include "ControlLane.h"

#include <QPointer>

namespace
{
constexpr qint64 nsPerMs = 1000 * 1000;
}

ControlLane::ControlLane(LaneSender &sender, QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ControlLane::run);
    // The sender wakes the lane when it may read on: a send it waited for
    // has left.
    queue_ = sender.queue([this] {
        if (!timer_.isActive())
            run();
    });
}

ControlLane::~ControlLane()
{
    queue_->detach();
    queue_->clear();
}

void ControlLane::append(std::unique_ptr<LaneJob> job, Kind kind, Wait wait)
{
    if (!job)
        return;
    const bool wasIdle = idle() && !running_;
    if (wasIdle) {
        busySince_ = now();
        if (wait == Wait::FromNow)
            queue_->setLastEndNs(busySince_);
    }
    jobs_.push_back(Entry{std::move(job), kind});
    // Also on a busy lane: one whose sends wait at the sender reads the new
    // job's ahead of them.
    if (!timer_.isActive())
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
    queue_->drop(int(kind));
    if (jobs_.empty() && !waiting_)
        timer_.stop();
    // A step that waited for the dropped sends may go now: no send is left
    // to wake the lane for it.
    if (!running_ && !timer_.isActive())
        run();
}

void ControlLane::clear()
{
    jobs_.clear();
    haveStep_ = false;
    step_ = LaneStep();
    waiting_ = false;
    owesDrained_ = false;
    ++generation_; // a started step that finishes later no longer counts
    timer_.stop();
    queue_->clear();
}

void ControlLane::finished(quint64 generation)
{
    if (generation != generation_ || !waiting_)
        return;
    waiting_ = false;
    // The next gap counts from the end of a step that took its time.
    queue_->setLastEndNs(now());
    run();
}

qint64 ControlLane::dueAt(qint64 lastEnd, int gapMs) const
{
    // Every gap counts from the end of the step before it: a late step goes
    // at once and the next one its whole gap after it (the sender keeps the
    // same rule).
    return lastEnd < 0 ? busySince_ : qMax(lastEnd + qint64(qMax(0, gapMs)) * nsPerMs, busySince_);
}

void ControlLane::endTurn(int steps, qint64 bytes)
{
    running_ = false;
    stepsTaken_ += quint64(steps);
    turnsTaken_ += steps > 0 ? 1 : 0;
    longestTurnBytes_ = qMax(longestTurnBytes_, bytes);
}

bool ControlLane::turnSpent(int steps, qint64 bytes, qint64 turnStart, qint64 at) const
{
    // A turn always runs one step: a turn that began late, or a step that
    // was slow to read, must not hold back a press that is due.
    return steps > 0 && (steps >= stepsPerTurn || at - turnStart > turnBudgetNs || bytes >= bytesPerTurn);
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
            if (jobs_.empty()) {
                if (owesDrained_) {
                    if (!queue_->idle()) {
                        queue_->wakeAt(0); // drained once the last send left
                        break;
                    }
                    owesDrained_ = false;
                    endTurn(steps, bytes);
                    emit drained();
                    return;
                }
                break;
            }
            step_ = LaneStep();
            if (!jobs_.front().job->next(step_)) {
                jobs_.pop_front();
                if (jobs_.empty())
                    owesDrained_ = true;
                continue;
            }
            haveStep_ = true;
        }
        const qint64 at = now();
        if (step_.send) {
            if (turnSpent(steps, bytes, turnStart, at)) {
                timer_.start(0); // the rest on a later turn, after whatever else waits
                break;
            }
            // Due now, and nothing of the lane still waits at the sender: it
            // goes at once (a press within its call).
            if (direct_ && queue_->idle() && dueAt(queue_->lastEndNs(), step_.gapMs) <= at) {
                LaneStep step = std::move(step_);
                step_ = LaneStep();
                haveStep_ = false;
                ++steps;
                bytes += step.bytes;
                step.send(*direct_);
                queue_->setLastEndNs(now());
                continue;
            }
            // Handed over, to leave on the sender's thread when it is due;
            // the lane reads only so far ahead.
            if (queue_->size() >= aheadSteps || (queue_->bytes() >= aheadBytes && step_.sendBytes > 0)) {
                queue_->wakeAt(aheadSteps / 2);
                break;
            }
            LaneSender::Queue::Item item;
            item.gapMs = step_.gapMs;
            item.kind = int(jobs_.front().kind);
            item.notBeforeNs = busySince_;
            item.bytes = step_.sendBytes;
            item.send = std::move(step_.send);
            ++steps;
            bytes += step_.bytes;
            step_ = LaneStep();
            haveStep_ = false;
            queue_->push(std::move(item));
            continue;
        }
        if (!step_.act && !step_.start) {
            // A job's pause for breath: nothing runs, the gap still counts
            // from the last step.
            if (turnSpent(steps, bytes, turnStart, at)) {
                timer_.start(0);
                break;
            }
            ++steps;
            bytes += step_.bytes;
            step_ = LaneStep();
            haveStep_ = false;
            continue;
        }
        // A step of this thread: after every send handed over before it.
        if (!queue_->idle()) {
            queue_->wakeAt(0);
            break;
        }
        const qint64 due = dueAt(queue_->lastEndNs(), step_.gapMs);
        if (due > at) {
            timer_.start(int((due - at + nsPerMs - 1) / nsPerMs));
            break;
        }
        if (turnSpent(steps, bytes, turnStart, at)) {
            timer_.start(0);
            break;
        }
        LaneStep step = std::move(step_);
        step_ = LaneStep();
        haveStep_ = false;
        ++steps;
        bytes += step.bytes;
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
        step.act();
        // The next gap counts from the end of the step, however long it
        // took.
        queue_->setLastEndNs(now());
    }
    endTurn(steps, bytes);
}
