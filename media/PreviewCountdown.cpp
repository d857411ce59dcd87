#include "PreviewCountdown.h"

#include <QMutex>

#include <climits>

void PreviewCountdown::watch(QMutex *mutex, int *countdown)
{
    for (const Counter &c : qAsConst(counters)) {
        if (c.countdown == countdown)
            return;
    }
    counters.append(Counter{mutex, countdown});
}

PreviewCountdown::Step PreviewCountdown::tick(bool joined)
{
    Step step;
    if (counters.isEmpty())
        return step;
    int highest = INT_MIN;
    for (const Counter &c : qAsConst(counters)) {
        QMutexLocker locker(c.mutex);
        const int value = *c.countdown;
        if (value > 0)
            *c.countdown = value - 1;
        highest = qMax(highest, value);
    }
    step.countdown = highest;
    if (highest > 0 && !joined)
        step.action = Action::Join;
    else if (highest <= 0 && joined)
        step.action = Action::Leave;
    return step;
}
