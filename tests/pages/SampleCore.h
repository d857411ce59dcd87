/*
 * Declares the page-test core: the properties the QML pages read, the invokables they call,
 * signals named as the real core's, and the model, the loader built over it and the project bytes.
 * Property reads come from plain fields or from the loaded model. The only signals ever emitted
 * are the ones the constructor forwards and callQmlLastMsg.
 */
#pragma once

#include "ProjectLoader.h"
#include "ProjectModel.h"

#include <QJsonObject>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// A core object for the page tests that loads a project file with the real
// loader, widget parser, model queries and page permissions, and stands in
// for the connection: ServerLogin loads the project at once, as the offline
// account opens the built-in sample. Published to QML as "ImApi" in place of
// the real object, whose login needs the nodes.
class SampleCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int system READ system)
    Q_PROPERTY(int windowFlag READ windowFlag)
    Q_PROPERTY(QSize windowSize READ windowSize CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage)
    Q_PROPERTY(QString selPanel READ selPanel WRITE setSelPanel)
    Q_PROPERTY(bool flgLine READ flgLine WRITE setFlgLine)
    Q_PROPERTY(bool flgRemb READ flgRemb WRITE setFlgRemb)

public:
    // project: the project file's bytes (GBK, as a node serves it).
    explicit SampleCore(const QByteArray &project, QObject *parent = nullptr);

    // Fixed at 0, with no setter.
    int system() const { return 0; }
    int windowFlag() const { return 0; }
    // The loaded project's uiSize, filled in by the loader.
    QSize windowSize() const { return m_model.uiSize; }
    int currentPage() const { return m_currentPage; }
    // Writes any value unchecked, unlike setCurrentPageFromPrivate, which goes through the page
    // permissions.
    void setCurrentPage(int page) { m_currentPage = page; }
    QString selPanel() const { return m_selPanel; }
    void setSelPanel(const QString &panel) { m_selPanel = panel; }
    // Held only for the properties; nothing else in the class reads them.
    bool flgLine() const { return m_flgLine; }
    void setFlgLine(bool flg) { m_flgLine = flg; }
    bool flgRemb() const { return m_flgRemb; }
    void setFlgRemb(bool flg) { m_flgRemb = flg; }

    // A read-only view of what the loader put into the model, for a test to inspect.
    const ProjectModel &model() const { return m_model; }
    // Panel ids of every ServerGetWindows call, oldest first.
    QStringList windowRequests() const { return m_windowRequests; }

    // ip and server_ip are ignored, and the call returns before the project loads.
    Q_INVOKABLE bool ServerLogin(QString name, QString password, QString ip, QString server_ip);
    // Emits callQmlLastMsg before returning.
    Q_INVOKABLE void LoadLocalfile();
    // Looks the text up in the loaded project's language map.
    Q_INVOKABLE QString language(QString str);
    Q_INVOKABLE bool checkPermission(QString panel_id);
    Q_INVOKABLE QStringList pageNames();
    Q_INVOKABLE void setCurrentPageFromPrivate(int index);
    // Only records the panel id; no windows are sent back.
    Q_INVOKABLE void ServerGetWindows(QString panelId) { m_windowRequests.append(panelId); }
    Q_INVOKABLE QVariant searchSignal(QStringList groups, QString str);
    Q_INVOKABLE QVariant getSignalNum(int group);
    Q_INVOKABLE QVariant getMultiSignalNum(int group);
    Q_INVOKABLE QVariantMap getSignalMsg(int index);
    Q_INVOKABLE QVariantMap getMultiSignalMsg(int index);
    Q_INVOKABLE QString getSignalGroupName(int index);
    Q_INVOKABLE QString getSignalName(QString ip);

signals:
    void callQmlLastMsg(QVariantMap msgMap);
    // Forwarded from the loader, as are callQmlCreatePage and callLoginMsgError.
    void callQmlInitPanel();
    void callQmlLogin(bool flg);
    void callQmlLoad(bool flg, int sysEN);
    // This signal and the ones through callQmlAddScenes are emitted by nothing in this class.
    void callQmlRefreshSlider(QVariantMap sliderMap);
    void callQmlRefreshButton(QVariantMap buttonMap);
    void callQmlRefreshButtonAct(QVariantMap buttonMap);
    void callQmlRefreshMatrix(QVariantMap _map);
    void callQmlRefreshListen(QString uuid, int value);
    void callQmlRefreshOSD(QString _map);
    void callQmlRefreshCycle(QJsonObject json_obj);
    void callQmlRefreshScene(QString sceneId);
    void callQmlScenesMsg(QJsonObject sceneObject);
    void callQmlAddScene(QVariantMap sceneMap);
    void callQmlAddScenes(QString panelId, QStringList sceneIds, QStringList sceneNames);
    void callQmlCreatePage(QString pageId);
    // The signals from callQmlCreatePanel through callQmlCreateSearchBox are forwarded from the
    // widget parser.
    void callQmlCreatePanel(int pageIndex, QVariantMap panelMap);
    void callQmlCreateButton(int pageIndex, QVariantMap buttonMap, QVariantMap buttonState0Map,
                             QVariantMap buttonState1Map);
    void callQmlCreatePreview(int pageIndex, QStringList groups, QVariantMap previewMap);
    void callQmlCreateRect(int pageIndex, QVariantMap rectMap);
    void callQmlCreateSlider(int pageIndex, QVariantMap sliderMap);
    void callQmlCreateListen(int pageIndex, QVariantMap listenMap);
    void callQmlCreateText(int pageIndex, QVariantMap textMap);
    void callQmlCreateList(int pageIndex, QVariantMap listMap);
    void callQmlCreateMatrix(int pageIndex, QVariantMap matrixMap);
    void callQmlCreateSearchBox(int pageIndex, QVariantMap searchMap);
    // Not forwarded. Like every signal below it except callLoginMsgError, nothing in this class
    // emits it.
    void callQmlCreateLogin(QVariantMap _Map);
    void callQmlAddBlock(QString panelId, QVariantMap blockMap);
    void callQmlClearBlock(QString panelId);
    void callDownProgress(float percent);
    void callQmlSignalMsg(QVariantMap signalMap);
    void callCustomProtocol(QString func, QStringList params);
    void callLoginMsgError(QString msg);
    void callQmlRefreshIPCList(int group);
    void callQmlAudioEvent(QString eventName, QString eventID, int nextTime);
    void callQmlVideoEvent(QString eventName, int nextTime, QString ip, int port);
    void callQmlEventOver(QString cmd);

private:
    // Declared before m_loader so the model is built first, because the loader is constructed over
    // it in the constructor's initializer list.
    ProjectModel m_model;
    ProjectLoader m_loader;
    // Kept after loading, so each ServerLogin loads the same bytes again.
    QByteArray m_project;
    // The typed credentials, held until the queued load's account check reads them.
    QString m_username;
    QString m_password;
    int m_currentPage = 0;
    QString m_selPanel;
    bool m_flgLine = true;
    bool m_flgRemb = false;
    QStringList m_windowRequests;
};
