#include "BlockIndex.h"
#include "KeyIndex.h"
#include "ProjectText.h"

#include <QRandomGenerator>
#include <QtTest>

// The one-pass indexes the parser uses must answer exactly as the literal
// block and key scans do, on well-formed and broken texts alike.
class TstTextIndex : public QObject
{
    Q_OBJECT
private slots:
    void sameAnswersOnRandomTexts();
    void sameAnswersOnEdgeCases_data();
    void sameAnswersOnEdgeCases();

private:
    static void compare(const QString &text);
};

void TstTextIndex::compare(const QString &text)
{
    static const QStringList names{"A", "B", "AB", "", "Cmd", "x"};
    const BlockIndex blocks(text);
    const KeyIndex keys(text);
    for (const QString &name : names) {
        const QStringList expected = ProjectText::getBlockList(text, name);
        QStringList got;
        for (const QStringView v : blocks.bodies(name))
            got.append(v.toString());
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("blocks of \"%1\" differ in %2").arg(name, text)));
        if (blocks.count(name) != expected.size())
            QFAIL("count differs");
        const QString value = ProjectText::getKeyValue(text, name);
        const QString indexed = keys.value(name);
        if (value != indexed || value.isNull() != indexed.isNull())
            QFAIL(qPrintable(QStringLiteral("key \"%1\" differs in %2").arg(name, text)));
    }
}

void TstTextIndex::sameAnswersOnRandomTexts()
{
    // Pieces that make up project-like text, brace trouble included.
    static const QStringList pieces{"A", "B", "x", "{", "}", "=", "\r\n", "\n", " ", "Cmd", "AB", "1"};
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

QTEST_GUILESS_MAIN(TstTextIndex)
#include "tst_textindex.moc"
