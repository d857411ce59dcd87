// A control lane on its own: the first step of a job on an idle lane goes
// out within the call that appends it, however long reading that step took,
// and later steps still give the event loop its turns.

#include "ControlLane.h"

#include <QElapsedTimer>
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

} // namespace

class TstControlLane : public QObject
{
    Q_OBJECT
private slots:
    void firstStepGoesWithinTheCall_data();
    void firstStepGoesWithinTheCall();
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
    ControlLane lane;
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

QTEST_GUILESS_MAIN(TstControlLane)
#include "tst_controllane.moc"
