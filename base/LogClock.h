#pragma once

#include <QByteArray>
#include <QDate>

#include <mutex>

// Local wall-clock time for the log, without asking the system for the
// local time on every line (which re-reads the time-zone data each time).
// The zone offset is read once and again at the zone's next transition, and
// at least once a minute, so a changed zone is picked up within a minute.
class LogClock
{
public:
    // The process-wide clock of the log.
    static LogClock &instance();

    // "hh:mm:ss:zzz" of now, in local time.
    QByteArray timeText();
    // Today's local date, for the day's log file.
    QDate localDate();

    // The same for a given instant (milliseconds since the epoch, UTC).
    QByteArray timeTextAt(qint64 utcMsecs);
    QDate localDateAt(qint64 utcMsecs);

    // "hh:mm:ss:zzz" of a local time given as milliseconds since the epoch.
    static QByteArray format(qint64 localMsecs);

private:
    // The local time of an instant, from the cached offset.
    qint64 localMsecs(qint64 utcMsecs);

    std::mutex lock;
    int offsetSeconds = 0;
    // The cached offset holds for instants in [validFrom, validUntil).
    qint64 validFrom = 0;
    qint64 validUntil = 0;
};
