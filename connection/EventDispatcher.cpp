#include "EventDispatcher.h"

#include "AlarmEvent.h"
#include "Log.h"
#include "NodeRoute.h"

namespace
{
const char *const kFunction = "RecvformUdpSocketFor41237";
}

EventDispatcher::EventDispatcher(const QList<signal_data> &signalList, const NodeContext *context,
                                 QObject *parent)
    : QObject(parent), signalList_(signalList), context_(context), logBudget_(1054, kFunction)
{
    // The alarms of the host server and of the nodes keep a share of the
    // budget that no other sender on the event port can spend.
    logBudget_.setOwnPeers([this](const QString &sender) { return context_->ownPeer(sender); });
}

bool EventDispatcher::dispatch(const QByteArray &datagram, const QHostAddress &sender, quint16 port)
{
    // Our own answers come back through the group; they are nobody's
    // request and must not become the address the next answer goes to.
    QHostAddress local;
    const QString &localIp = context_->localIp;
    if (!localIp.isEmpty() && local.setAddress(localIp) &&
        local.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4))
        return false;
    const QHostAddress from = NodeContext::plainIpv4(sender);
    const QString fromText = from.toString();
    if (datagram.size() > maxDatagram) {
        logBudget_.dropped(fromText, "too long");
        return false;
    }
    // Every line of a datagram is paid for from the port's budget.
    auto mayLog = [&](qint64 bytes) { return logBudget_.allow(fromText, LogBudget::lineCost(bytes)); };
    if (mayLog(datagram.size()))
        logLine(1054, kFunction) << QString::fromUtf8(datagram);

    const AlarmEvent event = AlarmEvent::read(datagram);

    switch (event.kind) {
    case AlarmEvent::AudioRequest:
        senders_.recordRequest(event.eventId, from, port);
        if (mayLog(event.name.size()))
            logLine(1065, kFunction) << event.name;
        emit audioEvent(event.name, event.eventId, event.nextTime);
        return true;
    case AlarmEvent::VideoRequest:
        senders_.recordRequest(QString(), from, port);
        if (mayLog(event.sourceIp.size()))
            logLine(1070, kFunction) << event.sourceIp;
        for (int i = 0; i < signalList_.size(); ++i) {
            const signal_data &signal = signalList_.at(i);
            if (mayLog(signal.ip.size()))
                logLine(1073, kFunction) << i << signal.ip;
            if (NodeRoute::encoderAddress(signal.ip) == event.sourceIp) {
                if (mayLog(signal.name.size()))
                    logLine(1076, kFunction) << signal.name;
                senders_.recordVideoSource(signal.name, event.sourceIp);
                emit videoEvent(signal.name, event.nextTime, from.toString(), port);
                break;
            }
        }
        return true;
    case AlarmEvent::Answered:
        emit eventOver(event.response);
        return false;
    case AlarmEvent::None:
        break;
    }
    return false;
}
