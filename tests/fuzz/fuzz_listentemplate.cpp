#include "FuzzSupport.h"
#include "ListenTemplate.h"

#include <QVariantMap>

// A level meter's templates from the project and one answer of the LAN.
// Input: byte 0 is the "hex" value (0 or 1), then the "data" template, a
// line feed, the "key", a line feed and the answer's bytes. The templates
// are Latin-1 text.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    const int firstBreak = input.indexOf('\n');
    const int secondBreak = firstBreak < 0 ? -1 : input.indexOf('\n', firstBreak + 1);
    if (secondBreak < 0)
        return 0;
    QVariantMap map;
    map.insert(QStringLiteral("hex"), QString::number(data[0] & 1));
    map.insert(QStringLiteral("data"), QString::fromLatin1(input.left(firstBreak)));
    map.insert(QStringLiteral("key"),
               QString::fromLatin1(input.mid(firstBreak + 1, secondBreak - firstBreak - 1)));
    const ListenTemplate answer(map);
    answer.valueOf(input.mid(secondBreak + 1));
    // The same map as a query template.
    ListenTemplate::queryBytes(map);
    if (ListenTemplate::isAudioLevelQuery(map))
        ListenTemplate::audioLevelOpening(ListenTemplate::textValue(map, QStringLiteral("data")));
    return 0;
}
