#include "PreviewCountdown.h"
#include "jpg_data.h"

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
void request(jpg_data &record)
{
    record.takeForRequest();
}
} // namespace

void TstPreviewCountdown::leavesOnFourthTickWithoutRequests()
{
    jpg_data record(QStringLiteral("192.168.1.12-0")); // a new record: countdown 3
    PreviewCountdown c;
    c.watch(&record);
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
    QCOMPARE(record.countdown(), 0);
}

void TstPreviewCountdown::requestJoinsAtNextTick()
{
    jpg_data record(QStringLiteral("192.168.1.12-0"));
    PreviewCountdown c;
    c.watch(&record);
    for (int tick = 0; tick < 3; ++tick)
        c.tick(false);
    QCOMPARE(record.countdown(), 0);
    QCOMPARE(int(c.tick(false).action), int(Action::None));

    request(record);
    const PreviewCountdown::Step step = c.tick(false);
    QCOMPARE(int(step.action), int(Action::Join));
    QCOMPARE(step.countdown, 3);
    QCOMPARE(record.countdown(), 2);

    // Requests at every refresh keep it joined for good.
    for (int tick = 0; tick < 10; ++tick) {
        request(record);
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
    jpg_data first(QStringLiteral("192.168.1.145-IPC")), later(QStringLiteral("192.168.1.146-IPC"));
    PreviewCountdown c;
    c.watch(&first);
    c.watch(&later);
    c.watch(&later); // a tile named twice is counted once
    QCOMPARE(c.watched(), 2);

    // Only the later tile is on screen.
    for (int tick = 0; tick < 12; ++tick) {
        request(later);
        QCOMPARE(int(c.tick(true).action), int(Action::None));
    }
    QCOMPARE(first.countdown(), 0);
    // Each countdown runs down on its own.
    QCOMPARE(later.countdown(), 2);

    // Once it is off screen too, the group is left on the fourth tick.
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    QCOMPARE(int(c.tick(true).action), int(Action::None));
    const PreviewCountdown::Step step = c.tick(true);
    QCOMPARE(int(step.action), int(Action::Leave));
    QCOMPARE(step.countdown, 0);

    // A request for the first tile joins again.
    request(first);
    QCOMPARE(int(c.tick(false).action), int(Action::Join));
}

void TstPreviewCountdown::failedJoinIsRetried()
{
    jpg_data record(QStringLiteral("192.168.1.12-0"));
    PreviewCountdown c;
    c.watch(&record);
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
