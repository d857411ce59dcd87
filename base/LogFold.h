#pragma once

#include <QString>
#include <QStringList>

// Keeps the log bounded under floods: an entry longer than maxEntryChars is
// cut (the number of characters cut is said), and an entry that repeats the
// previous one, apart from its time stamp, is not written again but counted;
// the count is written as one line before the next different entry.
class LogFold
{
public:
    static constexpr int maxEntryChars = 2048;

    // The lines to write for one entry, in order: none while it repeats the
    // last one.
    QStringList take(const QString &entry);
    // The pending repeat count as a line (or nothing); the fold starts over.
    QStringList flush();

    // The entry cut to maxEntryChars.
    static QString cut(const QString &entry);
    // What two entries must share to count as one line repeated: the entry
    // without the log clock's time stamp.
    static QString repeatKey(const QString &entry);

private:
    QString lastKey_;
    bool any_ = false;
    int repeats_ = 0;
};
