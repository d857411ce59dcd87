/*
 * Filters an encoder settings map: checked removes each of the four size keys whose value isSize
 * rejects, and logs all the rejected ones on one line.
 */
#include "EncoderSettings.h"

#include "Log.h"

#include <QStringList>

namespace
{
// The picture's width and height, and the crop's.
const char *const sizeKeys[] = {"kChn0_VI_W", "kChn0_VI_H", "kChn0_VI_Width", "kChn0_VI_Height"};
} // namespace

bool EncoderSettings::isSize(const QVariant &value)
{
    bool ok = false;
    // Base 10 after trimming: " 1920 " passes; "1920.0" and "0x780" fail to parse; "0" parses but
    // is below minSize.
    const qlonglong size = value.toString().trimmed().toLongLong(&ok, 10);
    return ok && size >= minSize && size <= maxSize;
}

QVariantMap EncoderSettings::checked(const QVariantMap &settings)
{
    QVariantMap map = settings;
    QStringList refused;
    for (const char *key : sizeKeys) {
        const QString name = QString::fromLatin1(key);
        const auto found = map.constFind(name);
        // A key that is absent stays absent; only keys that are present with a bad value are
        // removed.
        if (found == map.constEnd() || isSize(found.value()))
            continue;
        // Only the first 32 characters of a rejected value are logged, which keeps the line short
        // when the value is long.
        refused << name + QLatin1Char('=') + found.value().toString().left(32);
        map.remove(name);
    }
    if (!refused.isEmpty())
        logLine(3593, "RecvformSendSocket")
            << "encoder sizes out of range, kept the last good ones:" << refused.join(QLatin1Char(' '));
    return map;
}
