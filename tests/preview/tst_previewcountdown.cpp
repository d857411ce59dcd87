#include "PreviewCountdown.h"

#include <QMutex>
#include <QtTest>

using Action = PreviewCountdown::Action;

class TstPreviewCountdown : public QObject
{
    Q_OBJECT
private slots:
    void leavesOnFourthTickWithoutRequests();
    void requestJoinsAtNextTick();
    void mosaicTileKeepsGroupJoined();
    void failedJoinIsRetried();
    void nothingWatched();
};

namespace
{
// What the picture provider does on every request.
void request(QMutex &mutex, int &countdown)
{
    QMutexLocker locker(&mutex);
    countdown = 3;
}
} // namespace

void TstPreviewCountdown::leavesOnFourthTickWithoutRequests()
{
    QMutex mutex;
    int countdown = 3; // a new record
    PreviewCountdown c;
    c.watch(&mutex, &countdown);
    bool joined = true; // joined when the receiver started

    QList<int> actions;
    for (int tick = 1; tick <= 6; ++tick) {
        const PreviewCountdown::Step step = c.tick(joined);
        actions << int(step.action);
        if (step.action == Action::Leave) {
            QCOMPARE(step.countdown, 0);
            joined = false;
        }
    }
    QCOMPARE(actions, (QList<int>{int(Action::None), int(Action::None), int(Action::None), int(Action::Leave),
                                  int(Action::None), int(Action::None)}));
    QCOMPARE(countdown, 0);
}

void TstPreviewCountdown::requestJoinsAtNextTick()
{
    QMutex mutex;
    int countdown = 0;
    PreviewCountdown c;
    c.watch(&mutex, &countdown);
    QCOMPARE(int(c.tick(false).action), int(Action::None));

    request(mutex, countdown);
    const PreviewCountdown::Step step = c.tick(false);
    QCOMPARE(int(step.action), int(Action::Join));
    QCOMPARE(step.countdown, 3);
    QCOMPARE(countdown, 2);

    // Requests at every refresh keep it joined for good.
    for (int tick = 0; tick < 10; ++tick) {
        request(mutex, countdown);
        QCOMPARE(int(c.tick(true).action), int(Action::None));
    }
    // The last request was just counted once: three more ticks stay, the
    // fourth after the request leaves.
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    QCOMPARE(int(c.tick(true).action), int(Action::Leave));
}

void TstPreviewCountdown::mosaicTileKeepsGroupJoined()
{
    QMutex firstMutex, laterMutex;
    int first = 3, later = 3;
    PreviewCountdown c;
    c.watch(&firstMutex, &first);
    c.watch(&laterMutex, &later);
    c.watch(&laterMutex, &later); // a tile named twice is counted once
    QCOMPARE(c.watched(), 2);

    // Only the later tile is on screen.
    for (int tick = 0; tick < 12; ++tick) {
        request(laterMutex, later);
        QCOMPARE(int(c.tick(true).action), int(Action::None));
    }
    QCOMPARE(first, 0);
    // Each countdown runs down on its own.
    QCOMPARE(later, 2);

    // Once it is off screen too, the group is left on the fourth tick.
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    const PreviewCountdown::Step step = c.tick(true);
    QCOMPARE(int(step.action), int(Action::Leave));
    QCOMPARE(step.countdown, 0);

    // A request for the first tile joins again.
    request(firstMutex, first);
    QCOMPARE(int(c.tick(false).action), int(Action::Join));
}

void TstPreviewCountdown::failedJoinIsRetried()
{
    QMutex mutex;
    int countdown = 3;
    PreviewCountdown c;
    c.watch(&mutex, &countdown);
    // The join keeps failing: every tick with a countdown above 0 tries again.
    QCOMPARE(int(c.tick(false).action), int(Action::Join));
    QCOMPARE(int(c.tick(false).action), int(Action::Join));
    QCOMPARE(int(c.tick(false).action), int(Action::Join));
    QCOMPARE(int(c.tick(false).action), int(Action::None));
}

void TstPreviewCountdown::nothingWatched()
{
    PreviewCountdown c;
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    QCOMPARE(int(c.tick(false).action), int(Action::None));
}

QTEST_GUILESS_MAIN(TstPreviewCountdown)
#include "tst_previewcountdown.moc"
