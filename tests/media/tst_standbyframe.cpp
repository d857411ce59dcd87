#include "FakeEncoder.h"
#include "StandbyFrame.h"

#include <QtTest>

// The standby receiver's frame assembly.
class TstStandbyFrame : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
};

namespace
{
// The encoder's preview datagrams feed the standby receiver as well.
constexpr auto chunk = &FakeEncoder::chunk;
} // namespace

void TstStandbyFrame::sequences_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    // The frames completed, in order.
    QTest::addColumn<QList<QByteArray>>("frames");
    const QByteArray a = chunk(3, 0, "AAA"), b = chunk(3, 1, "BB"), c = chunk(3, 2, "C");
    QTest::newRow("three chunks, twice")
        << QList<QByteArray>{a, b, c, chunk(3, 0, "x"), chunk(3, 1, "y"), chunk(3, 2, "z")}
        << QList<QByteArray>{"AAABBC", "xyz"};
    QTest::newRow("one chunk") << QList<QByteArray>{chunk(1, 0, "J")} << QList<QByteArray>{"J"};
    // Chunk 2 does not follow chunk 0: the assembly resets and nothing is
    // stored; the next frame comes whole.
    QTest::newRow("chunks 0 and 2") << QList<QByteArray>{a, c, a, b, c} << QList<QByteArray>{"AAABBC"};
    // A chunk 0 in the middle does not follow either; the frame after it
    // starts from the next chunk 0.
    QTest::newRow("chunk 0 again") << QList<QByteArray>{a, a, a, b, c} << QList<QByteArray>{"AAABBC"};
    // Too short to carry its header: dropped, the frame goes on.
    QTest::newRow("short datagram") << QList<QByteArray>{a, QByteArray("\x03\0\0\0\x01", 5), b, c}
                                    << QList<QByteArray>{"AAABBC"};
    QTest::newRow("header only") << QList<QByteArray>{chunk(2, 0, ""), chunk(2, 1, "")}
                                 << QList<QByteArray>{""};
}

void TstStandbyFrame::sequences()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QList<QByteArray>, frames);
    StandbyFrame assembly;
    QList<QByteArray> got;
    for (const QByteArray &d : datagrams) {
        QByteArray frame("untouched");
        if (assembly.feed(d, &frame))
            got << frame;
        else
            QCOMPARE(frame, QByteArray("untouched"));
    }
    QCOMPARE(got, frames);
    QCOMPARE(assembly.seq(), -1);
    QCOMPARE(assembly.collected(), 0);
}

QTEST_GUILESS_MAIN(TstStandbyFrame)
#include "tst_standbyframe.moc"
