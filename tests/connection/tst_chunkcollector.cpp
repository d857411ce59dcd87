// The chunk collection of a download, without a socket: whatever order and
// sizes the chunks come in, the file handed over is their payloads joined in
// index order.
#include "ChunkCollector.h"

#include <QCryptographicHash>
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
    void forgedCountsDoNotTakeThePlaceOfTheFile_data();
    void forgedCountsDoNotTakeThePlaceOfTheFile();
    void copiesAndTrialsAreBounded_data();
    void copiesAndTrialsAreBounded();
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
    // Gaps that run on across 9 to 10, 99 to 100, 999 to 1000 and 9999 to
    // 10000, and gaps that start after a chunk held.
    QList<int> spread, rest;
    for (int i = 0; i < 12000; ++i)
        (i % 97 == 0 || (i >= 20 && i < 95) ? spread : rest) << i;
    QTest::newRow("gaps across every number of digits")
        << evenSizes(12000, 10, 3) << QList<QList<int>>{spread, rest};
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

namespace
{
// One datagram of a script: a chunk of `count`, a silence (count 0), or the
// file asked for again (count -1).
struct Sent {
    int count = 0;
    int index = 0;
    QByteArray payload;
};
} // namespace
Q_DECLARE_METATYPE(QList<Sent>)

void TstChunkCollector::forgedCountsDoNotTakeThePlaceOfTheFile_data()
{
    // The node's file is 14 chunks; a forger who sends from the node's
    // address announces other counts, before and among the node's chunks.
    // Each script runs twice: with the digest the node announced (the
    // picture pack), where the bytes decide, and without one (the project
    // file), where chunks that disagree refuse the transfer.
    QTest::addColumn<QList<Sent>>("script");
    // The handovers expected, in order; a missing list as text, the file
    // as "file", a refusal as "refused". When the last is a refusal, the
    // node's chunks alone are sent again and must make the file.
    QTest::addColumn<QList<QByteArray>>("withDigest");
    QTest::addColumn<QList<QByteArray>>("withoutDigest");

    constexpr int count = 14;
    auto real = [](int from, int to) {
        QList<Sent> s;
        for (int i = from; i < to; ++i)
            s << Sent{count, i, payloadOf(i, i == count - 1 ? 321 : 7000)};
        return s;
    };
    auto forged = [](int n, int claimed, int first = 0) {
        QList<Sent> s;
        for (int i = 0; i < n; ++i)
            s << Sent{claimed, first + i, QByteArray(7000, 'F')};
        return s;
    };
    auto mixed = [](const QList<Sent> &a, const QList<Sent> &b) {
        QList<Sent> s;
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (i < a.size())
                s << a[i];
            if (i < b.size())
                s << b[i];
        }
        return s;
    };
    // The missing list of the file when only `held` of its chunks are in.
    auto gapsBut = [](const QList<int> &held) {
        QByteArray list;
        for (int i = 0; i < count; ++i) {
            if (!held.contains(i))
                list += (list.isEmpty() ? "" : ",") + QByteArray::number(i);
        }
        return list;
    };
    const Sent silence;
    const QByteArray file("file");
    const QByteArray refused("refused");
    const QList<QByteArray> justFile{file};
    const QList<QByteArray> justRefused{refused};

    QTest::newRow("61 chunks of count 60000 before the file")
        << forged(61, 60000) + real(0, count) + QList<Sent>{silence} << justFile << justRefused;
    QTest::newRow("a forged count among the file's chunks")
        << mixed(real(0, count), forged(200, 60000)) + QList<Sent>{silence} << justFile << justRefused;
    QTest::newRow("a new count with every forged chunk")
        << mixed(real(0, count),
                 [] {
                     QList<Sent> s;
                     for (int c = 0; c < 500; ++c)
                         s << Sent{20 + c, c % 3, QByteArray(100, 'F')};
                     return s;
                 }()) +
               QList<Sent>{silence}
        << justFile << justRefused;
    // The file's own gaps are asked for, not the forged count's. Without a
    // digest the transfer is refused at the first silence; the two chunks
    // that follow start a new collection.
    QTest::newRow("chunks missing: the file's gaps are listed")
        << forged(61, 60000) + real(0, 3) + real(4, 9) + real(10, count) + QList<Sent>{silence} + real(3, 4) +
               real(9, 10) + QList<Sent>{silence}
        << QList<QByteArray>{"3,9", file} << QList<QByteArray>{refused, gapsBut({3, 9})};
    // A forged count that completes before the file. With the node's digest
    // it is dropped and the file follows. Without one it used to be handed
    // over as the first whole set (a probe loaded "FORGED PROJECT"): now
    // the two counts disagree, nothing is handed over, and the repeat,
    // which the forger does not disturb, brings the file.
    QTest::newRow("whole forged set")
        << forged(5, 5) + real(0, count) + QList<Sent>{silence} << justFile << justRefused;
    // One forged chunk of count 1, which is a whole set on its own, before
    // or after the node's chunks.
    QTest::newRow("one forged chunk of count 1 before the file")
        << forged(1, 1) + real(0, count) + QList<Sent>{silence} << justFile << justRefused;
    QTest::newRow("one forged chunk of count 1 after the file")
        << real(0, count) + forged(1, 1) + QList<Sent>{silence} << justFile << justRefused;
    // With the digest, a forged set that completes among the chunks of a
    // file that has a gap is dropped by itself: the gap is asked for, not
    // the whole file again.
    QTest::newRow("a gap and a whole forged set of count 1")
        << real(0, 5) + forged(1, 1) + real(6, count) + QList<Sent>{silence} + real(5, 6) +
               QList<Sent>{silence}
        << QList<QByteArray>{"5", file} << QList<QByteArray>{refused, gapsBut({5})};
    QTest::newRow("a gap and a whole forged set of count 3")
        << real(0, 5) + forged(3, 3) + real(6, 9) + forged(1, 2) + real(9, count) + QList<Sent>{silence} +
               real(5, 6) + QList<Sent>{silence}
        << QList<QByteArray>{"5", file} << QList<QByteArray>{refused, gapsBut({5})};

    // One chunk of the real count sent before the node's own copy. With the
    // digest the node's copy is kept beside it and the combination of the
    // two whose digest matches is the file: the forged chunk costs nothing.
    // Without one the set is refused at the silence, and the file asked for
    // again comes whole.
    const Sent again{-1, 0, QByteArray()};
    const QList<Sent> forgedFirst{Sent{count, 0, QByteArray(7000, 'S')}};
    const QList<Sent> forgedLast{Sent{count, count - 1, QByteArray(321, 'S')}};
    const QList<QByteArray> refusedThenFile{refused, file};
    QTest::newRow("forged first chunk")
        << forgedFirst + real(0, count) + QList<Sent>{silence, again} + real(0, count) + QList<Sent>{silence}
        << QList<QByteArray>{file, file} << refusedThenFile;
    // The set is whole before the node's own last chunk comes, which then
    // differs from the one held.
    QTest::newRow("forged last chunk")
        << forgedLast + real(0, count) + QList<Sent>{silence, again} + real(0, count) + QList<Sent>{silence}
        << QList<QByteArray>{file, file} << refusedThenFile;
    QTest::newRow("forged first and last chunk")
        << forgedFirst + forgedLast + real(0, count) + QList<Sent>{silence} << justFile << justRefused;
    // The node's own chunk 0, its count raised by one, before the node's.
    QTest::newRow("the first chunk with its count raised by one")
        << QList<Sent>{Sent{count + 1, 0, payloadOf(0, 7000)}} + real(0, count) + QList<Sent>{silence}
        << justFile << justRefused;
    // The tampered transfers that the first whole set once loaded. Every
    // other chunk announcing count + 1: the file is the chunks of the one
    // count with those the other count holds for its gaps.
    QList<Sent> everyOther = real(0, count);
    for (int i = 1; i < count; i += 2)
        everyOther[i].count = count + 1;
    QTest::newRow("every other chunk announcing count + 1")
        << everyOther + QList<Sent>{silence} << justFile << justRefused;
    QTest::newRow("a stray chunk of count 65536 first")
        << QList<Sent>{Sent{65536, 0, QByteArray(7000, 'S')}} + real(0, count) + QList<Sent>{silence}
        << justFile << justRefused;
    QTest::newRow("one chunk of count 60000 amid the file")
        << real(0, 7) + forged(1, 60000, 7) + real(7, count) + QList<Sent>{silence} << justFile
        << justRefused;
    // A forged count beside a file that needs more gap requests than
    // maxTrials: each silence tries the file's gaps filled from the forged
    // chunks, and past maxTrials the gaps are still asked for.
    {
        QList<Sent> script = forged(61, 60000) + real(0, 1) + real(7, count) + QList<Sent>{silence};
        QList<int> held{0, 7, 8, 9, 10, 11, 12, 13};
        QList<QByteArray> digest{gapsBut(held)}, plain{refused};
        QList<int> heldPlain;
        for (int k = 1; k <= 6; ++k) {
            script << real(k, k + 1) << silence;
            held << k;
            heldPlain << k;
            digest << (k < 6 ? gapsBut(held) : file);
            plain << gapsBut(heldPlain);
        }
        QTest::newRow("a forged count and more gap requests than trials") << script << digest << plain;
    }
    // The node's set lost chunks before the first gap request, and a whole
    // set of another count, of more chunks than the node's holds, is not
    // the file: the node's gaps are asked for, not the whole file again.
    QList<int> firstThree{0, 1, 2};
    QTest::newRow("a whole forged set beside the node's set that lost chunks")
        << real(0, 3) + forged(5, 5) + QList<Sent>{silence} + real(3, count) + QList<Sent>{silence}
        << QList<QByteArray>{gapsBut(firstThree), file} << QList<QByteArray>{refused, "0,1,2"};
    QTest::newRow("a whole forged set of the node's count minus one")
        << real(0, 4) + forged(count - 1, count - 1) + QList<Sent>{silence} + real(4, count) +
               QList<Sent>{silence}
        << QList<QByteArray>{gapsBut({0, 1, 2, 3}), file} << QList<QByteArray>{refused, "0,1,2,3"};
    // With the digest, the bytes decide: a forged copy after the node's is
    // only a repeat.
    QTest::newRow("forged copy after the node's")
        << real(0, count) + forgedFirst + QList<Sent>{silence} << justFile << justRefused;

    // Seven forged sets of two empty chunks, and a new forged count after
    // each of the node's chunks: the node's set holds the bytes and stays.
    QList<Sent> emptySets;
    for (int c = 0; c < 7; ++c)
        emptySets << Sent{1000 + c, 0, QByteArray()} << Sent{1000 + c, 1, QByteArray()};
    QList<Sent> newCountAfterEach;
    for (int i = 0; i < count; ++i)
        newCountAfterEach << real(i, i + 1) << Sent{2000 + i, 0, QByteArray()};
    QTest::newRow("empty forged sets and a new count after each chunk")
        << emptySets + newCountAfterEach + QList<Sent>{silence} << justFile << justRefused;
    // The node's set was the one asked for; forged sets nearer completion
    // and richer in bytes come with the node's answer, a new count after
    // each of its chunks.
    QList<Sent> richSets;
    for (int c = 0; c < 7; ++c)
        richSets << forged(3, 4 + c);
    QList<Sent> answer;
    for (int i = 1; i < count; ++i)
        answer << real(i, i + 1) << forged(3, 100 + i);
    const QByteArray allButFirst = gapsBut({0});
    QTest::newRow("the set asked for is kept")
        << real(0, 1) + QList<Sent>{silence} + richSets + answer + QList<Sent>{silence}
        << QList<QByteArray>{allButFirst, file} << QList<QByteArray>{allButFirst, refused};
}

void TstChunkCollector::forgedCountsDoNotTakeThePlaceOfTheFile()
{
    QFETCH(QList<Sent>, script);
    QFETCH(QList<QByteArray>, withDigest);
    QFETCH(QList<QByteArray>, withoutDigest);
    constexpr int count = 14;
    QByteArray expected;
    for (int i = 0; i < count; ++i)
        expected += payloadOf(i, i == count - 1 ? 321 : 7000);

    for (const bool known : {true, false}) {
        const QByteArray digest =
            known ? QCryptographicHash::hash(expected, QCryptographicHash::Md5).toHex() : QByteArray();
        const QList<QByteArray> &handovers = known ? withDigest : withoutDigest;
        ChunkCollector collector;
        collector.begin(Node, digest);
        QList<QByteArray> got;
        auto silence = [&] {
            const auto handover = collector.silence();
            if (!handover)
                return false;
            if (handover->refused) {
                got << QByteArray("refused");
                // Only the digest tells that the file differs; without one,
                // the chunks disagreed.
                if (handover->reason !=
                    (known ? ChunkCollector::Refusal::Digest : ChunkCollector::Refusal::Disagreement))
                    got << QByteArray("(wrong reason)");
            } else if (handover->complete) {
                got << (handover->data == expected ? QByteArray("file") : QByteArray("forged"));
            } else {
                got << handover->data;
            }
            return true;
        };
        for (const Sent &sent : qAsConst(script)) {
            if (sent.count < 0) {
                collector.begin(Node, digest);
                continue;
            }
            if (sent.count == 0) {
                QVERIFY2(silence(), qPrintable(QStringLiteral("%1: no handover after %2")
                                                   .arg(QLatin1String(known ? "digest" : "no digest"),
                                                        QString::fromLatin1(got.join(' ')))));
                continue;
            }
            QVERIFY(collector.take(chunkDatagram(sent.count, sent.index, sent.payload), Node));
        }
        QVERIFY2(got == handovers, qPrintable(QStringLiteral("%1: got %2, expected %3")
                                                  .arg(QLatin1String(known ? "digest" : "no digest"),
                                                       QString::fromLatin1(got.join(' ')),
                                                       QString::fromLatin1(handovers.join(' ')))));
        if (got.last() != "refused")
            continue;
        // The repeat decides: the node's chunks alone make the file.
        collector.begin(Node, digest);
        got.clear();
        for (int i = 0; i < count; ++i)
            QVERIFY(collector.take(chunkDatagram(count, i, payloadOf(i, i == count - 1 ? 321 : 7000)), Node));
        QVERIFY(silence());
        QCOMPARE(got, QList<QByteArray>{"file"});
    }
}

void TstChunkCollector::copiesAndTrialsAreBounded_data()
{
    // With the digest, the different copies of a chunk that a forger sends
    // before the node's last chunk are kept within their bounds, and the
    // MD5 is taken of at most maxTrials combinations.
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<Sent>>("forged"); // before the node's last chunk
    QTest::addColumn<qint64>("mostBytes");   // held after them
    QTest::addColumn<bool>("fileFirst");     // else refused, and the repeat brings it
    constexpr int size = 7000;
    constexpr qint64 chunk = size;
    auto copies = [](int n, int index) {
        QList<Sent> s;
        for (int c = 0; c < n; ++c)
            s << Sent{0, index, QByteArray(size, char('A' + c % 26)) + QByteArray::number(c)};
        return s;
    };
    // One chunk sent in a thousand versions: maxCopies of it are kept.
    QTest::newRow("1000 copies of one chunk")
        << 14 << copies(1000, 0) << 13 * chunk + (ChunkCollector::maxCopies - 1) * (chunk + 4) << true;
    // A second copy of each of 1000 chunks: maxDisputed of them are kept.
    QList<Sent> spread;
    for (int i = 0; i < 1000; ++i)
        spread << copies(1, i);
    QTest::newRow("a second copy of 1000 chunks")
        << 2000 << spread << 1999 * chunk + ChunkCollector::maxDisputed * (chunk + 1) << true;
    // Forged first copies of five chunks, the node's second: the node's
    // combination is the 32nd, past maxTrials.
    QTest::newRow("forged first copies of five chunks") << 14 << QList<Sent>{} << qint64(-1) << false;
}

void TstChunkCollector::copiesAndTrialsAreBounded()
{
    QFETCH(int, count);
    QFETCH(QList<Sent>, forged);
    QFETCH(qint64, mostBytes);
    QFETCH(bool, fileFirst);
    auto sizeOf = [count](int i) { return i == count - 1 ? 321 : 7000; };
    QByteArray expected;
    for (int i = 0; i < count; ++i)
        expected += payloadOf(i, sizeOf(i));
    const QByteArray digest = QCryptographicHash::hash(expected, QCryptographicHash::Md5).toHex();
    auto node = [&](ChunkCollector &c, int i) {
        QVERIFY(c.take(chunkDatagram(count, i, payloadOf(i, sizeOf(i))), Node));
    };

    ChunkCollector collector;
    collector.begin(Node, digest);
    if (!fileFirst) {
        for (int i = 0; i < 5; ++i)
            QVERIFY(collector.take(chunkDatagram(count, i, QByteArray(7000, 'S')), Node));
    }
    for (int i = 0; i < count - 1; ++i)
        node(collector, i);
    for (const Sent &sent : qAsConst(forged))
        QVERIFY(collector.take(chunkDatagram(count, sent.index, sent.payload), Node));
    if (mostBytes >= 0)
        QVERIFY2(collector.bytesHeld() <= mostBytes, qPrintable(QString::number(collector.bytesHeld())));
    node(collector, count - 1);
    auto handover = collector.silence();
    QVERIFY(handover);
    // The first copies as they came, and at most maxTrials combinations
    // at the silence.
    QVERIFY2(collector.digestTrials() <= 1 + ChunkCollector::maxTrials,
             qPrintable(QString::number(collector.digestTrials())));
    if (fileFirst) {
        QVERIFY(handover->complete);
        QVERIFY(handover->data == expected);
        return;
    }
    QVERIFY(handover->refused);
    QCOMPARE(handover->reason, ChunkCollector::Refusal::Digest);
    // The repeat, undisturbed, brings the file with one trial.
    collector.begin(Node, digest);
    for (int i = 0; i < count; ++i)
        node(collector, i);
    handover = collector.silence();
    QVERIFY(handover && handover->complete);
    QVERIFY(handover->data == expected);
    QCOMPARE(collector.digestTrials(), ChunkCollector::maxTrials + 2);
}

QTEST_GUILESS_MAIN(TstChunkCollector)
#include "tst_chunkcollector.moc"
