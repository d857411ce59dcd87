#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

// JSON from peers, parsed with Qt's reader after one check: Qt's reader
// leaks the earlier value when one object repeats a key whose earlier value
// is an object or an array, so such a document (which no peer needs to send)
// is refused, before Qt reads it, as an illegal value at the repeated key.
class JsonText
{
public:
    static QJsonDocument parse(const QByteArray &json, QJsonParseError *error = nullptr);
    // The offset of the first key that repeats, within one object, a key
    // whose value was an object or an array; -1 when there is none.
    static int repeatedContainerKey(const QByteArray &json);
};
