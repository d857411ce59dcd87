/*
 * Checks LogClock against Qt's and the system's own reading of local time, in a zone with daylight
 * saving time. The static format() turns a count of local milliseconds into a time of day. A
 * LogClock object turns UTC instants into local texts and dates, and each row feeds it instants in
 * order, so an offset kept from one call is tested on the next. initTestCase sets the zone before
 * any other test runs, and every expected text below assumes that zone.
 */
#include "LogClock.h"

#include <QDateTime>
#include <QtTest>

#include <ctime>

// The log's clock in a zone with daylight saving time, so that a cached
// offset that outlives its zone transition shows.
class TstLogClock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void format_data();
    void format();
    void followsTheZone_data();
    void followsTheZone();
    void nowMatchesTheSystemClock();
};

namespace
{
qint64 utc(int year, int month, int day, int h, int m, int s, int ms)
{
    // Instants are given as UTC fields so that each row names its moment apart from the zone set
    // in initTestCase.
    return QDateTime(QDate(year, month, day), QTime(h, m, s, ms), Qt::UTC).toMSecsSinceEpoch();
}
} // namespace

void TstLogClock::initTestCase()
{
    // Changing TZ in the environment does not by itself reach the C library's zone state; tzset()
    // rereads it, so local-time conversions in this process follow this zone from here on.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TstLogClock::format_data()
{
    QTest::addColumn<qint64>("local");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("epoch") << qint64(0) << QByteArray("00:00:00:000");
    QTest::newRow("last of a day") << qint64(86400000 - 1) << QByteArray("23:59:59:999");
    QTest::newRow("next day") << qint64(86400000 + 3723004) << QByteArray("01:02:03:004");
    // One millisecond before the epoch prints as the last millisecond of the day before, not as a
    // negative time, so the remainder of the day must be taken as non-negative.
    QTest::newRow("before the epoch") << qint64(-1) << QByteArray("23:59:59:999");
}

void TstLogClock::format()
{
    QFETCH(qint64, local);
    QFETCH(QByteArray, text);
    QCOMPARE(LogClock::format(local), text);
}

void TstLogClock::followsTheZone_data()
{
    QTest::addColumn<QList<qint64>>("instants");
    QTest::addColumn<QList<QByteArray>>("texts");
    QTest::addColumn<QDate>("lastDate");

    // Each row runs on one clock, in order: the cached offset must give way
    // at the zone's transition, not a minute later.
    QTest::newRow("spring forward") << QList<qint64>{utc(2026, 3, 29, 0, 59, 0, 0),
                                                     utc(2026, 3, 29, 0, 59, 59, 999),
                                                     utc(2026, 3, 29, 1, 0, 0, 0)}
                                    << QList<QByteArray>{"01:59:00:000", "01:59:59:999", "03:00:00:000"}
                                    << QDate(2026, 3, 29);
    // Local time falls back from 02:59:59 to 02:00: 00:59:30 UTC is 02:59:30 at +2, and
    // 01:00:00.001 UTC is 02:00:00:001 at +1, so the later instant prints an earlier text.
    QTest::newRow("fall back") << QList<qint64>{utc(2026, 10, 25, 0, 59, 30, 0),
                                                utc(2026, 10, 25, 1, 0, 0, 1)}
                               << QList<QByteArray>{"02:59:30:000", "02:00:00:001"} << QDate(2026, 10, 25);
    // In summer the zone is two hours ahead, so 22:00 UTC is already midnight of July 2nd locally,
    // and the date must follow the local day.
    QTest::newRow("local midnight before UTC's")
        << QList<qint64>{utc(2026, 7, 1, 21, 59, 0, 0), utc(2026, 7, 1, 22, 0, 0, 0)}
        << QList<QByteArray>{"23:59:00:000", "00:00:00:000"} << QDate(2026, 7, 2);
    QTest::newRow("back in time") << QList<qint64>{utc(2026, 7, 1, 12, 0, 0, 0),
                                                   utc(2026, 1, 15, 12, 0, 0, 0)}
                                  << QList<QByteArray>{"14:00:00:000", "13:00:00:000"} << QDate(2026, 1, 15);
}

void TstLogClock::followsTheZone()
{
    QFETCH(QList<qint64>, instants);
    QFETCH(QList<QByteArray>, texts);
    QFETCH(QDate, lastDate);
    LogClock clock;
    for (int i = 0; i < instants.size(); ++i)
        QCOMPARE(clock.timeTextAt(instants.at(i)), texts.at(i));
    QCOMPARE(clock.localDateAt(instants.last()), lastDate);
}

void TstLogClock::nowMatchesTheSystemClock()
{
    // Taken between two readings of the system's local time: it must lie
    // between them (unless the day turned in between).
    const QTime before = QTime::currentTime();
    const QByteArray text = LogClock::instance().timeText();
    const QTime after = QTime::currentTime();
    const QTime got = QTime::fromString(QString::fromLatin1(text), QStringLiteral("hh:mm:ss:zzz"));
    QVERIFY2(got.isValid(), text.constData());
    // When the day turns between the readings, after lies before before and a correct answer would
    // fail the range check, so the check is made only when the readings are in order.
    if (before <= after)
        QVERIFY2(before <= got && got <= after, text.constData());
    QCOMPARE(LogClock::instance().localDate(), QDate::currentDate());
}

QTEST_MAIN(TstLogClock)
#include "tst_logclock.moc"
