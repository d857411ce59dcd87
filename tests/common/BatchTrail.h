#pragma once

#include <QByteArray>
#include <QList>

// What a zero timer saw while a flood of datagrams was handled: how many
// were handled at each of its ticks.
namespace BatchTrail
{
// Empty when the flood went in bounded batches: some tick fell part-way and
// no two ticks lie more than one batch of DatagramBudget apart. Otherwise
// what is wrong, with the counts.
QByteArray fault(const QList<int> &seen, int flood);
} // namespace BatchTrail
