/*
 * Indexes the depth-0 keys of a block body in one pass over its CR LF lines, counting braces per
 * line, then answers lookups by a linear search over the stored views. Only the first depth-0 line
 * of each key makes an entry.
 */
#include "KeyIndex.h"

KeyIndex::KeyIndex(QStringView body)
{
    const qsizetype n = body.size();
    int depth = 0;
    qsizetype pos = 0;
    while (pos < n) {
        // Only CR LF ends a line; a lone LF stays inside the line.
        qsizetype end = body.indexOf(u"\r\n", pos);
        if (end < 0)
            end = n;
        const QStringView line = body.mid(pos, end - pos);
        // Past the last line this jumps beyond n, which ends the loop.
        pos = end + 2;
        if (line.isEmpty())
            continue;
        bool open = false;
        bool close = false;
        qsizetype eq = -1;
        const QChar *d = line.data();
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t c = d[i].unicode();
            if (c == u'{')
                open = true;
            else if (c == u'}')
                close = true;
            else if (c == u'=' && eq < 0)
                eq = i;
        }
        if (eq >= 0 && depth == 0) {
            const QStringView key = line.left(eq);
            if (!find(key)) {
                // The value stops at a second '=': "a=b=c" gives "b".
                const qsizetype second = line.indexOf(u'=', eq + 1);
                const qsizetype stop = second < 0 ? line.size() : second;
                m_entries.append({key, line.mid(eq + 1, stop - eq - 1)});
            }
        }
        // A line holding both braces counts as an opening; the depth changes only after the key
        // check, so the line opening a block is read at the outer depth.
        if (open)
            ++depth;
        else if (close)
            --depth;
    }
}

const QStringView *KeyIndex::find(QStringView key) const
{
    for (const Entry &e : m_entries) {
        if (e.key == key)
            return &e.value;
    }
    return nullptr;
}

QString KeyIndex::value(QStringView key) const
{
    const QStringView *v = find(key);
    if (!v)
        return QString();
    // A key with an empty value gives a non-null empty string, which callers can tell from the
    // null string of a missing key.
    return v->isEmpty() ? QString(QLatin1String("")) : v->toString();
}

bool KeyIndex::has(QStringView key) const
{
    return find(key) != nullptr;
}
