#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

// Runs queued actions one after another in the owning thread's event loop:
// in the order they were queued, each at least its gap after the action
// before it ran. Between actions the event loop runs freely, so replies and
// operator input are handled while a queue of datagrams is paced out; a run
// of actions that are all due is cut into a few per turn of the loop.
class PacedQueue : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;
    static constexpr int stepsPerTurn = 32;
    static constexpr qint64 turnBudgetNs = 2 * 1000 * 1000;

    explicit PacedQueue(QObject *parent = nullptr);

    // Queues `action` to run after every action queued before it, and at
    // least `gapMs` after the previous action ended. An idle queue whose gap
    // has passed runs it at once, synchronously. An action may queue further
    // actions; they run after it.
    void enqueue(int gapMs, Action action);
    // Drops every action not yet run.
    void clear();
    // Nothing waiting.
    bool idle() const { return steps_.empty(); }
    int pending() const { return int(steps_.size()); }

signals:
    // The last waiting action ran.
    void drained();

private:
    struct Step {
        int gapMs;
        Action action;
    };

    void runDue();
    qint64 msUntilDue() const;

    std::deque<Step> steps_;
    QTimer timer_;
    QElapsedTimer sinceLast_;
    bool running_ = false;
};
