#pragma once

#include "LogFold.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Writes the log's entries to the day's file, "log/yyyy-MM-dd-log.txt":
// folded and cut by LogFold, and bounded per day. Once the day's file has
// reached its cap, one line says that lines are being dropped and the rest
// of the day's lines are counted instead of written; the count is written
// to that day's file when the first line of the next day comes, or at
// flush(). Not locked: the message handler holds its lock around it.
//
// The last part of the cap, the reserve, is kept for the runs that start
// after the day's file was closed: each such run may write a share of it
// (reserve / reopenings), so that what the operator does after a restart
// is still in the log, and the file never passes the cap.
class LogWriter
{
public:
    // Far above what a day of normal work writes (a few megabytes at most):
    // only a flood reaches it.
    static constexpr qint64 defaultDayCapBytes = qint64(128) << 20;
    static constexpr qint64 defaultReserveBytes = qint64(8) << 20;
    static constexpr int reopenings = 8;
    // Room past the cap for the closing lines of the runs (at most a
    // sixteenth of the cap).
    static constexpr qint64 closingSlackBytes = 64 * 1024;

    // The reserve is at most a sixteenth of the cap.
    explicit LogWriter(qint64 dayCapBytes = defaultDayCapBytes, qint64 reserveBytes = defaultReserveBytes)
        : cap_(dayCapBytes), reserve_(qBound<qint64>(0, reserveBytes, dayCapBytes / 16))
    {
    }

    // One entry on `day`; a fatal entry is written even as a repeat, after
    // any count held back.
    void write(const QString &entry, const QDate &day, bool fatal = false);
    // Writes what is held back: the count of a repeated line and the lines
    // dropped so far, to the file of the day they belong to.
    void flush();

    static QString fileName(const QDate &day);
    quint64 droppedToday() const { return dropped_; }

private:
    // Entries are written below this run's limit and counted above it; the
    // closing lines a little past the cap; a fatal entry always.
    enum class Kind { Entry, Closing, Fatal };
    // Appends the lines to the day's file, each followed by "\r\n".
    void append(const QDate &day, const QStringList &lines, Kind kind);
    // Ends the current day: its held lines and its dropped count.
    void closeDay();

    // The size this run may write the day's file to: below the reserve,
    // or, when the run started on a file already there, one share more.
    qint64 limitFor(qint64 sizeAtStart) const;

    qint64 cap_;
    qint64 reserve_;
    // limitFor() of day_, once the first line of this run on that day came.
    qint64 limit_ = -1;
    LogFold fold_;
    QDate day_;
    // Lines of day_ not written since its file reached the cap.
    quint64 dropped_ = 0;
    bool full_ = false;
};
