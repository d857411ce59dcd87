#pragma once

#include <QString>

class NodeWire;

// Encoder JSON commands that go out as a sequence on the command socket
// (port 12345 of the encoder of a signal id).
class EncoderRequests
{
public:
    explicit EncoderRequests(NodeWire &wire);

    // Asks the encoder of the signal for its settings ("getSystemMsg").
    void askSettings(const QString &signalId);
    // Crops the signal's picture, then, after a short pause that lets the
    // encoder apply it, asks for the settings, so the dialog shows the crop
    // as the encoder took it.
    void crop(const QString &signalId, int x, int y, int w, int h);

    // The pause between the crop and the settings request.
    static constexpr int cropPauseMsecs = 20;

private:
    NodeWire &wire_;
};
