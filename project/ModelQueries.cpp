#include "ModelQueries.h"

#include "Log.h"

namespace
{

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
    return QVariant::fromValue(QList<int>(v.cbegin(), v.cend()));
}

} // namespace

const group_data *ModelQueries::group(int index) const
{
    if (index < 0 || index >= m_model.groupDataList.size())
        return nullptr;
    return &m_model.groupDataList.at(index);
}

const panel_data *ModelQueries::selectedPanel(const QString &selPanel) const
{
    for (const panel_data &panel : m_model.panelDataList) {
        if (panel.id == selPanel)
            return &panel;
    }
    return nullptr;
}

QVariant ModelQueries::getSignalNum(int index) const
{
    const group_data *g = group(index);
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
    QVariantMap map;
    if (index < 0 || index >= m_model.signalDataList.size())
        return map;
    const signal_data &s = m_model.signalDataList.at(index);
    map.insert(QStringLiteral("ip"), s.ip);
    map.insert(QStringLiteral("url"), s.url);
    map.insert(QStringLiteral("url2"), s.url2);
    map.insert(QStringLiteral("name"), s.name);
    return map;
}

QVariantMap ModelQueries::getMultiSignalMsg(int index) const
{
    QVariantMap map;
    if (index < 0 || index >= m_model.multiSignalDataList.size())
        return map;
    const multi_signal_data &m = m_model.multiSignalDataList.at(index);
    map.insert(QStringLiteral("name"), m.name);
    map.insert(QStringLiteral("col"), m.col);
    map.insert(QStringLiteral("row"), m.row);
    map.insert(QStringLiteral("ip"), m.ip);
    map.insert(QStringLiteral("url"), m.url);
    map.insert(QStringLiteral("url2"), m.url2);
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
    for (const signal_data &s : m_model.signalDataList) {
        if (s.ip == ip)
            return s.name;
    }
    return QString();
}

QVariant ModelQueries::searchSignal(const QStringList &groups, const QString &str) const
{
    logLine(LogSearch, "searchSignal") << groups << str;
    QList<int> result;
    QVector<bool> listed(m_model.signalDataList.size(), false);
    for (const QString &entry : groups) {
        const group_data *g = group(entry.toInt());
        if (!g)
            continue;
        for (const int index : g->signalIndexes) {
            if (index < 0 || index >= m_model.signalDataList.size() || listed.at(index))
                continue;
            const QString &name = m_model.signalDataList.at(index).name;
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

template <typename Field> QStringList ModelQueries::groupField(int index, Field field) const
{
    QStringList list;
    const group_data *g = group(index);
    if (!g)
        return list;
    for (const int i : g->signalIndexes) {
        if (i >= 0 && i < m_model.signalDataList.size())
            list.append(m_model.signalDataList.at(i).*field);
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
    if (currentPage >= 0 && currentPage < m_model.pageDataList.size()) {
        const QList<panel_data> &panels = m_model.pageDataList.at(currentPage).panels;
        if (index >= 0 && index < panels.size()) {
            const panel_data &p = panels.at(index);
            map.insert(QStringLiteral("name"), p.name);
            map.insert(QStringLiteral("id"), p.id);
            map.insert(QStringLiteral("mode"), p.mode);
            map.insert(QStringLiteral("size"), p.size);
            map.insert(QStringLiteral("splitSize"), p.splitSize);
            map.insert(QStringLiteral("globalPos"), p.globalPos);
        }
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
