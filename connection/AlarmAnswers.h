#pragma once

#include <QString>

class EventSenders;
class NodeWire;

// The operator's answers to the alarms of the event port, sent on the event
// socket: an audio answer back to the node that raised that event, a video
// answer to the event group and to the address the dialog names.
class AlarmAnswers
{
public:
    AlarmAnswers(NodeWire &wire, const EventSenders &senders);

    // Nothing is sent when no node raised that event.
    void audio(const QString &eventId, bool select, int time);
    // shownName: the name the dialog shows, the encoder's first signal.
    void video(const QString &shownName, int time, const QString &ip, int port);

private:
    NodeWire &wire_;
    const EventSenders &senders_;
};
