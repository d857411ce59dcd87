#include "LogFold.h"

#include <QRegularExpression>

QStringList LogFold::take(const QString &entry)
{
    const QString text = cut(entry);
    const QString key = repeatKey(text);
    if (m_any && key == m_lastKey) {
        ++m_repeats;
        return QStringList();
    }
    QStringList lines = flush();
    m_any = true;
    m_lastKey = key;
    lines.append(text);
    return lines;
}

QStringList LogFold::flush()
{
    QStringList lines;
    if (m_repeats > 0)
        lines.append(QStringLiteral("[Info]\tlast line repeated %1 times").arg(m_repeats));
    m_repeats = 0;
    m_any = false;
    m_lastKey.clear();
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
    static const QRegularExpression stamp(QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\]"));
    QString key = entry;
    const QRegularExpressionMatch m = stamp.match(key);
    if (m.hasMatch())
        key.remove(m.capturedStart(), m.capturedLength());
    return key;
}
