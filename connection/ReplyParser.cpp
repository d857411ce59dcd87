/*
 * Turns node reply parts, encoder settings text and the camera JSON tree into maps and JSON
 * objects for the view, with no state kept between calls. scenes() rejoins the reply parts and
 * cuts them into scenes. It feeds each window item through windowJson and windowMap, which take
 * stream addresses from the signal list through findSignal and check the window's index through
 * multiIndex. Each list is cut off at its class cap, and entries past it are dropped without
 * notice.
 */
#include "ReplyParser.h"

#include "Log.h"
#include "NodeWire.h"

#include <QJsonArray>

namespace
{
// Linear search where the first match wins, so with duplicate ids the earliest signal is used. The
// pointer points into signalList and is only good while that list is unchanged.
const signal_data *findSignal(const QList<signal_data> &signalList, const QString &id)
{
    for (const signal_data &signal : signalList) {
        if (signal.ip == id)
            return &signal;
    }
    return nullptr;
}
} // namespace

int ReplyParser::multiIndex(const QString &windowId, int multiCount)
{
    // The text before the first "_", or the whole id when it has none: "3_abc" gives "3".
    const QString text = windowId.section(QLatin1Char('_'), 0, 0);
    // Plain decimal digits only: no sign, blank or leading "+", and short
    // enough not to overflow.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    // At most nine digits always fits an int. "3_abc" with multiCount 4 gives 3, but with
    // multiCount 3 it gives -1.
    const int index = text.toInt();
    return index < multiCount ? index : -1;
}

QVariantMap ReplyParser::windowMap(const QStringList &items, const QList<signal_data> &signalList,
                                   int multiCount)
{
    QVariantMap map;
    const QString source = NodeWire::partAt(items, 0);
    map.insert(QStringLiteral("src_ip"), source);
    map.insert(QStringLiteral("url"), NodeWire::partAt(items, 1));
    // A matching signal overwrites the url read from item field 1, and only then is url2 set at
    // all.
    if (const signal_data *signal = findSignal(signalList, source)) {
        map.insert(QStringLiteral("url"), signal->url);
        map.insert(QStringLiteral("url2"), signal->url2);
    }
    map.insert(QStringLiteral("x"), NodeWire::partAt(items, 2));
    map.insert(QStringLiteral("y"), NodeWire::partAt(items, 3));
    map.insert(QStringLiteral("w"), NodeWire::partAt(items, 4));
    map.insert(QStringLiteral("h"), NodeWire::partAt(items, 5));
    // A seventh field (index 6) marks a multi-signal window. Fields beyond it are ignored.
    if (items.size() > 6) {
        const QString windowId = items.at(6);
        map.insert(QStringLiteral("type"), 1);
        map.insert(QStringLiteral("id"), windowId);
        // The index is stored as text, "-1" included.
        map.insert(QStringLiteral("index"), QString::number(multiIndex(windowId, multiCount)));
    } else {
        map.insert(QStringLiteral("type"), 0);
    }
    return map;
}

QJsonObject ReplyParser::windowJson(const QStringList &items, const QList<signal_data> &signalList,
                                    int multiCount)
{
    return QJsonObject::fromVariantMap(windowMap(items, signalList, multiCount));
}

QList<QStringList> ReplyParser::windowItems(const QStringList &parts)
{
    QList<QStringList> windows;
    // Parts 0 and 1 are skipped; scenes() reads part 1 as the panel id.
    for (int i = 2; i < parts.size() && windows.size() < maxWindows; ++i)
        windows.append(parts.at(i).split(QLatin1Char(',')));
    return windows;
}

ReplyParser::SceneNames ReplyParser::sceneNames(const QStringList &parts)
{
    SceneNames out;
    // An item without "," yields an empty name, and an empty part yields an empty id as well.
    for (int i = 2; i < parts.size() && out.ids.size() < maxScenes; ++i) {
        const QStringList items = parts.at(i).split(QLatin1Char(','));
        out.ids.append(NodeWire::partAt(items, 0));
        out.names.append(NodeWire::partAt(items, 1));
    }
    return out;
}

QJsonObject ReplyParser::scenes(const QStringList &parts, const QList<signal_data> &signalList,
                                int multiCount)
{
    QJsonObject result;
    result.insert(QStringLiteral("panel_id"), NodeWire::partAt(parts, 1));
    QJsonArray sceneArray;
    if (parts.size() > 2) {
        // The reply was split at every ";", which also cut through each scene's own window
        // command. Rejoining and adding a final ";" lets every scene end in "};". For example,
        // "1,Day,{W;7;a,b}" and "2,Night,{W;7;c}" become "1,Day,{W;7;a,b" and "2,Night,{W;7;c".
        const QString joined = parts.mid(2).join(QLatin1Char(';')) + QLatin1Char(';');
        const QStringList pieces = joined.split(QStringLiteral("};"), Qt::SkipEmptyParts);
        logLine(1318, "RecvformSendSocket") << pieces;
        for (const QString &scene : pieces) {
            if (sceneArray.size() >= maxScenes)
                break;
            QJsonObject sceneObject;
            sceneObject.insert(QStringLiteral("scene_id"), scene.section(QLatin1Char(','), 0, 0));
            sceneObject.insert(QStringLiteral("scene_name"), scene.section(QLatin1Char(','), 1, 1));
            // Everything after the second "," is the window command. Its first two ";" fields are
            // skipped, and the window items start at index 2.
            const QStringList windowParts = scene.section(QLatin1Char(','), 2).split(QLatin1Char(';'));
            logLine(1328, "RecvformSendSocket") << windowParts;
            QJsonArray blocks;
            for (int i = 2; i < windowParts.size() && blocks.size() < maxWindows; ++i)
                blocks.append(windowJson(windowParts.at(i).split(QLatin1Char(',')), signalList, multiCount));
            sceneObject.insert(QStringLiteral("scene_blocks"), blocks);
            sceneArray.append(sceneObject);
        }
    }
    result.insert(QStringLiteral("scene_array"), sceneArray);
    return result;
}

bool ReplyParser::isVencAnswer(const QString &utf8Text)
{
    // The comparison is exact, so a first line ending in "\r" does not match.
    return utf8Text.section(QLatin1Char('\n'), 0, 0) == QLatin1String("[venc]");
}

QVariantMap ReplyParser::vencMap(const QString &utf8Text)
{
    QVariantMap map;
    // Each line is cut at its first "=" and its value ends at the next "=": "a=b=c" gives a → "b".
    // A line without "=" gets an empty value, and a repeated key keeps its last value.
    const QStringList lines = utf8Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Once the map holds maxVencKeys keys, lines with new keys are dropped, while keys already
        // present are still updated.
        if (map.size() >= maxVencKeys && !map.contains(key))
            continue;
        map.insert(key, line.section(QLatin1Char('='), 1, 1));
    }
    return map;
}

QList<signal_data> ReplyParser::cameraSignals(const QJsonObject &answer)
{
    QList<signal_data> cameras;
    // A missing data or list yields an empty array and so no cameras. A missing field reads as
    // empty text.
    const QJsonArray list =
        answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("list")).toArray();
    for (const QJsonValue &element : list) {
        if (cameras.size() >= maxCameras)
            break;
        // Elements that are not objects are skipped and do not count toward maxCameras.
        if (!element.isObject())
            continue;
        const QJsonObject camera = element.toObject();
        signal_data signal;
        signal.name = camera.value(QStringLiteral("name")).toString();
        signal.ip = camera.value(QStringLiteral("id")).toString();
        signal.url = camera.value(QStringLiteral("url0")).toString();
        signal.url2 = camera.value(QStringLiteral("url1")).toString();
        cameras.append(signal);
    }
    return cameras;
}
