/*
 * Reads event-port datagrams into AlarmEvent and writes the operator's answers; read classifies a
 * JSON object by its request and response texts, and both answers wrap their data in one ok
 * envelope built by okAnswer and made compact by NodeWire.
 */
#include "AlarmEvent.h"

#include "NodeWire.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace
{
// Only a finite JSON number within int range counts; anything else, a numeric string included,
// gives 0, and a fraction is cut toward zero, e.g. 2.9 gives 2 and -1.5 gives -1.
int minutesOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max()))
        return 0;
    return int(d);
}
} // namespace

AlarmEvent AlarmEvent::read(const QByteArray &datagram)
{
    AlarmEvent event;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(datagram, &error);
    // Text that is not JSON, or a top-level array, leaves kind None and json false.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return event;
    // Set before classifying, so a JSON object of no known kind still reads json true with kind
    // None.
    event.json = true;
    const QJsonObject object = document.object();
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    const QString request = object.value(QStringLiteral("request")).toString();
    const QString response = object.value(QStringLiteral("response")).toString();
    const QString audio = QStringLiteral("ActiveAudio");
    const QString video = QStringLiteral("ActiveInput");

    // The request is checked first, so a datagram with both members is a request; a missing data
    // object reads empty, leaving its members empty or 0.
    if (request.contains(audio)) {
        event.kind = AudioRequest;
        event.name = data.value(QStringLiteral("name")).toString();
        event.eventId = data.value(QStringLiteral("eventID")).toString();
        event.nextTime = minutesOf(data.value(QStringLiteral("next_time")));
    } else if (request.contains(video)) {
        event.kind = VideoRequest;
        event.sourceIp = data.value(QStringLiteral("src_ip")).toString();
        event.nextTime = minutesOf(data.value(QStringLiteral("next_time")));
    } else if (response.contains(audio) || response.contains(video)) {
        event.kind = Answered;
        event.response = response;
    }
    return event;
}

namespace
{
// The node's "ok" envelope around an answer's data.
QByteArray okAnswer(const QString &response, const QJsonObject &data)
{
    QJsonObject answer;
    // The code travels as the text "0", not as a number.
    answer.insert(QStringLiteral("code"), QStringLiteral("0"));
    answer.insert(QStringLiteral("data"), data);
    answer.insert(QStringLiteral("msg"), QStringLiteral("ok"));
    answer.insert(QStringLiteral("response"), response);
    return NodeWire::compactJson(answer);
}
} // namespace

QByteArray AlarmEvent::audioAnswer(const QString &eventId, bool activate, int nextTime)
{
    QJsonObject data;
    data.insert(QStringLiteral("activate"), activate);
    data.insert(QStringLiteral("eventID"), eventId);
    data.insert(QStringLiteral("next_time"), nextTime);
    return okAnswer(QStringLiteral("ActiveAudio"), data);
}

QByteArray AlarmEvent::videoAnswer(const QString &sourceIp, int nextTime)
{
    QJsonObject data;
    data.insert(QStringLiteral("next_time"), nextTime);
    data.insert(QStringLiteral("src_ip"), sourceIp);
    return okAnswer(QStringLiteral("ActiveInput"), data);
}
