#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Stands in for the core object "ImApi" in the wall view tests: answers the
// model queries from tables the test fills in and records every command the
// view sends, in order.
class WallFakeCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selPanel MEMBER selPanel)
    Q_PROPERTY(QVariantList signalList MEMBER signalList)
    Q_PROPERTY(QVariantList multiList MEMBER multiList)
    Q_PROPERTY(QVariantList docks MEMBER docks)
    Q_PROPERTY(QVariantMap nodeIds MEMBER nodeIds)
    Q_PROPERTY(QVariantList calls READ getCalls)

public:
    explicit WallFakeCore(QObject *parent = nullptr);

    QVariantList getCalls() const { return calls; }

    // ---- recording helpers for the tests
    Q_INVOKABLE void clearCalls();
    // The arguments of every recorded call of one method, oldest first.
    Q_INVOKABLE QVariantList callsOf(const QString &name) const;

    // ---- commands
    Q_INVOKABLE void ServerSetWindows(QString panel_id, QString cmd);
    Q_INVOKABLE void ServerSetAudios(QString ip, QString cmd);
    Q_INVOKABLE void ServerGetStatus(QString panelId);
    Q_INVOKABLE void serverSetSignalSnapDip(QString ip, int size);
    Q_INVOKABLE void upLoadBackgroundImage();

    // ---- queries
    Q_INVOKABLE QVariantMap getSignalMsg(int index);
    Q_INVOKABLE QVariantMap getMultiSignalMsg(int index);
    Q_INVOKABLE QString getSignalName(QString ip);
    Q_INVOKABLE QVariant getPanelDock(int index);
    Q_INVOKABLE QString getPanelIDFromIP(QString ip);
    Q_INVOKABLE QString language(QString str) { return str; }

private:
    void record(const QString &name, const QVariantList &args);

    QString selPanel;
    QVariantList signalList;
    QVariantList multiList;
    QVariantList docks;
    QVariantMap nodeIds;
    QVariantList calls;
};
