#include "ImServerApi.h"

#include "ByteUtils.h"
#include "DataFolders.h"
#include "DatagramBudget.h"
#include "EncoderCommand.h"
#include "EncoderSettings.h"
#include "HandOver.h"
#include "KvmReport.h"
#include "ScriptPayload.h"

#include "Log.h"
#include "MarkingCommand.h"
#include "MulticastSocket.h"
#include "NodeDiscovery.h"
#include "NodeProtocol.h"
#include "NodeRoute.h"
#include "NodeSockets.h"
#include "NodeText.h"
#include "PlatformLayer.h"
#include "UDPThread.h"

#include <QDir>
#include <QEventLoop>
#include <QMetaMethod>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSet>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>
#include <QUdpSocket>

namespace
{
// Bytes of the command and event ports handled per wake-up of the GUI
// thread, beside the number of datagrams: four of the largest replies.
constexpr qint64 ReceivedBytesPerWake = 256 * 1024;
} // namespace

QString ImServerApi::defaultDataDir()
{
    return DataFolders::defaultDataDir();
}

ImServerApi::ImServerApi(QObject *parent, const QString &dataDirectory, BackgroundDialogs &dialogs)
    : QObject(parent), AllCoreParts(dialogs,
                                    [this] {
                                        dropWaitingControls();
                                        project->widgets().meterTurns().drop();
                                    }),
      dataDir(dataDirectory)
{
    // The order of construction is this body's. The value members exist
    // already and refer to nothing made here; every part made here takes
    // only parts made above it. The effects come in the start-up's order:
    // the sockets and the "start" broadcast, the download thread, the login
    // timer, the directories, the local address, the translation table, the
    // picture pack's digest, the settings.
    logLine(13, "ImServerApi") << "main thread id:" << PlatformLayer::currentThreadId();

    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QList<int>>("QList<int>");

    // 1. The four UDP sockets, known to the wire.
    sendSocket = new QUdpSocket();
    scanSocket = new QUdpSocket();
    connect(scanSocket, &QUdpSocket::readyRead, this, &ImServerApi::RecvformScanSocket);
    // Announce ourselves; the socket is bound to an ephemeral port for this
    // one send and bound properly at login.
    scanSocket->writeDatagram(QByteArrayLiteral("start"),
                              QHostAddress(QString::fromLatin1(NodeProtocol::broadcast)),
                              NodeProtocol::commandPort);
    udpSocketFor41237 = new QUdpSocket();
    hostSendSocket = new QUdpSocket();
    connectReplies();
    wire.setSocket(UdpChannel::Send, sendSocket);
    wire.setSocket(UdpChannel::Scan, scanSocket);
    wire.setSocket(UdpChannel::HostSend, hostSendSocket);
    wire.setSocket(UdpChannel::Event, udpSocketFor41237);
    wire.setContext(&context);

    // The level meters' readings come here.
    connect(&previewSet.meters(), &MeterHub::recvStep, this, &ImServerApi::listenValue);

    // 2. The download thread, started at once.
    connect(udpThread, &UDPThread::recvData, this, &ImServerApi::analyzFile);
    connect(udpThread, &UDPThread::recvStep, this, &ImServerApi::downProgress);
    udpThread->start();

    // 3. The login flow with its timer, on the context, the wire, the model
    // and the download thread.
    loginFlow = std::make_unique<LoginFlow>(&context, &wire, &model, udpThread);
    initLoginFlow();

    // 4. The settings: the table reaches the context, the login flow's
    // account and this object's own values; the store is the file.
    settingsLinks = std::make_unique<SettingsLinks>(context, *loginFlow, ownSettings);
    settingsStore = std::make_unique<SettingsStore>(*settingsLinks, dataFile(NodeProtocol::settingsFile));

    // 5. The project: its loader fills the model and asks the login flow
    // (download and account), the settings and the preview set; the login
    // flow then hands it the downloaded files.
    project = std::make_unique<Project>(model, *loginFlow, *loginFlow, *settingsStore, previewSet);
    loginFlow->deliverTo(project->loader());
    initProjectLoader();
    connectWidgets();

    // 6. The start-up's values, read in this order.
    flgLine = true;
    ownSettings.flgRemb = false;

    DataFolders::make({dataDir, DataFolders::logDir()});

    gbkCodec = QTextCodec::codecForName("GBK");

    context.localIp = NodeSockets::chooseLocalIp(QNetworkInterface::allAddresses());

    project->readCachedLanguageTable(dataFile(NodeProtocol::projectFile));

    logLine(148, "ImServerApi") << dataDir << QDir::homePath();

    loginFlow->readPackDigest(dataFile(NodeProtocol::pictureFile));

    LoadConfig();
    initScripts();
}

// The program never deletes this object; tests do, so it releases what it
// made (the sockets would otherwise stay bound for the next one).
ImServerApi::~ImServerApi()
{
    dropWaitingControls();
    uploadQueue.clear();
    stopWorkers();
    previewSet.deleteMeters();
    delete udpThread;
    delete sendSocket;
    delete scanSocket;
    delete udpSocketFor41237;
    delete hostSendSocket;
}

void ImServerApi::stopWorkers()
{
    if (udpThread) {
        udpThread->quit();
        udpThread->wait();
    }
    // The preview receivers and the level meters: none may touch the store
    // once main has returned.
    previewSet.stopAll();
}

void ImServerApi::LoadConfig()
{
    settingsStore->load();
}

void ImServerApi::SaveConfig()
{
    settingsStore->saveSettings();
}

int ImServerApi::getPanelNum() const
{
    return project->panelCount();
}

// ---------------------------------------------------------------- project loader

void ImServerApi::initProjectLoader()
{
    project->loader().setDataDir(dataDir);

    ProjectLoader *l = &project->loader();
    connect(l, &ProjectLoader::callQmlLoad, this, &ImServerApi::callQmlLoad);
    connect(l, &ProjectLoader::callQmlCreatePage, this, &ImServerApi::callQmlCreatePage);
    connect(l, &ProjectLoader::callQmlLogin, this, &ImServerApi::callQmlLogin);
    connect(l, &ProjectLoader::callQmlInitPanel, this, &ImServerApi::callQmlInitPanel);
    connect(l, &ProjectLoader::callLoginMsgError, this, &ImServerApi::callLoginMsgError);
    // The hosts refused before the project loaded come in with it.
    connect(l, &ProjectLoader::callQmlInitPanel, this, [this] { fileHosts.projectChanged(); });
}

void ImServerApi::connectWidgets()
{
    // Each widget kind's create signal goes out under its own name.
    WidgetParser *w = &project->widgets();
    QSet<QByteArray> relayed;
    for (const WidgetParser::Kind &kind : WidgetParser::kinds()) {
        if (relayed.contains(kind.createSignal))
            continue;
        relayed.insert(kind.createSignal);
        const QMetaMethod from = WidgetParser::signalNamed(WidgetParser::staticMetaObject, kind.createSignal);
        const QMetaMethod to = WidgetParser::signalNamed(staticMetaObject, kind.createSignal);
        if (!from.isValid() || !to.isValid() || from.methodSignature() != to.methodSignature() ||
            !connect(w, from, this, to))
            logLine(176, "connectWidgets") << "widget signal not relayed:" << kind.createSignal;
    }
    connect(w, &WidgetParser::callQmlListenWaiting, this, &ImServerApi::callQmlListenWaiting);
    JsonUiReader *json = &project->jsonUi();
    connect(json, &JsonUiReader::callQmlCreatePage, this, &ImServerApi::callQmlCreatePage);
    connect(json, &JsonUiReader::callQmlCreatePanel, this, &ImServerApi::callQmlCreatePanel);
}

void ImServerApi::analyzFile(QByteArray _data, bool error)
{
    HandOver::acquire(udpThread); // queued from the download thread
    loginFlow->fileArrived(_data, error);
}

void ImServerApi::analyzWidgetFromStr(int pageIndex, QString text)
{
    project->widgets().analyzWidgetFromStr(pageIndex, text);
}

void ImServerApi::analyzJsonUi(QByteArray json)
{
    project->jsonUi().analyzJsonUi(json);
}

// ---------------------------------------------------------------- model queries

QVariant ImServerApi::searchSignal(QStringList groups, QString str)
{
    return project->queries().searchSignal(groups, str);
}

QVariant ImServerApi::getSignalNum(int group)
{
    return project->queries().getSignalNum(group);
}

QVariant ImServerApi::getMultiSignalNum(int group)
{
    return project->queries().getMultiSignalNum(group);
}

QVariantMap ImServerApi::getSignalMsg(int index)
{
    return project->queries().getSignalMsg(index);
}

QVariantMap ImServerApi::getMultiSignalMsg(int index)
{
    return project->queries().getMultiSignalMsg(index);
}

QStringList ImServerApi::getSignalIp(int group)
{
    return project->queries().getSignalIp(group);
}

QStringList ImServerApi::getSignalNames(int group)
{
    return project->queries().getSignalNames(group);
}

QStringList ImServerApi::getSignalUrl(int group)
{
    return project->queries().getSignalUrl(group);
}

QString ImServerApi::getSignalGroupName(int index)
{
    return project->queries().getSignalGroupName(index);
}

QStringList ImServerApi::getPanelDocks()
{
    return project->panelDocks(context.selPanel);
}

QVariantList ImServerApi::getPanelDock(int index)
{
    return project->queries().getPanelDock(context.selPanel, index);
}

QVariantMap ImServerApi::getPanelMsg(int index)
{
    return project->panelMsg(index);
}

QString ImServerApi::getSignalName(QString ip)
{
    return project->queries().getSignalName(ip);
}

QString ImServerApi::getSysMessage(QString value)
{
    if (value == QLatin1String("username"))
        return loginFlow->account.username;
    if (value == QLatin1String("serverIp"))
        return context.serverIp;
    if (value == QLatin1String("title"))
        return sysTitle;
    // "password" and anything else: the login password never goes to QML.
    return QString();
}

void ImServerApi::LoadLocalfile()
{
    QVariantMap look;
    if (Project::readCachedLoginLook(dataFile(NodeProtocol::projectFile), look)) {
        logLine(1650, "LoadLocalfile") << look;
        emit callQmlCreateLogin(look);
    }
    emit callQmlLastMsg(settingsLinks->lastLogin());
}

QString ImServerApi::language(QString str)
{
    return project->language(str);
}

// ---- pages and permissions

bool ImServerApi::checkPermission(QString panel_id)
{
    return project->checkPermission(panel_id);
}

QStringList ImServerApi::pageNames()
{
    return project->pageNames();
}

void ImServerApi::setCurrentPageFromPrivate(int index)
{
    project->setCurrentPageFromPrivate(index);
}

// ---------------------------------------------------------------- connection and login

void ImServerApi::setDatagramSink(DatagramSink *sink)
{
    wire.setSink(sink);
    scriptRunner.followWire();
}

QString ImServerApi::dataFile(const char *name) const
{
    return DataFolders::file(dataDir, name);
}

QString ImServerApi::codec2String(QByteArray byte)
{
    return NodeWire::codec2String(byte);
}

bool ImServerApi::WaitForMessage(int time)
{
    // A nested event loop ended by a precise timer: replies and input are
    // handled while the script waits, without spinning a core.
    if (time <= 0)
        return true;
    QEventLoop loop;
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

QString ImServerApi::getPanelIDFromIP(QString outIp)
{
    return NodeRoute::panelIdOfAddress(context.nodes, outIp);
}

bool ImServerApi::ServerLogin(QString name, QString password, QString ip, QString server_ip)
{
    // Back at the login screen the last operator's waiting controls go.
    dropWaitingControls();
    if (!loginFlow->start(name, password, ip, server_ip))
        return false;
    // After the node discovery, on the sockets the login has bound.
    ServerScanHost();
    return true;
}

void ImServerApi::ServerLogout()
{
    sessionEnd.logout();
    emit callQmlLastMsg(settingsLinks->lastLogin());
}

void ImServerApi::initLoginFlow()
{
    connect(loginFlow.get(), &LoginFlow::callQmlLogin, this, &ImServerApi::callQmlLogin);
    connect(loginFlow.get(), &LoginFlow::callLoginMsgError, this, &ImServerApi::callLoginMsgError);
}

void ImServerApi::RecvformScanSocket()
{
    DatagramBudget::read(scanSocket, NodeDiscovery::maxAnswerBytes + 1, [this](const QNetworkDatagram &d) {
        loginFlow->discoveryAnswer(d.data(), d.senderAddress());
    });
}

void ImServerApi::downProgress(float percent)
{
    HandOver::acquire(udpThread); // queued from the download thread
    loginFlow->chunkArrived();
    emit callDownProgress(percent);
}

void ImServerApi::loginTimeout()
{
    loginFlow->expire();
}

void ImServerApi::wakeTimeout()
{
    heartbeat.check(*this);
}

void ImServerApi::rebuildSockets()
{
    // The old sockets go once control is back in the event loop: a slot of
    // theirs may be further up the stack.
    QUdpSocket *oldSend = sendSocket;
    QUdpSocket *oldScan = scanSocket;
    for (QUdpSocket *old : {oldSend, oldScan}) {
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    // The scripts' copy of the old socket goes with it, before the new one
    // takes the port.
    scriptRunner.followWire();
    sendSocket = new QUdpSocket();
    NodeSockets::bindSendSocket(sendSocket, context.localIp);
    connect(sendSocket, &QUdpSocket::readyRead, this, &ImServerApi::RecvformSendSocket);
    wire.setSocket(UdpChannel::Send, sendSocket);
    // The scripts' datagrams leave from the new socket.
    scriptRunner.followWire();
    scanSocket = new QUdpSocket();
    NodeSockets::bindScanSocket(scanSocket, context.localIp);
    connect(scanSocket, &QUdpSocket::readyRead, this, &ImServerApi::RecvformScanSocket);
    wire.setSocket(UdpChannel::Scan, scanSocket);
}

void ImServerApi::restartWorkers()
{
    previewSet.restartAll();
}

void ImServerApi::tcpSocketError(QAbstractSocket::SocketError s)
{
    logLine(1007, "tcpSocketError") << "socketDisconnet:" << s;
}

void ImServerApi::socketDisconnet(QAbstractSocket::SocketError s)
{
    logLine(1012, "socketDisconnet") << "socketDisconnet:" << s;
}

void ImServerApi::unlockScreen() {}

void ImServerApi::GetNodeInfo(QString key)
{
    const QString command = NodeText::getClientInfo(key);
    logLine(4188, "GetNodeInfo") << command;
    if (!context.nodes.isEmpty())
        wire.sendText(command, TextEncoding::Latin1, Route::chosenNode());
}

QNetworkInterface ImServerApi::currentInterface()
{
    const QNetworkInterface iface = MulticastSocket::interfaceOf(context.localIp);
    if (!iface.isValid())
        logLine(5290, "currentInterface") << QStringLiteral("error: 找不到网络接口");
    return iface;
}

bool ImServerApi::ServerSwitchLayer(int p, int wId, QString value)
{
    Q_UNUSED(p);
    Q_UNUSED(wId);
    Q_UNUSED(value);
    return false;
}

bool ImServerApi::ServerSetPredraw(int p, bool flg)
{
    Q_UNUSED(p);
    Q_UNUSED(flg);
    return false;
}

bool ImServerApi::ServerSetPanelFline(int col, int row)
{
    Q_UNUSED(col);
    Q_UNUSED(row);
    return false;
}

bool ImServerApi::ServerSetRefresh(int p)
{
    Q_UNUSED(p);
    return false;
}

bool ImServerApi::ServerSetModel(QList<int> m)
{
    Q_UNUSED(m);
    return true;
}

void ImServerApi::ServerSwitchPage(int index)
{
    Q_UNUSED(index);
}

// ---------------------------------------------------------------- wall, scenes and status

void ImServerApi::connectReplies()
{
    connect(sendSocket, &QUdpSocket::readyRead, this, &ImServerApi::RecvformSendSocket);
    connect(udpSocketFor41237, &QUdpSocket::readyRead, this, &ImServerApi::RecvformUdpSocketFor41237);
    connect(hostSendSocket, &QUdpSocket::readyRead, this, &ImServerApi::RecvformHostSendSocket);

    connect(&replyDispatcher, &ReplyDispatcher::signalMsg, this, [this](const QVariantMap &signalMap) {
        emit callQmlSignalMsg(EncoderSettings::checked(signalMap));
    });
    connect(&replyDispatcher, &ReplyDispatcher::clearBlock, this, &ImServerApi::callQmlClearBlock);
    connect(&replyDispatcher, &ReplyDispatcher::addBlock, this, &ImServerApi::callQmlAddBlock);
    connect(&replyDispatcher, &ReplyDispatcher::addScenes, this, &ImServerApi::callQmlAddScenes);
    connect(&replyDispatcher, &ReplyDispatcher::scenesMsg, this, &ImServerApi::callQmlScenesMsg);
    connect(&replyDispatcher, &ReplyDispatcher::refreshScene, this, &ImServerApi::callQmlRefreshScene);
    connect(&replyDispatcher, &ReplyDispatcher::refreshOSD, this, &ImServerApi::callQmlRefreshOSD);
    connect(&replyDispatcher, &ReplyDispatcher::refreshCycle, this, &ImServerApi::callQmlRefreshCycle);
    connect(&replyDispatcher, &ReplyDispatcher::refreshSlider, this, &ImServerApi::callQmlRefreshSlider);
    connect(&replyDispatcher, &ReplyDispatcher::refreshButtonAct, this,
            &ImServerApi::callQmlRefreshButtonAct);
    connect(&replyDispatcher, &ReplyDispatcher::refreshButton, this, &ImServerApi::callQmlRefreshButton);
    connect(&replyDispatcher, &ReplyDispatcher::refreshMatrix, this, &ImServerApi::callQmlRefreshMatrix);
    connect(&replyDispatcher, &ReplyDispatcher::refreshIPCList, this, &ImServerApi::callQmlRefreshIPCList);

    connect(&eventDispatcher, &EventDispatcher::audioEvent, this, &ImServerApi::callQmlAudioEvent);
    connect(&eventDispatcher, &EventDispatcher::videoEvent, this, &ImServerApi::callQmlVideoEvent);
    connect(&eventDispatcher, &EventDispatcher::eventOver, this, &ImServerApi::callQmlEventOver);
}

void ImServerApi::RecvformSendSocket()
{
    // Own replies looped back are skipped; the datagrams after them are
    // still read rather than waiting for the next notification.
    DatagramBudget::readWeighed(
        sendSocket, ReplyDispatcher::maxReplyBytes + 1,
        [this](const QNetworkDatagram &d) {
            replyDispatcher.dispatch(d.data(), d.senderAddress());
            return qint64(d.data().size());
        },
        DatagramBudget::perWake, ReceivedBytesPerWake);
}

void ImServerApi::RecvformUdpSocketFor41237()
{
    DatagramBudget::readWeighed(
        udpSocketFor41237, EventDispatcher::maxDatagram + 1,
        [this](const QNetworkDatagram &datagram) {
            const quint16 port = quint16(datagram.senderPort());
            if (eventDispatcher.dispatch(datagram.data(), datagram.senderAddress(), port)) {
                lastEventAddress = eventDispatcher.senders().lastRequest().address;
                lastEventPort = eventDispatcher.senders().lastRequest().port;
            }
            return qint64(datagram.data().size());
        },
        DatagramBudget::perWake, ReceivedBytesPerWake);
}

void ImServerApi::RecvformHostSendSocket()
{
    fileHosts.readPending(hostSendSocket);
}

void ImServerApi::analyzHostMsg(QString ip, QByteArray data)
{
    fileHosts.handle(ip, data);
}

bool ImServerApi::ServerClearWall()
{
    wallCommands.clearWall();
    return true;
}

bool ImServerApi::ServerRefresh()
{
    wallCommands.refresh();
    return true;
}

void ImServerApi::ServerSetWindows(QString panel_id, QString cmd)
{
    // The panel id travels inside the window list.
    Q_UNUSED(panel_id);
    wallCommands.setWindows(cmd);
}

void ImServerApi::ServerSetAudios(QString ip, QString cmd)
{
    wallCommands.setAudios(ip, cmd);
}

void ImServerApi::ServerGetWindows(QString panelId)
{
    wallCommands.getWindows(panelId);
}

void ImServerApi::ServerGetScenes()
{
    wallCommands.getScenes();
}

void ImServerApi::ServerGetScenesMsg(QString panelId)
{
    wallCommands.getScenesMsg(panelId);
}

QString ImServerApi::ServerSaveScene(QString sceneId, QString name)
{
    if (wallCommands.saveScene(sceneId, name))
        return QString();
    return language(QStringLiteral("The scene name may not contain ; , or }"));
}

QString ImServerApi::ServerEditScene(QString sceneId, QString name)
{
    return ServerSaveScene(sceneId, name);
}

void ImServerApi::ServerDelScene(QString sceneId)
{
    wallCommands.delScene(sceneId);
}

void ImServerApi::ServerCallScene(QString sceneId, bool flg_yt)
{
    wallCommands.callScene(sceneId, flg_yt);
}

void ImServerApi::ServerQueryScene(QString sceneId, QString panelId)
{
    wallCommands.queryScene(sceneId, panelId);
}

void ImServerApi::ServerCallSceneCycle(QStringList sceneIds, QString secs)
{
    wallCommands.callSceneCycle(sceneIds, secs);
}

void ImServerApi::ServerCloseSceneCycle()
{
    wallCommands.closeSceneCycle();
}

void ImServerApi::ServerSetStatus(QString uuid, QString data)
{
    // After the widget's own commands (its lane has the widget's key); a
    // matrix value then waits there until the matrix's presets are known.
    if (controlLanes.busyLane(uuid))
        scriptRunner.runAfter(uuid, [this, uuid, data] { matrixPresets.setStatus(uuid, data); });
    else
        matrixPresets.setStatus(uuid, data);
}

void ImServerApi::ServerGetStatus(QString uuid)
{
    // A matrix's query also starts the wait for its stored presets.
    matrixPresets.getStatus(uuid);
}

// ---------------------------------------------------------------- subtitles and wall background

void ImServerApi::makeOSDImage(QVariantMap osdMap)
{
    subtitleTool.make(osdMap);
}

void ImServerApi::showOSD(QVariantMap osdMap)
{
    subtitleTool.show(osdMap);
}

void ImServerApi::closeOSD(QVariantMap osdMap)
{
    subtitleTool.close(osdMap);
}

void ImServerApi::upLoadBackgroundImage()
{
    backgroundUpload.start();
}

// ---------------------------------------------------------------- alarm answers

void ImServerApi::serverAudioEvent(QString eventID, bool select, int time)
{
    alarmAnswers.audio(eventID, select, time);
}

void ImServerApi::serverVideoEvent(QString srcIP, int time, QString ip, int port)
{
    alarmAnswers.video(srcIP, time, ip, port);
}

// ---------------------------------------------------------------- byte helpers

QByteArray ImServerApi::getWInt(int num)
{
    return ByteUtils::wordBytes(num);
}

QByteArray ImServerApi::ReverseData(QByteArray data)
{
    return ByteUtils::reversed(data);
}

// ---------------------------------------------------------------- KVM, markings, encoder commands, file
// hosts

void ImServerApi::serverKVMKeyEvent(QString ip, int key, int modifiers)
{
    wire.send(KvmReport::keyboard(key, modifiers), Route::encoder(ip, KvmReport::port));
    // The report bytes are what was typed (passwords of the source computer
    // too): only the kind of event goes to the log.
    logLine(4436, "serverKVMKeyEvent") << "key report" << ip;
}

void ImServerApi::serverKVMKeyReleasedEvent(QString ip)
{
    wire.send(KvmReport::release(), Route::encoder(ip, KvmReport::port));
}

void ImServerApi::serverKVMMouseEvent(QString ip, int button, int x, int y, int wheel)
{
    Q_UNUSED(wheel);
    wire.send(KvmReport::mouse(button, x, y), Route::encoder(ip, KvmReport::port));
}

void ImServerApi::serverInLabelStartEvent(QString ip)
{
    wire.sendText(MarkingCommand::start(), TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelEndEvent(QString ip)
{
    wire.sendText(MarkingCommand::end(), TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelClearEvent(QString ip)
{
    wire.sendText(MarkingCommand::clear(), TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelToPtEvent(QString ip, int x, int y)
{
    wire.sendText(MarkingCommand::toPoint(x, y), TextEncoding::Latin1,
                  Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelRectEvent(QString ip, int x, int y, int w, int h)
{
    const QString command = MarkingCommand::frame(x, y, w, h);
    logLine(4221, "serverInLabelRectEvent") << command;
    wire.sendText(command, TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelStartPtEvent(QString ip, int x, int y, int w, QString clr)
{
    const QString command = MarkingCommand::startPoint(x, y, w, clr);
    logLine(4208, "serverInLabelStartPtEvent") << command;
    wire.sendText(command, TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverCropSignal(QString sId, int _x, int _y, int _w, int _h)
{
    encoderRequests.crop(sId, _x, _y, _w, _h);
}

void ImServerApi::ServerSetInNodeOSD(QVariantMap osdMap)
{
    const QByteArray command = EncoderCommand::osd(osdMap);
    const QString ip = osdMap.value(QStringLiteral("ip")).toString();
    wire.send(command, Route::encoder(ip, EncoderCommand::port));
    logLine(4989, "ServerSetInNodeOSD") << ip << QString::fromUtf8(command);
}

void ImServerApi::serverGetSignalMsg(QString sId)
{
    encoderRequests.askSettings(sId);
}

void ImServerApi::serverSetSignalSnapDip(QString sId, int type)
{
    const QByteArray command = EncoderCommand::snap(type, ownSettings.minSnap, ownSettings.maxSnap);
    wire.send(command, Route::encoder(sId, EncoderCommand::port));
    logLine(4468, "serverSetSignalSnapDip") << QString::fromUtf8(command);
}

void ImServerApi::ServerScanHost()
{
    fileHosts.discoveryRequested();
    wire.send(FileHosts::discoveryRequest(),
              Route::given(QString::fromLatin1(NodeProtocol::broadcast), FileHosts::port),
              UdpChannel::HostSend);
}

void ImServerApi::serverGetHostFileInfo(QString venc_ip)
{
    fileHosts.sendTreeRequest(venc_ip, wire);
}

QJsonArray ImServerApi::serverQueryHostFileInfo(QString venc_ip, QString pid)
{
    return fileHosts.folder(venc_ip, pid);
}

void ImServerApi::serverControlHostFile(int type, QString id, QString cmd, QString ip)
{
    const QByteArray command = fileHosts.controlCommandFor(type, id, cmd, ip);
    if (command.isEmpty()) {
        logLine(4641, "serverControlHostFile")
            << ip << "node not listed by a host there, nothing sent:" << id;
        return;
    }
    wire.send(command, Route::given(ip, FileHosts::port), UdpChannel::HostSend);
    logLine(4639, "serverControlHostFile") << ip << QString::fromUtf8(command);
}

QString ImServerApi::serverQueryHostIpFromVenc(QString venc_ip)
{
    return fileHosts.hostIpOf(venc_ip);
}

// ---------------------------------------------------------------- scripts, Inline commands, presets

void ImServerApi::initScripts()
{
    connect(&scriptTcp, &ScriptTcpLink::socketError, this, &ImServerApi::tcpSocketError);
    // A new project starts with no lane and nothing waiting.
    connect(this, &ImServerApi::callQmlLoad, this, [this] { dropWaitingControls(); });
    // A recalled value follows the crosspoint commands of the recall.
    matrixPresets.setStatusWriter(
        [this](const QString &uuid, const QString &data) { ServerSetStatus(uuid, data); });
    connect(&inlineSteps, &InlineSteps::callCustomProtocol, this, &ImServerApi::callCustomProtocol);
    connect(&replyDispatcher, &ReplyDispatcher::matrixPresetsLoaded, &matrixPresets,
            &MatrixPresets::presetsLoaded);
    connect(&matrixPresets, &MatrixPresets::refreshMatrix, this, &ImServerApi::callQmlRefreshMatrix);
}

void ImServerApi::dropWaitingControls()
{
    scriptRunner.dropWaiting();
    // Subtitle and background uploads belong to the project they were made
    // for.
    uploadQueue.clear();
}

// Each widget names itself by its key on every call: its calls keep their
// order in its own lane whatever other widgets' scripts are.
void ImServerApi::ServerButtonCmd(QString uuid, QStringList Cmd)
{
    scriptRunner.runButton(uuid, Cmd);
}

void ImServerApi::ServerSliderCmd(QString uuid, QString Cmd, float value, int type)
{
    scriptRunner.runSlider(uuid, uuid, Cmd, double(value), type);
}

void ImServerApi::ServerMatrixCmd(QString uuid, QString Cmd, QString xValue, QString yValue)
{
    scriptRunner.runMatrix(uuid, Cmd, xValue, yValue);
}

QString ImServerApi::replaceMatrixVars(QString text, QStringList x, QStringList y)
{
    return ScriptPayload::replaceMatrixVars(text, x, y);
}

QString ImServerApi::ServerSaveMatrixPreset(QString uuid, QString name, QString data)
{
    switch (matrixPresets.save(uuid, name, data)) {
    case MatrixPresets::Result::RefusedName:
        return language(QStringLiteral("The preset name may not contain *& &* ; , { or }"));
    case MatrixPresets::Result::NotReadYet:
        return language(QStringLiteral("The stored presets have not arrived yet: the preset was not saved. "
                                       "Please try again in a moment."));
    case MatrixPresets::Result::NoNode:
        return language(QStringLiteral("No node is connected: the preset cannot be saved."));
    case MatrixPresets::Result::Done:
    case MatrixPresets::Result::UnknownMatrix:
    case MatrixPresets::Result::BadIndex:
        break;
    }
    return QString();
}

void ImServerApi::ServerDelMatrixPreset(QString uuid, int index, QString data)
{
    matrixPresets.remove(uuid, index, data);
}

QStringList ImServerApi::ServerCallMatrixPreset(QString uuid, int index)
{
    return matrixPresets.recall(uuid, index);
}

void ImServerApi::listenValue(QString uuid, int value)
{
    emit callQmlRefreshListen(uuid, value);
}
