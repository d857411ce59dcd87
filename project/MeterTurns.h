#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <QVector>

// The level meters that a load makes on its following turns, and their
// pace. A project may hold a thousand level meters, and parsing, starting
// and announcing them all would hold the GUI thread for the whole load.
//
// The first MetersAtOnce meters since the last drop() are made at once; the
// ones after them wait (wait()), each pass telling only their layers
// (tell()), so that the page factory keeps their places under the widgets
// after them, and are then made (parsed, started and announced) in project
// order on the following turns of the event loop: in each turn for up to
// TurnBudgetMs, at most MetersPerTurn. A turn about as long as a frame keeps
// the GUI thread busy while the frame before it is drawn, instead of waiting
// for it after every few meters. The page factory makes every meter it is
// handed at once: these turns are the only pace.
//
// GUI thread only.
class MeterTurns
{
public:
    static constexpr int MetersAtOnce = 16;
    static constexpr int MetersPerTurn = 256;
    static constexpr int TurnBudgetMs = 16;

    // What a turn does with each waiting meter, in project order.
    class Maker
    {
    public:
        // Parses, starts and announces one meter of that page.
        virtual void makeMeter(int pageIndex, QStringView body) = 0;

    protected:
        ~Maker() = default;
    };

    explicit MeterTurns(Maker &maker);
    MeterTurns(const MeterTurns &) = delete;
    MeterTurns &operator=(const MeterTurns &) = delete;

    // A meter of the current pass with its layer: false when it is to be
    // made now, true when it waits (its body is kept) for a later turn.
    bool wait(int pageIndex, QStringView body, const QString &layer);
    // The end of a pass: the layers of the meters that began to wait in it,
    // in project order, for the pass to tell; empty when none did.
    QStringList tell();
    // A new project or a logout: the waiting meters are never made, and the
    // next ones are made at once again.
    void drop();
    // The meters still waiting.
    int waiting() const { return int(waiting_.size()) - next_; }

private:
    // One turn of the waiting meters.
    void make();

    struct WaitingMeter {
        int pageIndex;
        QString body; // its own copy: the project text is gone by then
    };

    Maker &maker_;
    int madeAtOnce_ = 0;
    QVector<WaitingMeter> waiting_;
    int next_ = 0;
    // The layers of the meters that began to wait in the current pass.
    QStringList passLayers_;
    QTimer turn_;
};
