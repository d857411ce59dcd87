/*
 * Checks how LevelMeterItem turns a reading, its min and max, its size and its mode into a share
 * (visualPosition), a bar length, the bar rectangle and the area its gradient spans. It also
 * counts the change signals the item emits. A data-driven table covers normal, past-max, empty,
 * reversed and non-finite inputs. Two further slots change size, mode and value one step at a time
 * and count barChanged and visualPositionChanged.
 */
#include "LevelMeterItem.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

// The level meter's item without QML: the bar it draws for a reading.
class TestLevelMeterItem : public QObject
{
    Q_OBJECT

private slots:
    void barOfReading_data();
    void barOfReading();
    void barFollowsSizeAndMode();
    void everyReadingIsTold();
};

namespace
{
// NaN and infinity feed the rows that give non-finite values for value, min or max.
const double noNumber = std::numeric_limits<double>::quiet_NaN();
const double infinite = std::numeric_limits<double>::infinity();
} // namespace

void TestLevelMeterItem::barOfReading_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("barLength");
    QTest::addColumn<QRectF>("bar");
    QTest::addColumn<QRectF>("area");

    // In the vertical modes the meter length is the height, 200. In the horizontal mode it is the
    // width, also 200.
    const QSizeF upright(40, 200);
    const QSizeF flat(200, 40);
    const QRectF none;
    // Vertical bars grow from the bottom edge, horizontal ones from the left.
    QTest::newRow("vertical half") << 1 << 30000.0 << 0.0 << 60000.0 << upright << 0.5 << 100.0
                                   << QRectF(0, 100, 40, 100) << QRectF(0, 0, 40, 200);
    QTest::newRow("vertical full") << 1 << 60000.0 << 0.0 << 60000.0 << upright << 1.0 << 200.0
                                   << QRectF(0, 0, 40, 200) << QRectF(0, 0, 40, 200);
    // Mode 0 is horizontal: a share of 0.5 of the width 200 gives a bar 100 wide, starting at x=0.
    QTest::newRow("horizontal half") << 0 << 30000.0 << 0.0 << 60000.0 << flat << 0.5 << 100.0
                                     << QRectF(0, 0, 100, 40) << QRectF(0, 0, 200, 40);
    // Only mode 0 is horizontal, so 3 and -1 draw vertically. A value of 25 in 0..100 is a share
    // of 0.25, which gives 50 px of 200 with the top at 200-50=150.
    QTest::newRow("any other mode is vertical") << 3 << 25.0 << 0.0 << 100.0 << upright << 0.25 << 50.0
                                                << QRectF(0, 150, 40, 50) << QRectF(0, 0, 40, 200);
    QTest::newRow("negative mode is vertical") << -1 << 25.0 << 0.0 << 100.0 << upright << 0.25 << 50.0
                                               << QRectF(0, 150, 40, 50) << QRectF(0, 0, 40, 200);
    // Mode 2 has a share and a length, but draws no bar.
    QTest::newRow("mode 2") << 2 << 30000.0 << 0.0 << 60000.0 << upright << 0.5 << 100.0 << none
                            << QRectF(0, 0, 40, 200);
    // Past max the bar draws past the meter, and stops at twice its length;
    // the gradient's area grows with it.
    QTest::newRow("vertical past max") << 1 << 75000.0 << 0.0 << 60000.0 << upright << 1.25 << 250.0
                                       << QRectF(0, -50, 40, 250) << QRectF(0, -50, 40, 250);
    // 80000/60000 is about 1.333, which gives a bar about 266.67 px long; that is still under the
    // cap of twice 200.
    QTest::newRow("horizontal past max")
        << 0 << 80000.0 << 0.0 << 60000.0 << flat << 80000.0 / 60000.0 << 200.0 * 80000.0 / 60000.0
        << QRectF(0, 0, 200.0 * 80000.0 / 60000.0, 40) << QRectF(0, 0, 200.0 * 80000.0 / 60000.0, 40);
    // A share of 21474836.47 would give billions of pixels, so the bar stops at 400. It is drawn
    // from y=-200 so that it still ends at the bottom edge.
    QTest::newRow("vertical int max") << 1 << 2147483647.0 << 0.0 << 100.0 << upright << 21474836.47 << 400.0
                                      << QRectF(0, -200, 40, 400) << QRectF(0, -200, 40, 400);
    QTest::newRow("horizontal int max")
        << 0 << 2147483647.0 << 0.0 << 60000.0 << flat << 2147483647.0 / 60000.0 << 400.0
        << QRectF(0, 0, 400, 40) << QRectF(0, 0, 400, 40);
    // No share above 0, no bar.
    QTest::newRow("at min") << 1 << 0.0 << 0.0 << 60000.0 << upright << 0.0 << 0.0 << none
                            << QRectF(0, 0, 40, 200);
    // The share keeps its negative value of -0.05, but the length is 0 and no rectangle is drawn.
    QTest::newRow("below min") << 1 << -5.0 << 0.0 << 100.0 << upright << -0.05 << 0.0 << none
                               << QRectF(0, 0, 40, 200);
    QTest::newRow("int min") << 0 << -2147483648.0 << 0.0 << 60000.0 << flat << -2147483648.0 / 60000.0 << 0.0
                             << none << QRectF(0, 0, 200, 40);
    // When min equals max, the share is 0 whatever the value, so nothing is divided by the empty
    // range.
    QTest::newRow("min equals max") << 1 << 30000.0 << 5.0 << 5.0 << upright << 0.0 << 0.0 << none
                                    << QRectF(0, 0, 40, 200);
    // A NaN in value, min or max gives a share of 0 and no bar.
    QTest::newRow("value no number") << 1 << noNumber << 0.0 << 100.0 << upright << 0.0 << 0.0 << none
                                     << QRectF(0, 0, 40, 200);
    QTest::newRow("min no number") << 1 << 50.0 << noNumber << 100.0 << upright << 0.0 << 0.0 << none
                                   << QRectF(0, 0, 40, 200);
    QTest::newRow("max no number") << 0 << 50.0 << 0.0 << noNumber << flat << 0.0 << 0.0 << none
                                   << QRectF(0, 0, 200, 40);
    // An infinite value keeps an infinite share, yet the bar length is 0 rather than the 400 cap.
    QTest::newRow("infinite value") << 1 << infinite << 0.0 << 100.0 << upright << infinite << 0.0 << none
                                    << QRectF(0, 0, 40, 200);
    // Infinity over an infinite range gives a NaN share, which barOfReading checks with isnan; the
    // length is 0.
    QTest::newRow("infinite range") << 1 << infinite << 0.0 << infinite << upright << noNumber << 0.0 << none
                                    << QRectF(0, 0, 40, 200);
    // A range from high to low: the share still counts from min.
    QTest::newRow("reversed range") << 1 << 25.0 << 100.0 << 0.0 << upright << 0.75 << 150.0
                                    << QRectF(0, 50, 40, 150) << QRectF(0, 0, 40, 200);
    // A meter of zero length still has the share 0.5, but a bar length of 0, and the area keeps
    // the 40 x 0 size.
    QTest::newRow("empty meter") << 1 << 50.0 << 0.0 << 100.0 << QSizeF(40, 0) << 0.5 << 0.0 << none
                                 << QRectF(0, 0, 40, 0);
    // 0.5 times the width 30.5 gives 15.25, and the full height 10.25 is kept.
    QTest::newRow("fractional size") << 0 << 50.0 << 0.0 << 100.0 << QSizeF(30.5, 10.25) << 0.5 << 15.25
                                     << QRectF(0, 0, 15.25, 10.25) << QRectF(0, 0, 30.5, 10.25);
}

void TestLevelMeterItem::barOfReading()
{
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QSizeF, size);
    QFETCH(double, position);
    QFETCH(double, barLength);
    QFETCH(QRectF, bar);
    QFETCH(QRectF, area);

    LevelMeterItem meter;
    meter.setSize(size);
    meter.setMode(mode);
    meter.setMin(min);
    meter.setMax(max);
    meter.setValue(value);
    // NaN never equals itself, so a NaN share is tested with isnan. Infinity is compared exactly.
    // A finite share may differ by 1e-9 relative, but never less than 1e-9 absolute, and a failure
    // prints all 17 digits.
    if (std::isnan(position))
        QVERIFY(std::isnan(meter.visualPosition()));
    else if (std::isinf(position))
        QCOMPARE(meter.visualPosition(), position);
    else
        QVERIFY2(qAbs(meter.visualPosition() - position) <= 1e-9 * qMax(1.0, qAbs(position)),
                 qPrintable(QString::number(meter.visualPosition(), 'g', 17)));
    QCOMPARE(meter.barLength(), barLength);
    QCOMPARE(meter.barRect(), bar);
    QCOMPARE(meter.barArea(), area);
    // The bar never leaves the area its gradient runs across, nor grows
    // past twice the meter.
    QVERIFY(bar.isEmpty() || area.contains(bar));
    QVERIFY(area.width() <= 2 * size.width() && area.height() <= 2 * size.height());
}

void TestLevelMeterItem::barFollowsSizeAndMode()
{
    LevelMeterItem meter;
    meter.setSize(QSizeF(40, 200));
    meter.setMode(1);
    meter.setValue(50);
    QCOMPARE(meter.barRect(), QRectF(0, 100, 40, 100));
    // The spy is attached after the setup, so only the three later steps count: the height, mode 0
    // and mode 2.
    QSignalSpy bars(&meter, &LevelMeterItem::barChanged);

    // At height 100, a share of 0.5 gives a bar 50 tall with its top at y=50.
    meter.setHeight(100);
    QCOMPARE(meter.barRect(), QRectF(0, 50, 40, 50));
    // Mode 0 makes the width, 40, the meter length: the bar is 20 wide and spans the full height
    // of 100.
    meter.setMode(0);
    QCOMPARE(meter.meterLength(), 40.0);
    QCOMPARE(meter.barRect(), QRectF(0, 0, 20, 100));
    meter.setMode(2);
    QCOMPARE(meter.barRect(), QRectF());
    // Each of the three steps emits barChanged exactly once.
    QCOMPARE(bars.count(), 3);
}

// A caption that shows the reading in its range follows every reading,
// also one that leaves the share where it was.
void TestLevelMeterItem::everyReadingIsTold()
{
    LevelMeterItem meter;
    meter.setSize(QSizeF(40, 200));
    // With min equal to max, the share stays 0 for any value.
    meter.setMin(5);
    meter.setMax(5);
    QSignalSpy shares(&meter, &LevelMeterItem::visualPositionChanged);
    QSignalSpy bars(&meter, &LevelMeterItem::barChanged);
    meter.setValue(0);
    meter.setValue(30000);
    // Both setValue calls emit visualPositionChanged even though the share stays at 0.
    QCOMPARE(shares.count(), 2);
    QCOMPARE(meter.visualPosition(), 0.0);
    // The bar did not move.
    QCOMPARE(bars.count(), 0);
}

QTEST_MAIN(TestLevelMeterItem)
#include "tst_levelmeteritem.moc"
