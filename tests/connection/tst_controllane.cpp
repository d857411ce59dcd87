// A control lane on its own: the first step of a job on an idle lane goes
// out within the call that appends it, however long reading that step took,
// and later steps still give the event loop its turns.

#include "ControlLane.h"
#include "ControlLanes.h"
#include "DatagramRecorder.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// Spins for longer than a lane's turn budget, as reading a step does when
// the machine takes the thread away at the wrong moment.
void overrunTheTurn()
{
    QElapsedTimer spent;
    spent.start();
    while (spent.nsecsElapsed() <= 2 * ControlLane::turnBudgetNs) {
    }
}

// A job of count steps, each recorded when it acts; reading each step
// overruns the turn when slowRead is set.
class CountingJob : public LaneJob
{
public:
    CountingJob(QStringList *log, int count, bool slowRead) : log_(log), left_(count), slowRead_(slowRead) {}

    bool next(LaneStep &step) override
    {
        if (left_ == 0)
            return false;
        if (slowRead_)
            overrunTheTurn();
        const QString text = QString::number(left_--);
        QStringList *log = log_;
        step.act = [log, text] { log->append(text); };
        return true;
    }

private:
    QStringList *log_;
    int left_;
    bool slowRead_;
};

// Takes the thread away for ms milliseconds, as a busy machine or a slow
// handler of another widget does.
void holdTheThread(int ms)
{
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < ms) {
    }
}

// count steps `gapMs` apart; each act notes the turn of the event loop it
// ran in and, when `times` is given, when it ran (ns on `clock`).
class PacedJob : public LaneJob
{
public:
    PacedJob(QVector<int> *turns, const int *turn, int count, int gapMs, QVector<qint64> *times = nullptr,
             const QElapsedTimer *clock = nullptr)
        : turns_(turns), turn_(turn), left_(count), gapMs_(gapMs), times_(times), clock_(clock)
    {
    }

    bool next(LaneStep &step) override
    {
        if (left_ == 0)
            return false;
        --left_;
        step.gapMs = gapMs_;
        QVector<int> *turns = turns_;
        const int *turn = turn_;
        QVector<qint64> *times = times_;
        const QElapsedTimer *clock = clock_;
        step.act = [turns, turn, times, clock] {
            turns->append(*turn);
            if (times)
                times->append(clock->nsecsElapsed());
        };
        return true;
    }

private:
    QVector<int> *turns_;
    const int *turn_;
    int left_;
    int gapMs_;
    QVector<qint64> *times_;
    const QElapsedTimer *clock_;
};

// A step that starts something and is told later that it ended.
class StartedJob : public LaneJob
{
public:
    explicit StartedJob(std::function<void()> *finish) : finish_(finish) {}
    bool next(LaneStep &step) override
    {
        if (done_)
            return false;
        done_ = true;
        std::function<void()> *finish = finish_;
        step.start = [finish](std::function<void()> finished) { *finish = std::move(finished); };
        return true;
    }

private:
    std::function<void()> *finish_;
    bool done_ = false;
};

// count steps that each say they read `bytes` of script, and act at once.
class ByteJob : public LaneJob
{
public:
    ByteJob(QVector<int> *turns, const int *turn, int count, qint64 bytes)
        : turns_(turns), turn_(turn), left_(count), bytes_(bytes)
    {
    }
    bool next(LaneStep &step) override
    {
        if (left_ == 0)
            return false;
        --left_;
        step.bytes = bytes_;
        QVector<int> *turns = turns_;
        const int *turn = turn_;
        step.act = [turns, turn] { turns->append(*turn); };
        return true;
    }

private:
    QVector<int> *turns_;
    const int *turn_;
    int left_;
    qint64 bytes_;
};

// Tells when it is destroyed.
class WatchedJob : public PacedJob
{
public:
    WatchedJob(QVector<int> *turns, const int *turn, bool *gone) : PacedJob(turns, turn, 3, 5), gone_(gone) {}
    ~WatchedJob() override { *gone_ = true; }

private:
    bool *gone_;
};

// Two steps: the first either holds the thread for `holdMs` as it acts, or
// starts something that the test ends later; the second waits `gapMs`.
// Each notes when it began and ended (ns on `clock`).
class WaitJob : public LaneJob
{
public:
    WaitJob(const QElapsedTimer *clock, QVector<qint64> *times, bool started, int holdMs, int gapMs,
            std::function<void()> *finish)
        : clock_(clock), times_(times), started_(started), holdMs_(holdMs), gapMs_(gapMs), finish_(finish)
    {
    }
    bool next(LaneStep &step) override
    {
        const QElapsedTimer *clock = clock_;
        QVector<qint64> *times = times_;
        if (index_ == 0) {
            if (started_) {
                std::function<void()> *finish = finish_;
                step.start = [clock, times, finish](std::function<void()> finished) {
                    times->append(clock->nsecsElapsed());
                    *finish = [clock, times, finished] {
                        times->append(clock->nsecsElapsed());
                        finished();
                    };
                };
            } else {
                const int holdMs = holdMs_;
                step.act = [clock, times, holdMs] {
                    times->append(clock->nsecsElapsed());
                    QElapsedTimer held;
                    held.start();
                    while (held.elapsed() < holdMs) {
                    }
                    times->append(clock->nsecsElapsed());
                };
            }
        } else if (index_ == 1) {
            step.gapMs = gapMs_;
            step.act = [clock, times] { times->append(clock->nsecsElapsed()); };
        } else {
            return false;
        }
        ++index_;
        return true;
    }

private:
    const QElapsedTimer *clock_;
    QVector<qint64> *times_;
    bool started_;
    int holdMs_;
    int gapMs_;
    std::function<void()> *finish_;
    int index_ = 0;
};

// Sends of `count` datagrams `gapMs` apart (named prefix and number), then,
// when `act` is given, a step of the lane's own thread that notes how many
// had been sent by then.
class SendJob : public LaneJob
{
public:
    SendJob(QByteArray prefix, int count, int gapMs, DatagramRecorder *seen = nullptr,
            int *sentAtAct = nullptr)
        : prefix_(std::move(prefix)), count_(count), gapMs_(gapMs), seen_(seen), sentAtAct_(sentAtAct)
    {
    }
    bool next(LaneStep &step) override
    {
        if (index_ < count_) {
            const QByteArray data = prefix_ + QByteArray::number(index_++);
            step.gapMs = gapMs_;
            step.sendBytes = data.size();
            step.send = [data](DatagramSink &out) {
                out.writeDatagram(UdpChannel::Send, data, QHostAddress(QStringLiteral("192.0.2.1")), 6000);
            };
            return true;
        }
        if (sentAtAct_ && index_ == count_) {
            ++index_;
            DatagramRecorder *seen = seen_;
            int *sentAtAct = sentAtAct_;
            step.act = [seen, sentAtAct] { *sentAtAct = seen->sent().size(); };
            return true;
        }
        return false;
    }

private:
    QByteArray prefix_;
    int count_;
    int gapMs_;
    DatagramRecorder *seen_;
    int *sentAtAct_;
    int index_ = 0;
};

} // namespace

class TstControlLane : public QObject
{
    Q_OBJECT
private slots:
    void firstStepGoesWithinTheCall_data();
    void firstStepGoesWithinTheCall();
    void lateStepGoesAtOnceTheNextAfterItsGap_data();
    void lateStepGoesAtOnceTheNextAfterItsGap();
    void newProjectFreesTheLanes();
    void scriptBytesEndTheTurn();
    void longWaitCountsFromTheEndOfTheStepBefore_data();
    void longWaitCountsFromTheEndOfTheStepBefore();
    void sendsLeaveOnTheSenderThreadInOrder();
};

void TstControlLane::firstStepGoesWithinTheCall_data()
{
    QTest::addColumn<bool>("slowRead");
    QTest::newRow("quick read") << false;
    QTest::newRow("read overruns the turn") << true;
}

void TstControlLane::firstStepGoesWithinTheCall()
{
    QFETCH(bool, slowRead);
    LaneSender sender;
    ControlLane lane(sender);
    QSignalSpy drained(&lane, &ControlLane::drained);
    QStringList log;
    lane.append(std::make_unique<CountingJob>(&log, 3, slowRead));
    // The press itself: out before append() returns.
    QCOMPARE(log.value(0), QStringLiteral("3"));
    if (slowRead) {
        // Every later read overruns too: each takes a turn of its own.
        QCOMPARE(log.size(), 1);
    }
    QTRY_COMPARE(drained.size(), 1);
    QCOMPARE(log, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
}

void TstControlLane::lateStepGoesAtOnceTheNextAfterItsGap_data()
{
    QTest::addColumn<bool>("idleFirst");
    // Held 40 ms after its first step, a lane of 5 ms gaps finds its second
    // step late when it comes back: that one goes at once, and each later
    // one its 5 ms after the one before, never in a burst that makes up for
    // the time lost.
    QTest::newRow("busy lane, late turn") << false;
    // A lane that was idle owes nothing: after a pause its first step goes
    // alone, the second its gap later.
    QTest::newRow("idle lane") << true;
}

void TstControlLane::lateStepGoesAtOnceTheNextAfterItsGap()
{
    QFETCH(bool, idleFirst);
    constexpr int steps = 8;
    constexpr qint64 gapNs = 5 * 1000 * 1000;
    LaneSender sender;
    ControlLane lane(sender);
    QVector<int> turns;
    QVector<qint64> times;
    QElapsedTimer clock;
    clock.start();
    int turn = 0;
    if (idleFirst) {
        lane.append(std::make_unique<PacedJob>(&turns, &turn, 1, 5));
        QVERIFY(lane.idle());
        holdTheThread(40);
        turns.clear();
    }
    lane.append(std::make_unique<PacedJob>(&turns, &turn, steps, 5, &times, &clock));
    // Only the first step is due at once; after an idle pause the second is
    // still its gap away.
    QCOMPARE(turns, QVector<int>{0});
    if (!idleFirst)
        holdTheThread(40);
    QElapsedTimer guard;
    guard.start();
    while (!lane.idle() && guard.elapsed() < 10000) {
        ++turn;
        QCoreApplication::processEvents();
    }
    QCOMPARE(turns.size(), steps);
    // Each step ran at least its gap after the one before it ended, so after
    // the one before it ran.
    QStringList shown;
    bool spaced = true;
    for (int i = 1; i < times.size(); ++i) {
        shown << QString::number(double(times.at(i) - times.at(i - 1)) / 1e6, 'f', 2);
        spaced = spaced && times.at(i) - times.at(i - 1) >= gapNs;
    }
    QVERIFY2(spaced, qPrintable(shown.join(QLatin1Char(' '))));
    if (!idleFirst) {
        // The late step went in the first turn after the hold.
        QCOMPARE(turns.at(1), 1);
    }
}

void TstControlLane::newProjectFreesTheLanes()
{
    ControlLanes lanes;
    std::function<void()> finish;
    QVector<int> turns;
    int turn = 0;
    lanes.lane(QStringLiteral("b1")).append(std::make_unique<StartedJob>(&finish));
    lanes.lane(QStringLiteral("b2")).append(std::make_unique<PacedJob>(&turns, &turn, 3, 60000));
    bool gone = false;
    QVector<int> watchedTurns;
    lanes.lane(QStringLiteral("b3")).append(std::make_unique<WatchedJob>(&watchedTurns, &turn, &gone));
    QCOMPARE(watchedTurns.size(), 1);
    QPointer<ControlLane> old(&lanes.lane(QStringLiteral("b1")));
    QPointer<ControlLane> paced(&lanes.lane(QStringLiteral("b3")));
    QVERIFY(finish);
    QVERIFY(!lanes.idle());
    lanes.clear();
    QCOMPARE(lanes.count(), 0);
    QVERIFY(lanes.idle());
    // What the lanes held is dropped within the call, not when the lanes
    // themselves go: the rest of a paced job never runs.
    QVERIFY(gone);
    QVERIFY(paced && paced->idle() && paced->jobs() == 0);
    QTRY_VERIFY(old.isNull());
    // The step under way reports back to a lane that is gone.
    finish();
    // The same widget in the next project: a new lane, nothing waiting.
    QSignalSpy drained(&lanes, &ControlLanes::drained);
    lanes.lane(QStringLiteral("b2")).append(std::make_unique<PacedJob>(&turns, &turn, 1, 60000));
    QCOMPARE(turns.size(), 2);
    QCOMPARE(lanes.count(), 1);
    QTRY_COMPARE(drained.size(), 1);
}

void TstControlLane::scriptBytesEndTheTurn()
{
    // Steps that each read a turn's worth of script: one per turn, however
    // quick they are otherwise.
    LaneSender sender;
    ControlLane lane(sender);
    QVector<int> turns;
    int turn = 0;
    constexpr int steps = 40;
    lane.append(std::make_unique<ByteJob>(&turns, &turn, steps, ControlLane::bytesPerTurn));
    QCOMPARE(turns, QVector<int>{0});
    QElapsedTimer guard;
    guard.start();
    while (!lane.idle() && guard.elapsed() < 10000) {
        ++turn;
        QCoreApplication::processEvents();
    }
    QCOMPARE(turns.size(), steps);
    for (int i = 1; i < steps; ++i)
        QVERIFY2(turns.at(i) > turns.at(i - 1), qPrintable(QString::number(i)));
}

void TstControlLane::longWaitCountsFromTheEndOfTheStepBefore_data()
{
    QTest::addColumn<bool>("started");
    // A step slow to act (the thread is held 150 ms), then a Time of 100.
    QTest::newRow("slow step") << false;
    // A step that started something (a TCP write) that ends 150 ms later.
    QTest::newRow("started step") << true;
}

void TstControlLane::longWaitCountsFromTheEndOfTheStepBefore()
{
    QFETCH(bool, started);
    constexpr int gapMs = 100;
    LaneSender sender;
    ControlLane lane(sender);
    QElapsedTimer clock;
    clock.start();
    QVector<qint64> times;
    std::function<void()> finish;
    lane.append(std::make_unique<WaitJob>(&clock, &times, started, 150, gapMs, &finish));
    if (started) {
        QCOMPARE(times.size(), 1);
        QTimer::singleShot(150, this, [&finish] { finish(); });
    }
    QTRY_VERIFY_WITH_TIMEOUT(lane.idle(), 10000);
    QCOMPARE(times.size(), 3);
    // The wait began when the step before it ended, whatever it was due.
    const qint64 waited = times.at(2) - times.at(1);
    QVERIFY2(waited >= qint64(gapMs) * 1000 * 1000, qPrintable(QString::number(double(waited) / 1e6)));
}

void TstControlLane::sendsLeaveOnTheSenderThreadInOrder()
{
    // A lane's sends go from the sender while this thread is held; a step
    // of this thread after them runs once all have left; a drop takes back
    // those of the dropped kind not yet gone, a clear all of them.
    LaneSender sender;
    DatagramRecorder recorder;
    sender.setSink(&recorder);
    ControlLane lane(sender);
    int sentAtAct = -1;
    lane.append(std::make_unique<SendJob>("a", 10, 5, &recorder, &sentAtAct));
    holdTheThread(100);
    // Sends left while this thread was held; the act waits for its turn and
    // for every send before it.
    QVERIFY(!recorder.sent().isEmpty());
    QCOMPARE(sentAtAct, -1);
    QTRY_COMPARE(sentAtAct, 10);
    QVERIFY(lane.idle());
    QStringList texts = recorder.texts();
    for (int i = 0; i < 10; ++i)
        QCOMPARE(texts.at(i), QStringLiteral("a%1").arg(i));
    for (int i = 1; i < 10; ++i)
        QVERIFY2(recorder.sent().at(i).nsecs - recorder.sent().at(i - 1).nsecs >= 5 * 1000 * 1000,
                 qPrintable(QString::number(i)));

    // Positions of 60 s gaps: the first goes at once, the rest wait; a drop
    // of their kind takes them back, the plain job after them goes on.
    recorder.clear();
    ControlLane slider(sender);
    slider.append(std::make_unique<SendJob>("p", 3, 60000), ControlLane::Kind::Position);
    slider.append(std::make_unique<SendJob>("q", 1, 0));
    QTRY_COMPARE(recorder.texts(), QStringList{QStringLiteral("p0")});
    QVERIFY(!slider.idle());
    slider.drop(ControlLane::Kind::Position);
    QTRY_VERIFY(slider.idle());
    QCOMPARE(recorder.texts(), (QStringList{QStringLiteral("p0"), QStringLiteral("q0")}));

    recorder.clear();
    ControlLane cleared(sender);
    cleared.append(std::make_unique<SendJob>("c", 3, 60000));
    QTRY_COMPARE(recorder.texts(), QStringList{QStringLiteral("c0")});
    QVERIFY(!cleared.idle());
    cleared.clear();
    QVERIFY(cleared.idle());
    sender.setSink(nullptr);
}

QTEST_GUILESS_MAIN(TstControlLane)
#include "tst_controllane.moc"
