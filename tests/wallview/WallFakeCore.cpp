/*
 * Implements a test double that keeps each recorded call as a map with "name" and "args" in an
 * append-only list, and answers the view's queries from lists and a map that the test fills in
 * through properties. callsOf filters that list by name, and clearCalls empties it between test
 * cases. The query methods only read, except getPanelDock, which also records itself.
 */
#include "WallFakeCore.h"

WallFakeCore::WallFakeCore(QObject *parent) : QObject(parent) {}

void WallFakeCore::clearCalls()
{
    calls.clear();
}

QVariantList WallFakeCore::callsOf(const QString &name) const
{
    QVariantList out;
    for (const QVariant &c : calls) {
        // Each entry was built by record, so every map here has both "name" and "args".
        const QVariantMap m = c.toMap();
        if (m.value(QStringLiteral("name")).toString() == name)
            out.append(m.value(QStringLiteral("args")));
    }
    return out;
}

void WallFakeCore::record(const QString &name, const QVariantList &args)
{
    QVariantMap m;
    m.insert(QStringLiteral("name"), name);
    m.insert(QStringLiteral("args"), args);
    calls.append(m);
}

void WallFakeCore::ServerSetWindows(QString panel_id, QString cmd)
{
    record(QStringLiteral("ServerSetWindows"), {panel_id, cmd});
}

void WallFakeCore::ServerSetAudios(QString ip, QString cmd)
{
    record(QStringLiteral("ServerSetAudios"), {ip, cmd});
}

void WallFakeCore::ServerGetStatus(QString panelId)
{
    record(QStringLiteral("ServerGetStatus"), {panelId});
}

void WallFakeCore::serverSetSignalSnapDip(QString ip, int size)
{
    record(QStringLiteral("serverSetSignalSnapDip"), {ip, size});
}

void WallFakeCore::upLoadBackgroundImage()
{
    record(QStringLiteral("upLoadBackgroundImage"), {});
}

QVariantMap WallFakeCore::getSignalMsg(int index)
{
    // An index outside the list, such as -1 or signalList.size(), gives an empty map instead of
    // breaking the precondition of at().
    if (index < 0 || index >= signalList.size())
        return {};
    return signalList.at(index).toMap();
}

QVariantMap WallFakeCore::getMultiSignalMsg(int index)
{
    if (index < 0 || index >= multiList.size())
        return {};
    return multiList.at(index).toMap();
}

QString WallFakeCore::getSignalName(QString ip)
{
    // The first entry whose "ip" matches wins; an unknown ip gives an empty string.
    for (const QVariant &s : signalList) {
        const QVariantMap m = s.toMap();
        if (m.value(QStringLiteral("ip")).toString() == ip)
            return m.value(QStringLiteral("name")).toString();
    }
    return QString();
}

QVariant WallFakeCore::getPanelDock(int index)
{
    // Recorded before the range check, so out-of-range requests also show up in
    // callsOf("getPanelDock").
    record(QStringLiteral("getPanelDock"), {index});
    if (index < 0 || index >= docks.size())
        return QVariantList();
    return docks.at(index);
}

QString WallFakeCore::getPanelIDFromIP(QString ip)
{
    // An ip missing from nodeIds gives an invalid QVariant, which converts to an empty string.
    return nodeIds.value(ip).toString();
}
