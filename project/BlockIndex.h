#pragma once

#include <QStringView>
#include <QVector>

// All blocks standing at brace depth 0 of a text, found in one pass, each with
// the text that stands on its line before the "{" (its name when it is a
// named block). bodies(name) gives exactly what ProjectText::getBlockList
// gives for that name, without another pass over the text: a "{" at depth 0
// matches a name only when the name is all of its line before the brace, so
// every block has one name at most, and a body is recorded when its block
// closes back to depth 0.
//
// The views point into the indexed text, which must outlive the index.
class BlockIndex
{
public:
    explicit BlockIndex(QStringView text);

    QVector<QStringView> bodies(QStringView name) const;
    // The first body of that name, or a null view.
    QStringView first(QStringView name) const;
    int count(QStringView name) const;

private:
    struct Entry {
        QStringView head;
        QStringView body;
    };
    QVector<Entry> m_entries;
};
