/*
 * Judges a trail of counts against a flood size. It returns a message ending with the
 * space-separated trail for the first rule broken, or an empty array when both rules hold.
 */
#include "BatchTrail.h"

#include "DatagramBudget.h"

#include <QStringList>

#include <algorithm>

namespace BatchTrail
{

QByteArray fault(const QList<int> &seen, int flood)
{
    QStringList ticks;
    for (int n : seen)
        ticks << QString::number(n);
    const QByteArray trail = ticks.join(QLatin1Char(' ')).toLatin1();
    // At least one count must lie strictly between zero and flood.
    if (std::none_of(seen.begin(), seen.end(), [&](int n) { return n > 0 && n < flood; }))
        return "no tick part-way: " + trail;
    // Each count may exceed the one before it by at most DatagramBudget::perWake.
    for (int i = 1; i < seen.size(); ++i) {
        if (seen.at(i) - seen.at(i - 1) > DatagramBudget::perWake)
            return "more than a batch between two ticks: " + trail;
    }
    return QByteArray();
}

} // namespace BatchTrail
