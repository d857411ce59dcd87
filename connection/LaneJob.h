#pragma once

#include <QtGlobal>

#include <functional>

// One step of a control lane: it runs at least gapMs after the step before
// it in the same lane ended. A step either acts at once (act) or starts
// something that ends later (start, which is handed the call that tells the
// lane it may go on).
struct LaneStep {
    int gapMs = 0;
    // Bytes of script text read to make this step: a turn of the lane reads
    // at most ControlLane::bytesPerTurn.
    qint64 bytes = 0;
    std::function<void()> act;
    std::function<void(std::function<void()> finished)> start;
};

// A source of lane steps, read one step at a time so that a long script is
// never read whole in one go: next() fills the step and returns true, or
// returns false when the job has nothing more to do.
class LaneJob
{
public:
    virtual ~LaneJob() = default;
    virtual bool next(LaneStep &step) = 0;
};
