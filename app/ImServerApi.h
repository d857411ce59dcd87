#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

#include "CoreParts.h"
#include "LoginFlow.h"
#include "Project.h"
#include "SettingsLinks.h"
#include "SettingsStore.h"
#include "UDPThread.h"

class QTextCodec;
class QTcpSocket;
class QUdpSocket;
class QNetworkInterface;
class DatagramSink;

// The application core, published to QML as "ImApi". It owns the sockets,
// the download thread, the connection's context, the login flow, the project
// model, the values mirrored from the settings file and the translation
// table. The logic lives in the small classes of each subsystem folder; the
// methods here stay thin. The parts built from each other are built in the
// numbered steps of CoreParts, before this object's own members; the login
// flow, the settings and the project, which take this object's own members
// too, are made in the constructor's body, in the order written there, each
// from parts already made. The command socket's liveness check has this
// object rebuild its sockets.
class ImServerApi : public QObject, private HeartbeatRepair, private AllCoreParts
{
    Q_OBJECT
    Q_PROPERTY(int panelNum READ getPanelNum)
    Q_PROPERTY(int system READ getSystem)
    Q_PROPERTY(int windowFlag READ getWindowFlag)
    Q_PROPERTY(QSize windowSize READ getWindowSize CONSTANT)
    Q_PROPERTY(int currentPage READ getCurrentPage WRITE setCurrentPage)
    Q_PROPERTY(QString selPanel READ getSelPanel WRITE setSelPanel)
    Q_PROPERTY(bool flgLine READ getFlgLine WRITE setFlgLine)
    Q_PROPERTY(bool flgRemb READ getFlgRemb WRITE setFlgRemb)

public:
    // The data directory holds the settings file, the cached project and the
    // picture pack; the dialogs are those the wall background upload asks
    // with (the program's widget dialogs).
    explicit ImServerApi(QObject *parent = nullptr, const QString &dataDirectory = defaultDataDir(),
                         BackgroundDialogs &dialogs = BackgroundDialogs::missing());
    ~ImServerApi() override;

    // ---- properties
    int getPanelNum() const;
    int getSystem() const { return 0; }
    int getWindowFlag() const { return ownSettings.windowFlag; }
    QSize getWindowSize() const { return uiSize; }
    int getCurrentPage() const { return project->currentPage(); }
    void setCurrentPage(int page) { project->setCurrentPage(page); }
    QString getSelPanel() const { return context.selPanel; }
    void setSelPanel(const QString &panel) { context.selPanel = panel; }
    bool getFlgLine() const { return flgLine; }
    void setFlgLine(bool flg) { flgLine = flg; }
    bool getFlgRemb() const { return ownSettings.flgRemb; }
    void setFlgRemb(bool flg) { ownSettings.flgRemb = flg; }

    // Stops every worker thread (quit, then wait) so that nothing touches the
    // preview store, a socket or this object once main has returned.
    void stopWorkers();

    // "data" beside the executable.
    static QString defaultDataDir();
    // True once the download thread listens on its port.
    bool isDownloadListening() const { return udpThread->isListening(); }

signals:
    void callQmlRefeshPanel(int p);
    void callQmlSwitchPanel(int p);
    void callQmlUpdateSignalGroup();
    void callQmlLastMsg(QVariantMap msgMap);
    void callQmlInitPanel();
    void callQmlClearPanel();
    void callQmlLogin(bool flg);
    void callQmlLoad(bool flg, int sysEN);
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
    // Level meters the load left for its following turns: their layers.
    void callQmlListenWaiting(int pageIndex, QStringList layers);
    void callQmlCreateLogin(QVariantMap _Map);
    void callQmlMoveBlock(int p, int wId, int x, int y, int w, int h);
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
    void putfile(QString file_name, QByteArray file_data, QString ip);

private slots:
    // ---- slots: settings
    void LoadConfig();

    // ---- slots: project loader
    // The download thread's result for the login's outstanding request.
    void analyzFile(QByteArray _data, bool error);

    // ---- slots: connection
    bool WaitForMessage(int time);
    void RecvformScanSocket();
    void downProgress(float percent);
    void unlockScreen();
    QString codec2String(QByteArray byte);
    void socketDisconnet(QAbstractSocket::SocketError s);
    void tcpSocketError(QAbstractSocket::SocketError s);
    void loginTimeout();
    // The command socket's liveness check; nothing in the program calls it.
    void wakeTimeout();

    // ---- slots: replies and events
    void RecvformSendSocket();
    void RecvformHostSendSocket();
    void RecvformUdpSocketFor41237();

    // ---- slots: level meters
    // A level meter's reading, delivered in the GUI thread by the meters'
    // hub, handed on to QML unchanged.
    void listenValue(QString uuid, int value);

    // ---- slots: byte helpers
    QByteArray getWInt(int num);
    QByteArray ReverseData(QByteArray data);

public:
    // ---- invokables: connection and login
    Q_INVOKABLE bool ServerLogin(QString name, QString password, QString ip, QString server_ip);
    // Back to the login screen: the last operator's controls and level
    // meters end, and the login screen gets the remembered values again
    // (callQmlLastMsg), as at start.
    Q_INVOKABLE void ServerLogout();
    Q_INVOKABLE bool ServerSwitchLayer(int p, int wId, QString value);
    Q_INVOKABLE bool ServerSetPredraw(int p, bool flg);
    Q_INVOKABLE bool ServerSetPanelFline(int col, int row);
    Q_INVOKABLE bool ServerSetRefresh(int p);
    Q_INVOKABLE bool ServerSetModel(QList<int> m);
    Q_INVOKABLE void ServerSwitchPage(int index);
    Q_INVOKABLE QString getPanelIDFromIP(QString outIp);

    // Every datagram of the four UDP sockets goes through this sink when one
    // is set (tests record them there); nullptr restores the sockets.
    void setDatagramSink(DatagramSink *sink);

    // ---- invokables: wall, scenes and status
    Q_INVOKABLE bool ServerClearWall();
    Q_INVOKABLE bool ServerRefresh();
    Q_INVOKABLE void ServerSetWindows(QString panel_id, QString cmd);
    Q_INVOKABLE void ServerSetAudios(QString ip, QString cmd);
    Q_INVOKABLE void ServerGetWindows(QString panelId);
    Q_INVOKABLE void ServerGetScenes();
    Q_INVOKABLE void ServerGetScenesMsg(QString panelId);
    // Empty when the scene was sent; otherwise the message for the operator
    // (a name the command frame cannot carry), and nothing was sent.
    Q_INVOKABLE QString ServerSaveScene(QString sceneId, QString name);
    Q_INVOKABLE QString ServerEditScene(QString sceneId, QString name);
    Q_INVOKABLE void ServerDelScene(QString sceneId);
    Q_INVOKABLE void ServerCallScene(QString sceneId, bool flg_yt);
    Q_INVOKABLE void ServerQueryScene(QString sceneId, QString panelId);
    Q_INVOKABLE void ServerCallSceneCycle(QStringList sceneIds, QString secs);
    Q_INVOKABLE void ServerCloseSceneCycle();
    Q_INVOKABLE void ServerSetStatus(QString uuid, QString data);
    Q_INVOKABLE void ServerGetStatus(QString uuid);

    // ---- invokables: project model queries
    Q_INVOKABLE QVariant searchSignal(QStringList groups, QString str);
    Q_INVOKABLE QVariant getSignalNum(int group);
    Q_INVOKABLE QVariant getMultiSignalNum(int group);
    Q_INVOKABLE QVariantMap getSignalMsg(int index);
    Q_INVOKABLE QVariantMap getMultiSignalMsg(int index);
    Q_INVOKABLE QStringList getSignalIp(int group);
    Q_INVOKABLE QStringList getSignalNames(int group);
    Q_INVOKABLE QStringList getSignalUrl(int group);
    Q_INVOKABLE QString getSignalGroupName(int index);
    Q_INVOKABLE QStringList getPanelDocks();
    Q_INVOKABLE QVariantList getPanelDock(int index);
    Q_INVOKABLE QString getSysMessage(QString value);
    Q_INVOKABLE QVariantMap getPanelMsg(int index);
    Q_INVOKABLE QString getSignalName(QString ip);

    // ---- invokables: pages and permissions
    Q_INVOKABLE bool checkPermission(QString panel_id);
    Q_INVOKABLE QStringList pageNames();
    Q_INVOKABLE void setCurrentPageFromPrivate(int index);

    // ---- invokables: main window and settings
    Q_INVOKABLE void SaveConfig();
    // Styles the login screen from the cached project (callQmlCreateLogin)
    // and hands it the remembered login values (callQmlLastMsg).
    Q_INVOKABLE void LoadLocalfile();

    // ---- invokables: signal tools
    Q_INVOKABLE void serverAudioEvent(QString eventID, bool select, int time);
    Q_INVOKABLE void serverVideoEvent(QString srcIP, int time, QString ip, int port);

    // ---- invokables: subtitles and wall background
    // The subtitle map comes from the subtitle dialog; all act on selPanel.
    Q_INVOKABLE void makeOSDImage(QVariantMap osdMap);
    Q_INVOKABLE void showOSD(QVariantMap osdMap);
    Q_INVOKABLE void closeOSD(QVariantMap osdMap);
    // Asks for a picture file and makes it the selected panel's background.
    Q_INVOKABLE void upLoadBackgroundImage();

    // ---- invokables: KVM, markings, encoder commands and file hosts
    // KVM reports to the encoder of a signal id (port 80).
    Q_INVOKABLE void serverKVMKeyEvent(QString ip, int key, int modifiers);
    Q_INVOKABLE void serverKVMKeyReleasedEvent(QString ip);
    Q_INVOKABLE void serverKVMMouseEvent(QString ip, int button, int x, int y, int wheel);
    // Markings over a signal (port 12346).
    Q_INVOKABLE void serverInLabelStartEvent(QString ip);
    Q_INVOKABLE void serverInLabelEndEvent(QString ip);
    Q_INVOKABLE void serverInLabelClearEvent(QString ip);
    Q_INVOKABLE void serverInLabelToPtEvent(QString ip, int x, int y);
    Q_INVOKABLE void serverInLabelRectEvent(QString ip, int x, int y, int w, int h);
    Q_INVOKABLE void serverInLabelStartPtEvent(QString ip, int x, int y, int w, QString clr);
    // Encoder JSON commands (port 12345).
    Q_INVOKABLE void serverCropSignal(QString sId, int _x, int _y, int _w, int _h);
    Q_INVOKABLE void ServerSetInNodeOSD(QVariantMap osdMap);
    Q_INVOKABLE void serverGetSignalMsg(QString sId);
    Q_INVOKABLE void serverSetSignalSnapDip(QString sId, int type);
    // File hosts (port 3210); venc_ip is a signal id.
    Q_INVOKABLE void serverGetHostFileInfo(QString venc_ip);
    Q_INVOKABLE QJsonArray serverQueryHostFileInfo(QString venc_ip, QString pid);
    Q_INVOKABLE void serverControlHostFile(int type, QString id, QString cmd, QString ip);
    Q_INVOKABLE QString serverQueryHostIpFromVenc(QString venc_ip);

    // ---- invokables: translation
    Q_INVOKABLE QString language(QString str);

private:
    // ---- sockets, thread and timer
    QUdpSocket *sendSocket = nullptr;
    QUdpSocket *hostSendSocket = nullptr;
    QUdpSocket *scanSocket = nullptr;
    QUdpSocket *udpSocketFor41237 = nullptr;
    UDPThread *udpThread = new UDPThread();

    // ---- connection: discovery and login (the context, the wire and the
    // liveness check are CoreParts)
    void rebuildSockets() override;
    void restartWorkers() override;
    void initLoginFlow();
    void GetNodeInfo(QString key);
    QNetworkInterface currentInterface();

    // ---- the parts that take each other, made by the constructor's body in
    // this order (and released in the reverse one)
    // The login, the discovery and the download of the project: the
    // loader's download and account side.
    std::unique_ptr<LoginFlow> loginFlow;
    // The one table between the settings file and every owner, and the file.
    std::unique_ptr<SettingsLinks> settingsLinks;
    std::unique_ptr<SettingsStore> settingsStore;
    // The loader, its queries, the translation table and the page state.
    std::unique_ptr<Project> project;
    void initProjectLoader();
    // The widget parser's and the JSON reader's announcements, raised as
    // this object's signals.
    void connectWidgets();
    void analyzWidgetFromStr(int pageIndex, QString text);
    void analyzJsonUi(QByteArray json);

    // ---- login and page state
    bool flgLine = false;

    // ---- values mirrored from the settings file: this object's own
    SettingsLinks::Values ownSettings;

    // ---- other members
    QString sysTitle;
    QString dataDir;
    // A file of the data directory.
    QString dataFile(const char *name) const;
    QTextCodec *gbkCodec = nullptr;
    QHostAddress lastEventAddress;
    quint16 lastEventPort = 0;

    // ---- wall commands, replies and events
    void connectReplies();

    // ---- file hosts
    // The file-host answers, handed on to the file-host reader.
    void analyzHostMsg(QString ip, QByteArray data);
    // Broadcasts the file-host discovery (at login).
    void ServerScanHost();

public:
    // ---- invokables: command scripts, Inline commands and matrix presets
    Q_INVOKABLE void ServerButtonCmd(QString uuid, QStringList Cmd);
    Q_INVOKABLE void ServerSliderCmd(QString uuid, QString Cmd, float value, int type);
    Q_INVOKABLE void ServerMatrixCmd(QString uuid, QString Cmd, QString xValue, QString yValue);
    // Empty when the preset was saved (or there is no such matrix); otherwise
    // the message for the operator (a name the stored form cannot carry, the
    // nodes' presets not known yet, no node), and nothing was written.
    Q_INVOKABLE QString ServerSaveMatrixPreset(QString uuid, QString name, QString data);
    Q_INVOKABLE void ServerDelMatrixPreset(QString uuid, int index, QString data);
    Q_INVOKABLE QStringList ServerCallMatrixPreset(QString uuid, int index);

private:
    // ---- command scripts, Inline commands and matrix presets
    // A logout or a new project: what the widgets still had waiting, the
    // TCP connections and the waiting uploads go.
    void dropWaitingControls();
    void initScripts();
    QString replaceMatrixVars(QString text, QStringList x, QStringList y);
};
