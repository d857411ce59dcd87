#include "LogWriter.h"

#include <QFile>
#include <QTextStream>

QString LogWriter::fileName(const QDate &day)
{
    return QStringLiteral("log/") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-log.txt");
}

void LogWriter::write(const QString &entry, const QDate &day, bool fatal)
{
    if (day != day_) {
        closeDay();
        day_ = day;
    }
    const QStringList lines = fatal ? fold_.flush() << LogFold::cut(entry) : fold_.take(entry);
    if (!lines.isEmpty())
        append(day, lines, fatal ? Kind::Fatal : Kind::Entry);
}

void LogWriter::flush()
{
    if (!day_.isValid())
        return;
    const QStringList held = fold_.flush();
    if (!held.isEmpty())
        append(day_, held, Kind::Entry);
    if (dropped_ > 0)
        append(day_, {QStringLiteral("[Warning]\tlog full: %1 lines dropped").arg(dropped_)}, Kind::Closing);
    dropped_ = 0;
}

void LogWriter::closeDay()
{
    flush();
    full_ = false;
    limit_ = -1;
}

qint64 LogWriter::limitFor(qint64 sizeAtStart) const
{
    const qint64 closedAt = cap_ - reserve_;
    if (sizeAtStart < closedAt || reserve_ == 0)
        return closedAt;
    return qMin(cap_, sizeAtStart + qMax<qint64>(1, reserve_ / reopenings));
}

void LogWriter::append(const QDate &day, const QStringList &lines, Kind kind)
{
    QFile file(fileName(day));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The file's own size counts, so that a client started again on the
    // same day, or a second one, stays within the cap as well.
    if (limit_ < 0)
        limit_ = limitFor(file.size());
    // The closing lines of the runs (the one said when the file is closed,
    // the count of what was dropped) stop a little past the cap, so that
    // restarts cannot grow a full file without end either.
    const bool closingRoom = file.size() < cap_ + qMin<qint64>(closingSlackBytes, cap_ / 16);
    QStringList out;
    if (kind == Kind::Fatal || (kind == Kind::Closing && closingRoom) || file.size() < limit_) {
        out = lines;
    } else if (kind == Kind::Entry) {
        if (!full_ && closingRoom)
            out << QStringLiteral("[Warning]\tlog full at %1 bytes: further lines of the day are dropped")
                       .arg(file.size());
        full_ = true;
        dropped_ += quint64(lines.size());
    }
    if (out.isEmpty())
        return;
    QTextStream stream(&file);
    for (const QString &line : qAsConst(out))
        stream << line << "\r\n";
    stream.flush();
    file.flush();
    file.close();
}
