#pragma once

#include "LaneJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>

// The ordered steps of one widget: its jobs run one after the other, each
// step due its gap after the end of the step before it, with the event loop
// free in between. A step that is due goes within the turn that finds it
// due; a late one goes at once and the next one its whole gap after it, so
// two sends of a lane are never closer than the gap between them, and the
// lateness of one step is never made up by a burst. Lanes do not wait for
// each other. A turn runs at most stepsPerTurn steps, reads at most
// bytesPerTurn of script and stops after turnBudgetNs, so a long job never
// holds the thread. GUI thread only.
class ControlLane : public QObject
{
    Q_OBJECT
public:
    static constexpr int stepsPerTurn = 32;
    static constexpr qint64 turnBudgetNs = 2 * 1000 * 1000;
    static constexpr qint64 bytesPerTurn = 1024 * 1024;

    enum class Kind {
        Plain,    // runs whatever comes after it
        Position, // a slider position: a newer one replaces it while unsent
    };
    enum class Wait {
        FromLastStep, // the first gap counts from the lane's last step
        FromNow,      // on an idle lane the first gap counts from now
    };

    explicit ControlLane(QObject *parent = nullptr);

    // Appends a job; on an idle lane whose first gap has passed its first
    // step runs at once, synchronously.
    void append(std::unique_ptr<LaneJob> job, Kind kind = Kind::Plain, Wait wait = Wait::FromLastStep);
    // Drops the jobs of that kind not yet finished (what they sent stays
    // sent); a step under way is let finish.
    void drop(Kind kind);
    // Drops everything not yet run.
    void clear();
    bool idle() const { return jobs_.empty() && !waiting_; }
    int jobs() const { return int(jobs_.size()); }

signals:
    // The last job ended.
    void drained();

private:
    struct Entry {
        std::unique_ptr<LaneJob> job;
        Kind kind;
    };

    void run();
    void finished(quint64 generation);
    qint64 now() const { return clock_.nsecsElapsed(); }

    std::deque<Entry> jobs_;
    LaneStep step_;
    bool haveStep_ = false;
    bool running_ = false;
    bool waiting_ = false; // a started step has not finished yet
    quint64 generation_ = 0;
    QTimer timer_;
    QElapsedTimer clock_;
    // On clock_, in ns: when the last step ended, and when the lane last
    // went from idle to busy; no step is due before the last.
    qint64 lastEnd_ = -1;
    qint64 busySince_ = 0;
};
