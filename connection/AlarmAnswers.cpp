#include "AlarmAnswers.h"

#include "AlarmEvent.h"
#include "EventSenders.h"
#include "Log.h"
#include "NodeProtocol.h"
#include "NodeWire.h"

#include <QHostAddress>

AlarmAnswers::AlarmAnswers(NodeWire &wire, const EventSenders &senders) : wire_(wire), senders_(senders) {}

void AlarmAnswers::audio(const QString &eventId, bool select, int time)
{
    // Back to the node that raised this event, not to whoever spoke last on
    // the event port.
    const EventSenders::Sender to = senders_.senderFor(eventId);
    if (to.isValid())
        wire_.write(UdpChannel::Event, AlarmEvent::audioAnswer(eventId, select, time), to.address, to.port);
}

void AlarmAnswers::video(const QString &shownName, int time, const QString &ip, int port)
{
    // The dialog shows, and passes, the name of the encoder's first signal;
    // the source expects its own "src_ip" back.
    const QByteArray bytes = AlarmEvent::videoAnswer(senders_.videoSourceFor(shownName), time);
    wire_.write(UdpChannel::Event, bytes, QHostAddress(QString::fromLatin1(NodeProtocol::eventGroup)),
                NodeProtocol::eventPort);
    logLine(1127, "serverVideoEvent") << ip << port;
    QHostAddress address;
    if (address.setAddress(ip))
        wire_.write(UdpChannel::Event, bytes, address, quint16(port));
}
