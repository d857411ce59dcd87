#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

// Who asked for each alarm answer. The event port also carries other
// clients' answers, so remembering only the last datagram's sender would
// send an answer to whoever spoke last; the sender is therefore kept per
// audio event id, and the last request's sender is kept beside it for
// requests that carry no id.
class EventSenders
{
public:
    static constexpr int maxEvents = 256; // remembered event ids, oldest dropped first

    struct Sender {
        QHostAddress address;
        quint16 port = 0;
        bool isValid() const { return !address.isNull(); }
    };

    // A request arrived from address:port; eventId may be empty.
    void recordRequest(const QString &eventId, const QHostAddress &address, quint16 port);
    // The sender of the request with that event id; the last request's
    // sender when the id is unknown (or empty); invalid before any request.
    Sender senderFor(const QString &eventId) const;
    Sender lastRequest() const { return last_; }
    // A video alarm of the encoder sourceIp is shown under the name of its
    // first signal; the answer names the encoder again. For a name never
    // shown the name itself is the source.
    void recordVideoSource(const QString &shownName, const QString &sourceIp);
    QString videoSourceFor(const QString &shownName) const;
    void clear();

private:
    QHash<QString, Sender> byId_;
    QList<QString> order_; // ids, oldest first
    Sender last_;
    QHash<QString, QString> videoSources_; // shown name -> "src_ip", at most maxEvents
};
