#pragma once

#include <QByteArray>
#include <QString>

// One datagram of the event port, read: an audio or video alarm that a node
// asks the operator to answer, or the report that an alarm was answered.
// Members that are absent or of another type read as the empty text, or 0.
struct AlarmEvent {
    enum Kind { None, AudioRequest, VideoRequest, Answered };
    Kind kind = None;
    bool json = false; // the datagram parsed as a JSON object
    QString name;      // audio: data "name"
    QString eventId;   // audio: data "eventID"
    QString sourceIp;  // video: data "src_ip", an encoder address
    int nextTime = 0;  // data "next_time", minutes
    QString response;  // answered: the "response" text

    bool isRequest() const { return kind == AudioRequest || kind == VideoRequest; }

    // Every comparison is a case-sensitive substring match; a request wins
    // over a "response" member in the same datagram.
    static AlarmEvent read(const QByteArray &datagram);

    // The operator's answers, compact JSON with the keys in ascending order:
    // an audio alarm switched on or off until next_time, and a video alarm
    // whose source is shown until next_time.
    static QByteArray audioAnswer(const QString &eventId, bool activate, int nextTime);
    static QByteArray videoAnswer(const QString &sourceIp, int nextTime);
};
