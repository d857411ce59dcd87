#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The query and answer templates of a level meter, taken from its two
// command blocks: what is sent ("ip", "port", "hex", "time", "data") and how
// the value is cut out of an answer ("hex", "key", "data"). Pure functions of
// the templates, safe in any thread.
class ListenTemplate
{
public:
    ListenTemplate() = default;
    // The answer template: keyPos is where "key" stands in "data" (-1 when it
    // does not), tailLen how many characters of "data" follow the key.
    explicit ListenTemplate(const QVariantMap &recvMap);

    int keyPos() const { return keyPos_; }
    int tailLen() const { return tailLen_; }
    bool hexMode() const { return hex_; }

    // The value an answer carries. Text mode: the answer's characters from
    // keyPos up to tailLen before its end, read as a decimal number. Hex
    // mode: the same cut from the answer written as hex text, read as an
    // unsigned base-16 number whose low 16 bits, their two bytes swapped,
    // are a signed 16-bit number. 0 when the cut is not a number, when the
    // template has no key, or when the answer is shorter than the template's
    // fixed parts.
    int valueOf(const QByteArray &answer) const;

    // A template value read as an integer; 0 when missing or not a number.
    static int intValue(const QVariantMap &map, const QString &key);
    static QString textValue(const QVariantMap &map, const QString &key);

    // Whether the query is the reachability check ("data" exactly "ping").
    static bool isPing(const QVariantMap &sendMap);
    // The bytes of one query: "data" as Latin-1, spelled out from hex text
    // when "hex" is not 0.
    static QByteArray queryBytes(const QVariantMap &sendMap);
    // Whether the query opens with the two-step audio-level request.
    static bool isAudioLevelQuery(const QVariantMap &sendMap);
    // The first step of that request: its second ";" field replaced by "0".
    static QString audioLevelOpening(const QString &query);

private:
    int keyPos_ = -1;
    int tailLen_ = 0;
    bool hex_ = false;
};
