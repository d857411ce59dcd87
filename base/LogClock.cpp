/*
 * Turns UTC instants into local wall-clock text and local dates for the log, using one cached zone
 * offset. Every public method goes through localMsecs. It re-reads the offset under the mutex only
 * when an instant falls outside [validFrom, validUntil). That window lasts at most a minute and is
 * cut short at the zone's next transition. format and localDateAt then work on the shifted
 * milliseconds with plain arithmetic.
 */
#include "LogClock.h"

#include <QDateTime>
#include <QTimeZone>

namespace
{
constexpr qint64 DayMsecs = 86400000;
constexpr qint64 RecheckMsecs = 60000;
} // namespace

LogClock &LogClock::instance()
{
    static LogClock clock;
    return clock;
}

qint64 LogClock::localMsecs(qint64 utcMsecs)
{
    std::lock_guard<std::mutex> locker(lock);
    // Both bounds start at 0, so the first call always misses: a non-negative instant is >=
    // validUntil and a negative one is < validFrom. An instant earlier than the window, as
    // timeTextAt may pass, also refreshes it.
    if (utcMsecs < validFrom || utcMsecs >= validUntil) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::UTC);
        offsetSeconds = at.toLocalTime().offsetFromUtc();
        validFrom = utcMsecs;
        validUntil = utcMsecs + RecheckMsecs;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (zone.isValid()) {
            const QTimeZone::OffsetData next = zone.nextTransition(at);
            if (next.atUtc.isValid()) {
                const qint64 change = next.atUtc.toMSecsSinceEpoch();
                // Only a transition inside the window shortens it. At 01:59:30 UTC with a change
                // at 02:00:00, the window ends at 02:00:00, so the first call after it reads the
                // new offset.
                if (change > utcMsecs && change < validUntil)
                    validUntil = change;
            }
        }
    }
    return utcMsecs + qint64(offsetSeconds) * 1000;
}

QByteArray LogClock::format(qint64 local)
{
    // The double modulo keeps instants before the epoch in 0..DayMsecs-1. For example, -1 gives
    // 86399999, which formats as 23:59:59:999.
    const qint64 ofDay = ((local % DayMsecs) + DayMsecs) % DayMsecs;
    const int ms = int(ofDay % 1000);
    const int s = int(ofDay / 1000 % 60);
    const int m = int(ofDay / 60000 % 60);
    const int h = int(ofDay / 3600000);
    char text[13] = {char('0' + h / 10),
                     char('0' + h % 10),
                     ':',
                     char('0' + m / 10),
                     char('0' + m % 10),
                     ':',
                     char('0' + s / 10),
                     char('0' + s % 10),
                     ':',
                     char('0' + ms / 100),
                     char('0' + ms / 10 % 10),
                     char('0' + ms % 10),
                     '\0'};
    // Twelve characters, leaving out the terminating zero.
    return QByteArray(text, 12);
}

QByteArray LogClock::timeTextAt(qint64 utcMsecs)
{
    return format(localMsecs(utcMsecs));
}

QDate LogClock::localDateAt(qint64 utcMsecs)
{
    const qint64 local = localMsecs(utcMsecs);
    // Floor division for negative values: -1 gives (-1 - 86400000 + 1) / 86400000 = -1, which is
    // 1969-12-31.
    const qint64 days = local >= 0 ? local / DayMsecs : (local - DayMsecs + 1) / DayMsecs;
    return QDate(1970, 1, 1).addDays(days);
}

QByteArray LogClock::timeText()
{
    return timeTextAt(QDateTime::currentMSecsSinceEpoch());
}

QDate LogClock::localDate()
{
    return localDateAt(QDateTime::currentMSecsSinceEpoch());
}
