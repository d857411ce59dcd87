#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// The depth-0 key lines of one block body, found in one pass over its lines.
// value(key) gives exactly what ProjectText::getKeyValue gives: up to the
// first line that answers a key, that key's own scan and this shared scan
// count the same braces, so the first depth-0 line of each key here is the
// line getKeyValue would stop at.
//
// The views point into the indexed text, which must outlive the index.
class KeyIndex
{
public:
    explicit KeyIndex(QStringView body);

    // The value, or a null string when the key has no line at depth 0.
    QString value(QStringView key) const;
    bool has(QStringView key) const;

private:
    const QStringView *find(QStringView key) const;

    struct Entry {
        QStringView key;
        QStringView value;
    };
    QVarLengthArray<Entry, 32> m_entries;
};
