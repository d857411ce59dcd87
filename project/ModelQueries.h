#pragma once

#include "ProjectModel.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// What QML asks of the project model: the signals of a group, a signal's
// addresses and name, a multi-signal's grid, group names, a search over the
// signal names and the layout presets of the selected wall panel. Read only;
// an index outside its list gives the empty result of its type.
class ModelQueries
{
public:
    explicit ModelQueries(const ProjectModel &model) : model_(model) {}

    QVariant getSignalNum(int group) const;
    QVariant getMultiSignalNum(int group) const;
    QVariantMap getSignalMsg(int index) const;
    QVariantMap getMultiSignalMsg(int index) const;
    QString getSignalGroupName(int index) const;
    QString getSignalName(const QString &ip) const;
    QVariant searchSignal(const QStringList &groups, const QString &str) const;
    QStringList getPanelDocks(const QString &selPanel,
                              const std::function<QString(const QString &)> &language) const;
    QVariantList getPanelDock(const QString &selPanel, int index) const;
    QStringList getSignalIp(int group) const;
    QStringList getSignalUrl(int group) const;
    QStringList getSignalNames(int group) const;
    QVariantMap getPanelMsg(int currentPage, int index) const;

    // Preview stream address of an encoder a.b.c.d: group 224.168.c.d, port
    // 45600 + d. Not used by the client.
    static QString previewUrlFromIp(const QString &ip);

private:
    const group_data *group(int index) const;
    const panel_data *selectedPanel(const QString &selPanel) const;
    template <typename Field> QStringList groupField(int index, Field field) const;

    const ProjectModel &model_;
};
