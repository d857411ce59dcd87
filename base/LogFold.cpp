/*
 * Folds the stream of log entries. take cuts an entry and compares its repeatKey with the previous
 * one. A match only bumps the count. Otherwise take returns the pending count line, if any, then
 * the new entry. flush also clears the last key, so the entry after it is never counted as a
 * repeat.
 */
#include "LogFold.h"

#include <QRegularExpression>

QStringList LogFold::take(const QString &entry)
{
    const QString text = cut(entry);
    const QString key = repeatKey(text);
    if (any_ && key == lastKey_) {
        ++repeats_;
        return QStringList();
    }
    QStringList lines = flush();
    any_ = true;
    lastKey_ = key;
    lines.append(text);
    return lines;
}

QStringList LogFold::flush()
{
    QStringList lines;
    if (repeats_ > 0)
        lines.append(QStringLiteral("[Info]\tlast line repeated %1 times").arg(repeats_));
    repeats_ = 0;
    any_ = false;
    lastKey_.clear();
    return lines;
}

QString LogFold::cut(const QString &entry)
{
    if (entry.size() <= maxEntryChars)
        return entry;
    return entry.left(maxEntryChars) +
           QStringLiteral(" [%1 characters cut]").arg(entry.size() - maxEntryChars);
}

QString LogFold::repeatKey(const QString &entry)
{
    // This is the "hh:mm:ss:zzz]" stamp as LogClock::format writes it, followed by a bracket; only
    // its first occurrence is removed.
    static const QRegularExpression stamp(QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\]"));
    QString key = entry;
    const QRegularExpressionMatch m = stamp.match(key);
    if (m.hasMatch())
        key.remove(m.capturedStart(), m.capturedLength());
    return key;
}
