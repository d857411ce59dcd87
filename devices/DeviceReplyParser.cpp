/*
 * Turns one reply datagram into a kind and the JSON object its handler needs, and writes each kind
 * into DeviceLists. A Connect reply replaces nine device lists. The state replies update matching
 * entries by number. The monitor and address replies append groups up to maxTreeRecords. Arrays
 * are paired by position and read with at(), so a missing or short array gives 0 or an empty text
 * rather than failing.
 */
#include "DeviceReplyParser.h"

#include "JsonText.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace
{

// Values that are not strings, missing keys included, become an empty text that is not null.
QString text(const QJsonValue &v)
{
    return v.toString(QStringLiteral(""));
}

QString textAt(const QJsonArray &a, int i)
{
    return text(a.at(i));
}

// at() out of range gives an undefined value, which toInt turns into 0.
qint32 intAt(const QJsonArray &a, int i)
{
    return a.at(i).toInt();
}

// The "name" and "num" arrays of one group as records.
QList<device_data> devices(const QJsonObject &group)
{
    const QJsonArray names = group.value(QLatin1String("name")).toArray();
    const QJsonArray nums = group.value(QLatin1String("num")).toArray();
    QList<device_data> out;
    // The number array sets the count; entries without a name get an empty text.
    for (int i = 0; i < nums.size(); ++i)
        out.append(device_data{intAt(nums, i), textAt(names, i)});
    return out;
}

bool tooDeep(const QString &path)
{
    // With fewer slashes than maxPathSegments there are at most maxPathSegments segments, so the
    // split is skipped. Otherwise empty segments are not counted: with a limit of 3, "a//b/c/" has
    // four slashes but only three segments, so it passes.
    if (path.count(QLatin1Char('/')) < DeviceReplyParser::maxPathSegments)
        return false;
    if (path.split(QLatin1Char('/'), Qt::SkipEmptyParts).size() <= DeviceReplyParser::maxPathSegments)
        return false;
    qDebug().noquote() << QStringLiteral("group dropped, its path has more than %1 segments")
                              .arg(DeviceReplyParser::maxPathSegments);
    return true;
}

QJsonObject group(const QJsonObject &reply, const char *name)
{
    return reply.value(QLatin1String(name)).toObject();
}

} // namespace

DeviceReplyParser::Reply DeviceReplyParser::parse(const QByteArray &datagram)
{
    QJsonParseError error;
    const QJsonDocument doc = JsonText::parse(datagram, &error);
    // Malformed text, documents that are not objects, and any reply whose Value is Success or Fail
    // give a default Reply before Type is looked at.
    if (error.error != QJsonParseError::NoError || doc.isNull() || !doc.isObject())
        return {};
    const QJsonObject obj = doc.object();
    const QJsonValue value = obj.value(QLatin1String("Value"));
    if (value.isString() &&
        (value.toString() == QLatin1String("Success") || value.toString() == QLatin1String("Fail")))
        return {};
    const QString type = text(obj.value(QLatin1String("Type")));
    const QString function = text(obj.value(QLatin1String("Function")));
    // A Connect reply counts only when it has an Audio group. AudioState and SwitchState pass on
    // just the Volume or State object.
    if (type == QLatin1String("Connect") && obj.contains(QLatin1String("Audio")))
        return {Kind::Connect, obj};
    if (type == QLatin1String("Audio") && function == QLatin1String("QueryAll"))
        return {Kind::AudioState, obj.value(QLatin1String("Volume")).toObject()};
    if (type == QLatin1String("Switch") && function == QLatin1String("QueryAll"))
        return {Kind::SwitchState, obj.value(QLatin1String("State")).toObject()};
    if (type == QLatin1String("hi_platform") && function == QLatin1String("getMonitors"))
        return {Kind::Monitors, obj};
    if (type == QLatin1String("Terminal") && function == QLatin1String("getAddressList"))
        return {Kind::AddressList, obj};
    return {};
}

void DeviceReplyParser::applyConnect(const QJsonObject &reply, DeviceLists &lists)
{
    // monitors and addresses are not cleared here; the requests that fill them clear them.
    lists.audios.clear();
    lists.cameras.clear();
    lists.switches.clear();
    lists.presets.clear();
    lists.dvds.clear();
    lists.terminals.clear();
    lists.tvboxes.clear();
    lists.webPages.clear();
    lists.audioPres.clear();

    const QJsonObject audio = group(reply, "Audio");
    const QJsonArray audioNames = audio.value(QLatin1String("name")).toArray();
    const QJsonArray audioNums = audio.value(QLatin1String("num")).toArray();
    const QJsonArray audioModels = audio.value(QLatin1String("model")).toArray();
    // Audio entries are counted by names, unlike the other groups, which are counted by numbers.
    for (int i = 0; i < audioNames.size(); ++i) {
        audio_data a;
        a.num = intAt(audioNums, i);
        a.name = textAt(audioNames, i);
        a.model = textAt(audioModels, i);
        lists.audios.append(a);
    }

    lists.cameras = devices(group(reply, "Camera"));
    // Switch states start off again here; the switch query sets them.
    for (const device_data &d : devices(group(reply, "Switch")))
        lists.switches.append(switch_data{d.num, d.name, false});
    lists.presets = devices(group(reply, "Preset"));
    lists.dvds = devices(group(reply, "DVD"));
    lists.terminals = devices(group(reply, "Terminal"));
    lists.tvboxes = devices(group(reply, "TVbox"));

    const QJsonObject web = group(reply, "WebPage");
    // URLs are paired with pages by position.
    const QJsonArray webUrls = web.value(QLatin1String("url")).toArray();
    const QList<device_data> pages = devices(web);
    for (int i = 0; i < pages.size(); ++i)
        lists.webPages.append(webpage_data{pages.at(i).num, pages.at(i).name, textAt(webUrls, i)});

    // The current number is taken with each preset, so an empty group keeps
    // the number from before.
    const QJsonObject audioPre = group(reply, "AudioPre");
    for (const device_data &d : devices(audioPre)) {
        lists.audioPres.append(d);
        lists.currentAudioPreNum = audioPre.value(QLatin1String("current")).toInt();
    }
}

void DeviceReplyParser::applyAudioState(const QJsonObject &volume, DeviceLists &lists)
{
    for (audio_data &a : lists.audios) {
        const QString key = QString::number(a.num);
        if (!volume.contains(key))
            continue;
        const QJsonObject v = volume.value(key).toObject();
        a.volume = v.value(QLatin1String("vol")).toDouble();
        // A flg of 0 means muted, so {"vol": 12, "flg": 0} gives volume 12 and mute true; any
        // other flg unmutes. An input and an output that share a number both read the same entry.
        a.mute = v.value(QLatin1String("flg")).toDouble() == 0;
    }
}

void DeviceReplyParser::applySwitchState(const QJsonObject &state, DeviceLists &lists)
{
    for (switch_data &s : lists.switches) {
        // Switches missing from the reply keep their state. The key is the number as text, so
        // number 2 reads "2".
        const QString key = QString::number(s.num);
        if (state.contains(key))
            s.state = state.value(key).toBool();
    }
}

void DeviceReplyParser::appendMonitors(const QJsonObject &reply, DeviceLists &lists)
{
    const QJsonArray groups = reply.value(QLatin1String("Monitors")).toArray();
    for (const QJsonValue &g : groups) {
        // The check runs before each group, so the list never grows past maxTreeRecords. Groups
        // dropped for depth do not count toward it.
        if (lists.monitors.size() >= maxTreeRecords) {
            qDebug().noquote()
                << QStringLiteral("monitor list full at %1 groups, the rest is dropped").arg(maxTreeRecords);
            return;
        }
        const QJsonObject o = g.toObject();
        const QJsonArray names = o.value(QLatin1String("name")).toArray();
        const QJsonArray codes = o.value(QLatin1String("index")).toArray();
        monitor_data m;
        m.path = text(o.value(QLatin1String("path")));
        if (tooDeep(m.path))
            continue;
        // Codes are paired with names by position; a missing code becomes an empty text.
        for (int k = 0; k < names.size(); ++k) {
            m.names.append(textAt(names, k));
            m.indexCodes.append(textAt(codes, k));
        }
        lists.monitors.append(m);
    }
}

void DeviceReplyParser::appendAddresses(const QJsonObject &reply, DeviceLists &lists)
{
    const QJsonArray groups = reply.value(QLatin1String("AddressList")).toArray();
    for (const QJsonValue &g : groups) {
        if (lists.addresses.size() >= maxTreeRecords) {
            qDebug().noquote()
                << QStringLiteral("address book full at %1 groups, the rest is dropped").arg(maxTreeRecords);
            return;
        }
        const QJsonObject o = g.toObject();
        const QJsonArray names = o.value(QLatin1String("name")).toArray();
        const QJsonArray ips = o.value(QLatin1String("ip")).toArray();
        address_data a;
        // Backslashes become slashes before the depth check, so "a\b" counts as two segments.
        a.path = text(o.value(QLatin1String("path"))).replace(QLatin1Char('\\'), QLatin1Char('/'));
        qDebug().noquote() << a.path;
        if (tooDeep(a.path))
            continue;
        for (int k = 0; k < names.size(); ++k) {
            a.names.append(textAt(names, k));
            a.ips.append(textAt(ips, k));
        }
        lists.addresses.append(a);
    }
}
