#pragma once

#include "LaneJob.h"
#include "LaneSender.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>

// The ordered steps of one widget: its jobs run one after the other, each
// step due its gap after the end of the step before it. The lane reads its
// jobs in its own (GUI) thread and hands their datagram steps over to the
// lanes' sender, which sends each on its own thread when it is due: a send
// never waits for this thread's turn. A late step goes at once and the next
// one its whole gap after it, so two sends of a lane are never closer than
// the gap between them, and the lateness of one step is never made up by a
// burst. The lane's other steps (Inline commands, TCP writes, actions) run
// in this thread once every send before them has left, at their own due
// time. Lanes do not wait for each other. A turn reads at most stepsPerTurn
// steps, at most bytesPerTurn of script and stops after turnBudgetNs, so a
// long job never holds the thread; the lane hands over at most aheadSteps
// sends (aheadBytes of payload) ahead of the sender, and reads on when half
// of them have left.
class ControlLane : public QObject
{
    Q_OBJECT
public:
    static constexpr int stepsPerTurn = 32;
    static constexpr qint64 turnBudgetNs = 2 * 1000 * 1000;
    static constexpr qint64 bytesPerTurn = 1024 * 1024;
    // 1.28 s of 5 ms sends: a GUI thread that turns less often than that
    // is far beyond any busy machine's.
    static constexpr int aheadSteps = 256;
    static constexpr qint64 aheadBytes = 4 * 1024 * 1024;

    enum class Kind {
        Plain,    // runs whatever comes after it
        Position, // a slider position: a newer one replaces it while unsent
    };
    enum class Wait {
        FromLastStep, // the first gap counts from the lane's last step
        FromNow,      // on an idle lane the first gap counts from now
    };

    explicit ControlLane(LaneSender &sender, QObject *parent = nullptr);
    ~ControlLane() override;

    // Appends a job; on an idle lane whose first gap has passed its first
    // step runs at once, synchronously.
    void append(std::unique_ptr<LaneJob> job, Kind kind = Kind::Plain, Wait wait = Wait::FromLastStep);
    // Drops the jobs of that kind not yet finished and their sends not yet
    // gone (what they sent stays sent); a step under way is let finish.
    void drop(Kind kind);
    // Drops everything not yet run.
    void clear();
    bool idle() const { return jobs_.empty() && !waiting_ && queue_->idle(); }
    // Where a send that is due while nothing of the lane waits at the sender
    // goes at once, from this thread (a press within its call); without
    // one every send is handed over.
    void setDirect(DatagramSink *out) { direct_ = out; }
    int jobs() const { return int(jobs_.size()); }
    // The steps the lane has read so far, the turns that read them, and the
    // most script one turn read.
    quint64 stepsTaken() const { return stepsTaken_; }
    quint64 turnsTaken() const { return turnsTaken_; }
    qint64 longestTurnBytes() const { return longestTurnBytes_; }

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
    void endTurn(int steps, qint64 bytes);
    // When a step with that gap is due after a last step that ended then.
    qint64 dueAt(qint64 lastEnd, int gapMs) const;
    // Whether the turn has done its share and leaves the rest to a later one.
    bool turnSpent(int steps, qint64 bytes, qint64 turnStart, qint64 at) const;
    static qint64 now() { return LaneSender::nowNs(); }

    std::deque<Entry> jobs_;
    LaneStep step_;
    bool haveStep_ = false;
    bool running_ = false;
    bool waiting_ = false;     // a started step has not finished yet
    bool owesDrained_ = false; // the last job ended, its sends have not all gone
    quint64 generation_ = 0;
    QTimer timer_;
    // The sends handed over, and when the last step ended (it holds that).
    std::shared_ptr<LaneSender::Queue> queue_;
    DatagramSink *direct_ = nullptr;
    // On LaneSender's clock, in ns: when the lane last went from idle to
    // busy; no step is due before it.
    qint64 busySince_ = 0;
    quint64 stepsTaken_ = 0;
    quint64 turnsTaken_ = 0;
    qint64 longestTurnBytes_ = 0;
};
