#pragma once

#include <QVector>

struct jpg_data;

// The request countdown of a preview receiver. Every picture request sets a
// record's countdown back to 3; each tick of the receiver lowers every
// countdown it watches by 1. The receiver stays in its multicast group while
// any watched countdown is above 0, leaves it at the first tick that finds
// them all run out, and joins again at the first tick after a new request.
//
// A receiver in mosaic mode watches the records of all its tiles, so a tile
// that alone is on screen keeps the mosaic coming.
class PreviewCountdown
{
public:
    enum class Action { None, Join, Leave };

    struct Step {
        Action action = Action::None;
        // The highest countdown seen before this tick lowered it.
        int countdown = 0;
    };

    // Watches one record's countdown; a record added twice is watched once.
    void watch(jpg_data *record);
    void clear() { records.clear(); }
    int watched() const { return records.size(); }

    // One tick: reads and lowers every watched countdown, each under its own
    // record's lock and never two locks at once, and says what the
    // membership needs.
    Step tick(bool joined);

private:
    QVector<jpg_data *> records;
};
