#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>

// The blocks and keys of one text (a project file, a block body), found in
// one pass over its characters, answering exactly as the literal scans of
// ProjectText do:
//
// - bodies(name) is getBlockList(text, name). A "{" at brace depth 0 matches
//   a name only when the name is all of its line before the brace, so each
//   depth-0 block has one name at most, and its body is recorded when it
//   closes back to depth 0.
// - value(key) is getKeyValue(text, key). Up to the first line that answers
//   a key, that key's own scan and this shared scan count the same braces,
//   so the first depth-0 line of each key here is the line getKeyValue would
//   stop at.
//
// The views point into the indexed text, which must outlive the index.
class BodyIndex
{
public:
    explicit BodyIndex(QStringView text);

    QVector<QStringView> bodies(QStringView name) const;
    // The first body of that name, or a null view.
    QStringView first(QStringView name) const;
    int count(QStringView name) const;

    // The value, or a null string when the key has no line at depth 0.
    QString value(QStringView key) const;
    // The value in place, or a null view when the key has no line at depth 0.
    QStringView view(QStringView key) const;
    bool has(QStringView key) const;

private:
    const QStringView *findKey(QStringView key) const;

    struct Block {
        QStringView head;
        QStringView body;
    };
    struct Key {
        QStringView key;
        QStringView value;
    };
    QVarLengthArray<Block, 16> blocks_;
    QVarLengthArray<Key, 32> keys_;
    // Key name to its first entry in keys_, built once a text has more
    // keys than a short scan handles well.
    QHash<QStringView, int> keyHash_;
};
