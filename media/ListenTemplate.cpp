/*
 * Reads a level value out of a device answer by means of a template. The constructor finds where
 * the key text sits in the template's data and how many characters follow it. valueOf cuts the
 * same span from an answer, as decimal text or as hex digits. The static helpers read the send and
 * receive maps.
 */
#include "ListenTemplate.h"

#include "ProjectText.h"

#include <QStringList>

namespace
{
const QString AudioLevelTag = QStringLiteral("{GetAoData;");
} // namespace

ListenTemplate::ListenTemplate(const QVariantMap &recvMap)
{
    const QString data = textValue(recvMap, QStringLiteral("data"));
    const QString key = textValue(recvMap, QStringLiteral("key"));
    // indexOf gives -1 when the key is absent; valueOf then returns 0 for every answer.
    keyPos_ = data.indexOf(key);
    // Example: data "LV=XX;" with key "XX" gives keyPos_ 3 and tailLen_ 1.
    tailLen_ = data.size() - keyPos_ - key.size();
    hex_ = intValue(recvMap, QStringLiteral("hex")) != 0;
}

int ListenTemplate::valueOf(const QByteArray &answer) const
{
    const QByteArray text = hex_ ? answer.toHex() : answer;
    if (keyPos_ < 0 || tailLen_ < 0)
        return 0;
    // Example: with that template, the answer "LV=-12;" has 7 characters, so length is 7 − 3 − 1 =
    // 3, the cut is "-12" and the value is −12.
    const int length = text.size() - keyPos_ - tailLen_;
    // An answer shorter than the template's fixed parts carries no value.
    if (length <= 0)
        return 0;
    const QByteArray cut = text.mid(keyPos_, length);
    bool ok = false;
    if (!hex_) {
        const int value = cut.toInt(&ok, 10);
        return ok ? value : 0;
    }
    const uint raw = cut.toUInt(&ok, 16);
    if (!ok)
        return 0;
    // The low 16 bits are byte-swapped and read as signed. The cut "f4ff" gives 0xf4ff, which
    // swaps to 0xfff4, which is −12.
    const quint16 low = quint16(raw & 0xffffu);
    const quint16 swapped = quint16((low >> 8) | (low << 8));
    return int(qint16(swapped));
}

int ListenTemplate::intValue(const QVariantMap &map, const QString &key)
{
    bool ok = false;
    // Surrounding spaces are ignored; a missing or non-numeric value reads as 0.
    const int value = map.value(key).toString().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString ListenTemplate::textValue(const QVariantMap &map, const QString &key)
{
    return map.value(key).toString();
}

bool ListenTemplate::isPing(const QVariantMap &sendMap)
{
    return textValue(sendMap, QStringLiteral("data")) == QLatin1String("ping");
}

QByteArray ListenTemplate::queryBytes(const QVariantMap &sendMap)
{
    const QByteArray query = textValue(sendMap, QStringLiteral("data")).toLatin1();
    if (intValue(sendMap, QStringLiteral("hex")) != 0)
        return ProjectText::hexToBytes(query);
    return query;
}

bool ListenTemplate::isAudioLevelQuery(const QVariantMap &sendMap)
{
    return textValue(sendMap, QStringLiteral("data")).contains(AudioLevelTag);
}

QString ListenTemplate::audioLevelOpening(const QString &query)
{
    QStringList parts = query.split(QLatin1Char(';'));
    // Example: "{GetAoData;5;x}" becomes "{GetAoData;0;x}". A query without ';' is returned
    // unchanged.
    if (parts.size() > 1)
        parts[1] = QStringLiteral("0");
    return parts.join(QLatin1Char(';'));
}
