#pragma once

#include "DatagramSink.h"

#include <QtGlobal>

#include <functional>

// One step of a control lane: it runs at least gapMs after the step before
// it in the same lane ended. A step either sends datagrams (send, run on the
// lanes' sender thread when it is due, so its gap never waits for the GUI
// thread), acts at once in the lane's own thread (act), or starts something
// there that ends later (start, which is handed the call that tells the
// lane it may go on). A step of the lane's thread runs only once every send
// handed over before it has left.
struct LaneStep {
    int gapMs = 0;
    // Bytes of script text read to make this step: a turn of the lane reads
    // at most ControlLane::bytesPerTurn.
    qint64 bytes = 0;
    std::function<void(DatagramSink &out)> send;
    // Bytes a send step holds until it leaves: what a lane hands over ahead
    // is bounded by ControlLane::aheadBytes.
    qint64 sendBytes = 0;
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
