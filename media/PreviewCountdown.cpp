/*
 * Tracks the store records a receiver watches and, at each tick, turns the highest countDown()
 * value among them into a join, a leave or no change of its group membership.
 */
#include "PreviewCountdown.h"

#include "jpg_data.h"

#include <climits>

void PreviewCountdown::watch(jpg_data *record)
{
    if (record && !records.contains(record))
        records.append(record);
}

PreviewCountdown::Step PreviewCountdown::tick(bool joined)
{
    Step step;
    // With no record watched the step stays None with countdown 0.
    if (records.isEmpty())
        return step;
    int highest = INT_MIN;
    for (jpg_data *record : qAsConst(records))
        highest = qMax(highest, record->countDown());
    step.countdown = highest;
    if (highest > 0 && !joined)
        step.action = Action::Join;
    else if (highest <= 0 && joined)
        step.action = Action::Leave;
    return step;
}
