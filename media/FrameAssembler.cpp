#include "FrameAssembler.h"

FrameAssembler::Step FrameAssembler::feed(const char *data, qint64 size, QByteArray &buffer, int &seq)
{
    Step step;
    step.seq = seq;
    step.bufferLength = buffer.size();
    // The header must be there before its bytes are read.
    if (size < HeaderSize) {
        step.outcome = Outcome::Short;
        return step;
    }
    step.count = int(uchar(data[0]));
    step.index = int(uchar(data[4]));
    if (step.count == 0 || step.index >= step.count) {
        step.outcome = Outcome::Invalid;
        return step;
    }

    if (step.index == 0) {
        // A chunk 0 always starts a new frame. Waiting for the lost end of the
        // previous frame would cost this whole frame as well.
        step.abandoned = seq != -1;
        buffer.resize(0);
        seq = -1;
    } else if (step.index != seq + 1) {
        step.outcome = Outcome::OutOfOrder;
        step.abandoned = seq != -1;
        seq = -1;
        buffer.clear();
        return step;
    }

    seq = step.index;
    buffer.append(data + HeaderSize, int(size - HeaderSize));
    if (step.count != seq + 1) {
        step.outcome = Outcome::Appended;
        return step;
    }

    step.outcome = Outcome::Complete;
    step.frame.swap(buffer);
    // The next frame is about as large: one allocation instead of a run of
    // growing ones.
    buffer.reserve(step.frame.size());
    seq = -1;
    return step;
}
