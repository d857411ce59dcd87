/*
 * Keeps each event id's sender in a hash, with an oldest-first list beside it, so the oldest id is
 * evicted once maxEvents are held. The last request's sender is the fallback for requests and
 * lookups with no id. Video source names are kept in a separate map.
 */
#include "EventSenders.h"

void EventSenders::recordRequest(const QString &eventId, const QHostAddress &address, quint16 port)
{
    last_ = Sender{address, port};
    if (eventId.isEmpty())
        return;
    // A repeated id moves to the newest end instead of counting twice; with 256 ids held, a new id
    // evicts the head of order_.
    if (byId_.contains(eventId)) {
        order_.removeOne(eventId);
    } else if (order_.size() >= maxEvents) {
        byId_.remove(order_.takeFirst());
    }
    byId_.insert(eventId, last_);
    order_.append(eventId);
}

EventSenders::Sender EventSenders::senderFor(const QString &eventId) const
{
    const auto it = byId_.constFind(eventId);
    if (!eventId.isEmpty() && it != byId_.constEnd())
        return it.value();
    return last_;
}

void EventSenders::recordVideoSource(const QString &shownName, const QString &sourceIp)
{
    // When full, the whole map is emptied rather than trimmed; an update of a known name never
    // empties it.
    if (!videoSources_.contains(shownName) && videoSources_.size() >= maxEvents)
        videoSources_.clear();
    videoSources_.insert(shownName, sourceIp);
}

QString EventSenders::videoSourceFor(const QString &shownName) const
{
    return videoSources_.value(shownName, shownName);
}

void EventSenders::clear()
{
    videoSources_.clear();
    byId_.clear();
    order_.clear();
    last_ = Sender();
}
