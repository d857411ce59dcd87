// The chunk collection of a download, without a socket: whatever order and
// sizes the chunks come in, the file handed over is their payloads joined in
// index order.
#include "ChunkCollector.h"

#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace
{

const QHostAddress Node(QStringLiteral("192.0.2.2"));

QByteArray chunkDatagram(int count, int index, const QByteArray &payload)
{
    QByteArray d(ChunkCollector::headerSize, '\0');
    qToLittleEndian(quint32(count), d.data());
    qToLittleEndian(quint32(index), d.data() + 4);
    return d + payload;
}

// Bytes that no two chunks share, so a payload put in the wrong place shows.
QByteArray payloadOf(int index, int size)
{
    QByteArray p(size, '\0');
    for (int i = 0; i < size; ++i)
        p[i] = char((index * 31 + i * 7 + i / 251) & 0xff);
    return p;
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<QList<int>>)

class TstChunkCollector : public QObject
{
    Q_OBJECT
private slots:
    void fileIsThePayloadsInIndexOrder_data();
    void fileIsThePayloadsInIndexOrder();
};

void TstChunkCollector::fileIsThePayloadsInIndexOrder_data()
{
    // Each pass is a burst of chunks followed by the silence; every pass but
    // the last leaves chunks missing.
    QTest::addColumn<QList<int>>("sizes"); // payload size of each index
    QTest::addColumn<QList<QList<int>>>("passes");

    auto evenSizes = [](int count, int size, int last) {
        QList<int> s;
        for (int i = 0; i < count; ++i)
            s << (i == count - 1 ? last : size);
        return s;
    };
    auto range = [](int from, int to, int step = 1) {
        QList<int> r;
        for (int i = from; step > 0 ? i < to : i > to; i += step)
            r << i;
        return r;
    };
    QList<int> firstPass, missing;
    for (int i = 0; i < 600; ++i)
        (i % 100 == 37 ? missing : firstPass) << i;

    QTest::newRow("in order, one in a hundred in the second pass")
        << evenSizes(600, 7000, 1234) << QList<QList<int>>{firstPass, missing};
    QTest::newRow("in order, last chunk as long as the others")
        << evenSizes(300, 7000, 7000) << QList<QList<int>>{range(0, 300)};
    QTest::newRow("last chunk empty") << evenSizes(5, 7000, 0) << QList<QList<int>>{range(0, 5)};
    QTest::newRow("last chunk first")
        << evenSizes(300, 7000, 10) << QList<QList<int>>{QList<int>{299} + range(0, 299)};
    QTest::newRow("reverse order") << evenSizes(400, 7000, 99) << QList<QList<int>>{range(399, -1, -1)};
    // A chunk far beyond what is held is kept apart until the rest comes.
    QTest::newRow("far ahead first") << evenSizes(2000, 7000, 5)
                                     << QList<QList<int>>{QList<int>{1999, 1500},
                                                          range(0, 1500) + range(1501, 1999)};
    QTest::newRow("the second pass brings the start")
        << evenSizes(500, 7000, 7) << QList<QList<int>>{range(250, 500), range(0, 250)};
    // Not the node's layout, joined all the same.
    QList<int> uneven = evenSizes(50, 7000, 300);
    uneven[10] = 6999;
    uneven[20] = 7001;
    QTest::newRow("one chunk shorter, one longer") << uneven << QList<QList<int>>{range(0, 50)};
    QTest::newRow("last chunk longer than the others")
        << evenSizes(40, 7000, 7500) << QList<QList<int>>{range(0, 40)};
    QTest::newRow("first chunk empty") << QList<int>{0, 7000, 7000, 5} << QList<QList<int>>{range(0, 4)};
    QTest::newRow("one chunk") << QList<int>{123} << QList<QList<int>>{{0}};
}

void TstChunkCollector::fileIsThePayloadsInIndexOrder()
{
    QFETCH(QList<int>, sizes);
    QFETCH(QList<QList<int>>, passes);
    const int count = sizes.size();
    QByteArray expected;
    for (int i = 0; i < count; ++i)
        expected += payloadOf(i, sizes[i]);

    ChunkCollector collector;
    collector.begin(Node);
    QSet<int> held;
    for (int p = 0; p < passes.size(); ++p) {
        for (int index : passes[p]) {
            const auto step =
                collector.take(chunkDatagram(count, index, payloadOf(index, sizes[index])), Node);
            QVERIFY(step);
            held.insert(index);
            QCOMPARE(step->held, held.size());
        }
        const auto handover = collector.silence();
        QVERIFY(handover);
        if (p + 1 < passes.size()) {
            QVERIFY(!handover->complete);
            QByteArray list;
            for (int i = 0; i < count; ++i) {
                if (!held.contains(i))
                    list += (list.isEmpty() ? "" : ",") + QByteArray::number(i);
            }
            QCOMPARE(handover->data, list);
            continue;
        }
        QVERIFY(handover->complete);
        QCOMPARE(handover->data.size(), expected.size());
        QVERIFY(handover->data == expected);
    }
}

QTEST_GUILESS_MAIN(TstChunkCollector)
#include "tst_chunkcollector.moc"
