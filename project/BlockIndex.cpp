/*
 * Indexes the depth-0 brace blocks in one pass at construction. Each lookup then compares the
 * recorded heads with a name in text order, so bodies(), first() and count() agree on the same
 * matches.
 */
#include "BlockIndex.h"

BlockIndex::BlockIndex(QStringView text)
{
    const QChar *data = text.data();
    const qsizetype n = text.size();
    int depth = 0;
    qsizetype lineStart = 0;
    qsizetype bodyStart = -1;
    QStringView head;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n') {
            lineStart = i + 1;
        } else if (c == u'{') {
            if (depth == 0) {
                // The head is everything on the brace's line before it, spaces included.
                head = text.mid(lineStart, i - lineStart);
                bodyStart = i + 1;
            }
            ++depth;
        } else if (c == u'}') {
            --depth;
            // For "a{b{}}" this records head "a" with body "b{}". A stray "}" drives depth
            // negative, and no block is recorded until depth is back to 0.
            if (depth == 0 && bodyStart >= 0) {
                m_entries.append({head, text.mid(bodyStart, i - bodyStart)});
                bodyStart = -1;
            }
        }
    }
}

QVector<QStringView> BlockIndex::bodies(QStringView name) const
{
    QVector<QStringView> result;
    for (const Entry &e : m_entries) {
        if (e.head == name)
            result.append(e.body);
    }
    return result;
}

QStringView BlockIndex::first(QStringView name) const
{
    for (const Entry &e : m_entries) {
        if (e.head == name)
            return e.body;
    }
    return QStringView();
}

int BlockIndex::count(QStringView name) const
{
    int k = 0;
    for (const Entry &e : m_entries) {
        if (e.head == name)
            ++k;
    }
    return k;
}
