/*
 * Checks that BodyIndex, built once over a text, gives the same block bodies, block counts and key
 * values as ProjectText's direct scans getBlockList and getKeyValue. compare runs that check for a
 * fixed set of names on one text. Each slot feeds it one sort of text: short random strings of
 * pieces, named edge cases, texts with many keys, or long nested texts whose block bodies are
 * compared again at every depth.
 */
#include "BodyIndex.h"
#include "ProjectText.h"

#include <QRandomGenerator>
#include <QtTest>

// The one-pass index the parser uses must answer exactly as the literal
// block and key scans do, on well-formed and broken texts alike.
class TstTextIndex : public QObject
{
    Q_OBJECT
private slots:
    void sameAnswersOnRandomTexts();
    void sameAnswersOnEdgeCases_data();
    void sameAnswersOnEdgeCases();
    void manyKeysSameAnswers_data();
    void manyKeysSameAnswers();
    void sameAnswersOnLongNestedTexts();

private:
    static void compare(const QString &text);
};

void TstTextIndex::compare(const QString &text)
{
    // A is a prefix of AB, so an index matching only the start of a name would show a difference;
    // the empty name is queried as well.
    static const QStringList names{"A", "B", "AB", "", "Cmd", "x"};
    // One index answers both kinds of query; blocks and keys only name its two uses.
    const BodyIndex index(text);
    const BodyIndex &blocks = index;
    const BodyIndex &keys = index;
    for (const QString &name : names) {
        const QStringList expected = ProjectText::getBlockList(text, name);
        QStringList got;
        // bodies yields views into text; they are turned into strings so the whole list, order
        // included, can be compared with the scan's list.
        for (const QStringView v : blocks.bodies(name))
            got.append(v.toString());
        // QFAIL here returns from compare only, so callers looping over many texts must check
        // QTest::currentTestFailed themselves.
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("blocks of \"%1\" differ in %2").arg(name, text)));
        if (blocks.count(name) != expected.size())
            QFAIL("count differs");
        const QString value = ProjectText::getKeyValue(text, name);
        const QString indexed = keys.value(name);
        // QString equality treats a null and an empty string alike, so isNull is compared on its
        // own: an absent key (null) must not pass for a key present with an empty value.
        if (value != indexed || value.isNull() != indexed.isNull())
            QFAIL(qPrintable(QStringLiteral("key \"%1\" differs in %2").arg(name, text)));
    }
}

void TstTextIndex::sameAnswersOnRandomTexts()
{
    // Pieces that make up project-like text, brace trouble included.
    static const QStringList pieces{"A", "B", "x", "{", "}", "=", "\r\n", "\n", "\r", " ", "Cmd", "AB", "1"};
    // A fixed seed makes every run build the same 20000 texts, so a failing text comes back each
    // time; bounded's upper limit is exclusive, giving 1 to 29 pieces a text.
    QRandomGenerator rng(20240501);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        const int len = rng.bounded(1, 30);
        for (int i = 0; i < len; ++i)
            text += pieces.at(rng.bounded(pieces.size()));
        compare(text);
        if (QTest::currentTestFailed())
            return;
    }
}

void TstTextIndex::sameAnswersOnEdgeCases_data()
{
    QTest::addColumn<QString>("text");
    // UI holds Page, which holds A{1}; a second A at depth 0 follows, so nested and top-level
    // blocks of one name meet.
    QTest::newRow("nested same name") << QStringLiteral("UI{\r\nPage{\r\nA{1}\r\n}\r\n}\r\nA{2}");
    QTest::newRow("stray close") << QStringLiteral("A{x}}\r\nA{y}");
    QTest::newRow("one-line block then key") << QStringLiteral("Cmd{A=1}\r\nA=5");
    QTest::newRow("key in value brace") << QStringLiteral("B={x\r\nA=1");
    QTest::newRow("repeated key") << QStringLiteral("A=1\r\nA=2");
    QTest::newRow("empty value") << QStringLiteral("A=\r\nA=2");
    QTest::newRow("open at end") << QStringLiteral("A{");
}

void TstTextIndex::sameAnswersOnEdgeCases()
{
    QFETCH(QString, text);
    compare(text);
}

// Texts with more keys than a short scan serves: every key, its repeats and
// names that are absent answer as the literal scan does, the first line of a
// key at depth 0 winning.
void TstTextIndex::manyKeysSameAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // Builds n lines of name=value and the list of names: keys(2, "K") gives "K0=v0\r\nK1=v1\r\n"
    // and {K0, K1}.
    auto keys = [](int n, const QString &prefix) {
        QString text;
        QStringList names;
        for (int i = 0; i < n; ++i) {
            text += QStringLiteral("%1%2=v%2\r\n").arg(prefix).arg(i);
            names << prefix + QString::number(i);
        }
        return qMakePair(text, names);
    };
    const auto k40 = keys(40, QStringLiteral("K"));
    // K40 is one past the last key, K is a prefix of every key, the empty name has no line, and v1
    // appears only as a value.
    QTest::newRow("40 distinct keys") << k40.first << (k40.second + QStringList{"K40", "K", "", "v1"});
    QTest::newRow("repeats after many keys")
        << k40.first + QStringLiteral("K3=late\r\nK39=late\r\nNew=first\r\nNew=second\r\n")
        << QStringList{"K3", "K39", "New", "K0"};
    QTest::newRow("repeat inside the first keys")
        << QStringLiteral("A=1\r\nA=2\r\n") + k40.first + QStringLiteral("A=3\r\n")
        << QStringList{"A", "K20"};
    QTest::newRow("nested key before the top one")
        << k40.first + QStringLiteral("B{\r\nX=inner\r\n}\r\nX=outer\r\nX=again\r\n")
        << QStringList{"X", "B"};
    QTest::newRow("one-line block holds the key")
        << k40.first + QStringLiteral("C{Y=in}\r\nY=out\r\n") << QStringList{"Y", "C"};
    QTest::newRow("value up to the next equals sign")
        << k40.first + QStringLiteral("E=a=b\r\nE=c\r\nF==\r\n") << QStringList{"E", "F"};
    QTest::newRow("empty key and empty values")
        << k40.first + QStringLiteral("=x\r\n=y\r\nG=\r\nG=z\r\n") << QStringList{"", "G"};
    // Sixteen keys, the scan size by the row's label; S0 and S15 come again after them, T comes
    // twice, and S16 is absent.
    QTest::newRow("exactly at the scan size")
        << keys(16, QStringLiteral("S")).first + QStringLiteral("S0=b\r\nT=1\r\nT=2\r\nS15=c\r\n")
        << QStringList{"S0", "S15", "T", "S16"};
    const auto k2000 = keys(2000, QStringLiteral("Name"));
    // The copy swaps every =v for =w, so each of the 2000 names has a later line with another
    // value that must not win.
    QTest::newRow("2000 keys, each repeated")
        << k2000.first + QString(k2000.first).replace(QStringLiteral("=v"), QStringLiteral("=w"))
        << k2000.second;
}

void TstTextIndex::manyKeysSameAnswers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const BodyIndex index(text);
    for (const QString &name : names) {
        const QString expected = ProjectText::getKeyValue(text, name);
        const QString got = index.value(name);
        // has must be true exactly when the scan finds a value, that is when expected is not null.
        if (got != expected || got.isNull() != expected.isNull() || index.has(name) == expected.isNull())
            QFAIL(qPrintable(
                QStringLiteral("key \"%1\": expected \"%2\", got \"%3\"").arg(name, expected, got)));
    }
}

// Long texts of whole lines with nested levels, where most lines sit inside
// a block: the index of every body, down the levels, answers as the literal
// scans of that body do.
void TstTextIndex::sameAnswersOnLongNestedTexts()
{
    // Lines that open, close or do both, stray closers, keys holding braces and lines with a bare
    // \n or \r inside, so joined texts nest deeply and often break.
    static const QStringList lines{"A{",  "}",      "A=1",  "B=2",   "Cmd{",  "Cmd={x}", "AB{A=3}", "x",
                                   "",    "}}",     "{",    "A=4{",  "B",     "B{",      " A=5",    "x=\n=y",
                                   "AB=", "A{}\rB", "}A=6", "Cmd=7", "\nAB{", "=8"};
    QRandomGenerator rng(20241215);
    for (int n = 0; n < 2000; ++n) {
        QStringList picked;
        // 20 to 199 lines a text, joined with CRLF.
        const int count = rng.bounded(20, 200);
        for (int i = 0; i < count; ++i)
            picked.append(lines.at(rng.bounded(lines.size())));
        QStringList texts{picked.join(QStringLiteral("\r\n"))};
        // A work list: each text taken off is compared, then the bodies of its A, B and Cmd blocks
        // are pushed, so bodies at every depth are checked as texts of their own.
        while (!texts.isEmpty()) {
            const QString text = texts.takeLast();
            compare(text);
            if (QTest::currentTestFailed())
                return;
            for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Cmd")}) {
                for (const QStringView body : BodyIndex(text).bodies(name))
                    texts.append(body.toString());
            }
        }
    }
}

QTEST_GUILESS_MAIN(TstTextIndex)
#include "tst_textindex.moc"
