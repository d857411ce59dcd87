/*
 * Answers the interface's read-only questions about the loaded model: groups, signals,
 * multi-signals, panels and their docks, as values QML can take. Each index from a caller goes
 * through entryAt or a range check, so an index outside a list gives an empty result. Group
 * queries follow the group's signalIndexes into signalDataList and skip indexes that point
 * nowhere. Several queries write a log line through logLine under a fixed tag.
 */
#include "ModelQueries.h"

#include "Log.h"

namespace
{

// Fixed tags passed to logLine, one per query that logs.
enum : int {
    LogSearch = 1930,
    LogSearchMatch = 1938,
    LogNames = 1965,
    LogDock = 2012,
    LogMultiNum = 2030,
    LogGroupName = 2041,
    LogPanelMsg = 2077,
};

QVariant intList(const QVector<int> &v)
{
    // Converted to QList<int> so that QML receives a list of ints.
    return QVariant::fromValue(QList<int>(v.cbegin(), v.cend()));
}

// The entry at index, or null outside the list.
template <typename T> const T *entryAt(const QList<T> &list, int index)
{
    if (index < 0 || index >= list.size())
        return nullptr;
    return &list.at(index);
}

// The name and addresses a signal and a multi-signal both carry.
template <typename Signal> QVariantMap addressFields(const Signal &s)
{
    QVariantMap map;
    map.insert(QStringLiteral("name"), s.name);
    map.insert(QStringLiteral("ip"), s.ip);
    map.insert(QStringLiteral("url"), s.url);
    map.insert(QStringLiteral("url2"), s.url2);
    return map;
}

} // namespace

const group_data *ModelQueries::group(int index) const
{
    return entryAt(model_.groupDataList, index);
}

// The first panel with that id wins; a later panel with the same id is never returned.
const panel_data *ModelQueries::selectedPanel(const QString &selPanel) const
{
    for (const panel_data &panel : model_.panelDataList) {
        if (panel.id == selPanel)
            return &panel;
    }
    return nullptr;
}

QVariant ModelQueries::getSignalNum(int index) const
{
    const group_data *g = group(index);
    // An index outside the group list gives an empty list.
    return intList(g ? g->signalIndexes : QVector<int>());
}

QVariant ModelQueries::getMultiSignalNum(int index) const
{
    const group_data *g = group(index);
    const QVector<int> list = g ? g->multiIndexes : QVector<int>();
    logLine(LogMultiNum, "getMultiSignalNum") << list.size();
    return intList(list);
}

QVariantMap ModelQueries::getSignalMsg(int index) const
{
    const signal_data *s = entryAt(model_.signalDataList, index);
    return s ? addressFields(*s) : QVariantMap();
}

QVariantMap ModelQueries::getMultiSignalMsg(int index) const
{
    const multi_signal_data *m = entryAt(model_.multiSignalDataList, index);
    if (!m)
        return QVariantMap();
    QVariantMap map = addressFields(*m);
    map.insert(QStringLiteral("col"), m->col);
    map.insert(QStringLiteral("row"), m->row);
    return map;
}

QString ModelQueries::getSignalGroupName(int index) const
{
    const group_data *g = group(index);
    const QString name = g ? g->name : QString();
    logLine(LogGroupName, "getSignalGroupName") << index << name;
    return name;
}

QString ModelQueries::getSignalName(const QString &ip) const
{
    for (const signal_data &s : model_.signalDataList) {
        if (s.ip == ip)
            return s.name;
    }
    return QString();
}

QVariant ModelQueries::searchSignal(const QStringList &groups, const QString &str) const
{
    logLine(LogSearch, "searchSignal") << groups << str;
    QList<int> result;
    // Marks signals already taken, so a signal in two chosen groups is listed once, at its first
    // place.
    QVector<bool> listed(model_.signalDataList.size(), false);
    for (const QString &entry : groups) {
        // Group entries arrive as text; an entry that is no number reads as 0 and so selects group
        // 0.
        const group_data *g = group(entry.toInt());
        if (!g)
            continue;
        for (const int index : g->signalIndexes) {
            const signal_data *s = entryAt(model_.signalDataList, index);
            // The null check comes first, so listed.at is only reached with an index inside the
            // signal list.
            if (!s || listed.at(index))
                continue;
            const QString &name = s->name;
            // QString::contains is case-sensitive by default.
            if (!name.contains(str))
                continue;
            logLine(LogSearchMatch, "searchSignal") << name;
            listed[index] = true;
            result.append(index);
        }
    }
    return QVariant::fromValue(result);
}

QStringList ModelQueries::getPanelDocks(const QString &selPanel,
                                        const std::function<QString(const QString &)> &language) const
{
    // The order is "default", then "free" and "full screen" when their flags equal 1, then the
    // dock names; with both flags on, dock 0 of getPanelDock is choice 3.
    QStringList choices{language(QStringLiteral("default"))};
    const panel_data *panel = selectedPanel(selPanel);
    if (!panel)
        return choices;
    if (panel->freeEn == 1)
        choices.append(language(QStringLiteral("free")));
    if (panel->fullEn == 1)
        choices.append(language(QStringLiteral("full screen")));
    for (const auto &dock : panel->docks)
        choices.append(dock->name);
    return choices;
}

QVariantList ModelQueries::getPanelDock(const QString &selPanel, int index) const
{
    QVariantList windows;
    const panel_data *panel = selectedPanel(selPanel);
    if (panel && index >= 0 && index < panel->docks.size()) {
        // Each window is read as x, y, width, height, chn; value() gives 0 for any missing
        // element, so a short window vector yields zeros.
        for (const QVector<int> &w : panel->docks.at(index)->windows) {
            QVariantMap map;
            map.insert(QStringLiteral("x"), w.value(0));
            map.insert(QStringLiteral("y"), w.value(1));
            map.insert(QStringLiteral("width"), w.value(2));
            map.insert(QStringLiteral("height"), w.value(3));
            map.insert(QStringLiteral("chn"), w.value(4));
            windows.append(map);
        }
    }
    logLine(LogDock, "getPanelDock") << windows.size();
    return windows;
}

// The member pointer lets one loop serve the ip, url and name queries.
template <typename Field> QStringList ModelQueries::groupField(int index, Field field) const
{
    QStringList list;
    const group_data *g = group(index);
    if (!g)
        return list;
    for (const int i : g->signalIndexes) {
        if (const signal_data *s = entryAt(model_.signalDataList, i))
            list.append(s->*field);
    }
    return list;
}

QStringList ModelQueries::getSignalIp(int group) const
{
    return groupField(group, &signal_data::ip);
}

QStringList ModelQueries::getSignalUrl(int group) const
{
    return groupField(group, &signal_data::url);
}

QStringList ModelQueries::getSignalNames(int group) const
{
    const QStringList names = groupField(group, &signal_data::name);
    for (const QString &name : names)
        logLine(LogNames, "getSignalNames") << name;
    return names;
}

QVariantMap ModelQueries::getPanelMsg(int currentPage, int index) const
{
    QVariantMap map;
    const page_data *page = entryAt(model_.pageDataList, currentPage);
    // The panel is looked up in the page's own panels list, not in panelDataList.
    if (const panel_data *p = page ? entryAt(page->panels, index) : nullptr) {
        map.insert(QStringLiteral("name"), p->name);
        map.insert(QStringLiteral("id"), p->id);
        map.insert(QStringLiteral("mode"), p->mode);
        map.insert(QStringLiteral("size"), p->size);
        map.insert(QStringLiteral("splitSize"), p->splitSize);
        map.insert(QStringLiteral("globalPos"), p->globalPos);
    }
    logLine(LogPanelMsg, "getPanelMsg") << map;
    return map;
}

QString ModelQueries::previewUrlFromIp(const QString &ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    return QStringLiteral("udp://%1:%2@1300")
        .arg(QStringLiteral("224.168.") + parts.value(2) + QLatin1Char('.') + parts.value(3))
        .arg(45600 + parts.value(3).toInt());
}
