#include "ImServerApi.h"

#include "AccountCheck.h"
#include "EncoderCommand.h"
#include "KvmReport.h"
#include "Log.h"
#include "LoginGuard.h"
#include "LoginLook.h"
#include "MarkingCommand.h"
#include "ModelQueries.h"
#include "MulticastSocket.h"
#include "MyThread.h"
#include "NodeDiscovery.h"
#include "NodeSockets.h"
#include "PagePermissions.h"
#include "PlatformLayer.h"
#include "PreviewStore.h"
#include "ProjectText.h"
#include "SettingsFile.h"
#include "UDPThread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>
#include <QUdpSocket>

ImServerApi::ImServerApi(QObject *parent) : QObject(parent)
{
    logLine(13, "ImServerApi") << "main thread id:" << PlatformLayer::currentThreadId();

    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QList<int>>("QList<int>");

    sendSocket = new QUdpSocket();
    scanSocket = new QUdpSocket();
    connect(scanSocket, &QUdpSocket::readyRead, this, &ImServerApi::RecvformScanSocket);
    // Announce ourselves; the socket is bound to an ephemeral port for this
    // one send and bound properly at login.
    scanSocket->writeDatagram(QByteArrayLiteral("start"), QHostAddress(QStringLiteral("255.255.255.255")),
                              41234);
    udpSocketFor41237 = new QUdpSocket();
    hostSendSocket = new QUdpSocket();
    connectReplies();
    wire.setSocket(UdpChannel::Send, sendSocket);
    wire.setSocket(UdpChannel::Scan, scanSocket);
    wire.setSocket(UdpChannel::HostSend, hostSendSocket);
    wire.setSocket(UdpChannel::Event, udpSocketFor41237);

    udpThread = new UDPThread();
    connect(udpThread, &UDPThread::recvData, this, &ImServerApi::analyzFile);
    connect(udpThread, &UDPThread::recvStep, this, &ImServerApi::downProgress);
    udpThread->start();

    tcpSocket = new QTcpSocket();
    connect(tcpSocket, &QAbstractSocket::errorOccurred, this, &ImServerApi::tcpSocketError);
    loginTimer = new QTimer(this);
    // A coarse timer may end the 5 s discovery up to 250 ms early.
    loginTimer->setTimerType(Qt::PreciseTimer);
    connect(loginTimer, &QTimer::timeout, this, &ImServerApi::loginTimeout);

    flgLine = true;
    flgRemb = false;

    const QString appDir = QCoreApplication::applicationDirPath();
    dataDir = appDir + QStringLiteral("/data");
    const QString logDir = appDir + QStringLiteral("/log");
    QDir dir;
    if (!dir.exists(dataDir))
        dir.mkdir(dataDir);
    if (!dir.exists(logDir))
        dir.mkdir(logDir);

    gbkCodec = QTextCodec::codecForName("GBK");

    initProjectLoader();

    localIp = chooseLocalIp(QNetworkInterface::allAddresses());

    QFile project(dataDir + QStringLiteral("/config_host.cfg"));
    if (!project.open(QIODevice::ReadOnly)) {
        logLine(146, "ImServerApi") << "config_host.cfg open fail";
    } else {
        const QByteArray bytes = project.readAll();
        project.close();
        // The login screen is translated from the cached project before any
        // new project arrives.
        ProjectText::readLanguageTable(bytes, languageMap);
    }

    logLine(148, "ImServerApi") << dataDir << QDir::homePath();

    fileStage = 0;

    QFile pack(dataDir + QStringLiteral("/pic.dat"));
    QByteArray packBytes;
    if (pack.open(QIODevice::ReadOnly))
        packBytes = pack.readAll();
    picMd5 = QString::fromLatin1(QCryptographicHash::hash(packBytes, QCryptographicHash::Md5).toHex());

    LoadConfig();
}

// The program never deletes this object; tests do, so it releases what it
// made (the sockets would otherwise stay bound for the next one).
ImServerApi::~ImServerApi()
{
    stopWorkers();
    delete udpThread;
    delete sendSocket;
    delete scanSocket;
    delete udpSocketFor41237;
    delete hostSendSocket;
    delete tcpSocket;
}

void ImServerApi::stopWorkers()
{
    if (udpThread) {
        udpThread->quit();
        udpThread->wait();
    }
    // The preview receivers: none may touch the store once main has returned.
    QList<MyThread *> previewThreads;
    for (const signal_data &signal : qAsConst(signalDataList))
        previewThreads << signal.thread;
    MyThread::stopAll(previewThreads);
}

void ImServerApi::LoadConfig()
{
    SettingsFile file(dataDir + QStringLiteral("/control.ini"));
    // Without a file these two keep what the constructor chose.
    file.localIp = localIp;
    file.serverIp = serverIp;
    if (file.load())
        enableLog = file.enableLog;
    localIp = file.localIp;
    serverIp = file.serverIp;
    username = file.username;
    password = file.password;
    flgRemb = file.flgRemb;
    minSnap = file.minSnap;
    maxSnap = file.maxSnap;
    loginfail = file.loginfail;
    logintime = file.logintime;
    windowFlag = file.windowFlag;
    offlineUser = file.offlineUser;
    offlinePassword = file.offlinePassword;
    cipherKey = file.cipherKey;
    storedOfflinePassword = file.storedOfflinePassword;
    storedCipherKey = file.storedCipherKey;
}

void ImServerApi::SaveConfig()
{
    SettingsFile file(dataDir + QStringLiteral("/control.ini"));
    file.picMd5 = picMd5;
    file.localIp = localIp;
    file.serverIp = serverIp;
    file.username = username;
    file.password = password;
    file.flgRemb = flgRemb;
    file.minSnap = minSnap;
    file.maxSnap = maxSnap;
    file.loginfail = loginfail;
    file.logintime = logintime;
    file.windowFlag = windowFlag;
    file.enableLog = enableLog;
    file.offlineUser = offlineUser;
    file.storedOfflinePassword = storedOfflinePassword;
    file.storedCipherKey = storedCipherKey;
    file.cipherKey = cipherKey;
    // A file that cannot be written is left as it was; nothing is reported.
    file.save();
}

int ImServerApi::getPanelNum() const
{
    if (currentPage < 0 || currentPage >= pageDataList.size())
        return 0;
    return pageDataList.at(currentPage).panels.size();
}

QString ImServerApi::chooseLocalIp(const QList<QHostAddress> &addresses)
{
    QString chosen;
    logLine(87, "ImServerApi") << addresses.size();
    for (const QHostAddress &address : addresses) {
        const QString text = address.toString();
        logLine(90, "ImServerApi") << text;
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !text.contains(QStringLiteral("127.0.")) &&
            !text.contains(QStringLiteral("169.254."))) {
            chosen = text;
            logLine(96, "ImServerApi") << chosen;
        }
    }
    return chosen;
}

// ---------------------------------------------------------------- project loader

void ImServerApi::initProjectLoader()
{
    projectLoader.setDataDir(dataDir);
    ProjectLoader::Hooks &h = projectLoader.hooks;
    // Hand-offs still to wire as their pieces land: stopMeters / deleteMeters
    // (level-meter threads; until then the meters are only recorded in
    // listenDataList). clearHosts stays unset: the file hosts answer the
    // discovery of the login, usually before the project loads, so they are
    // kept across loads.
    h.checkAccount = [this] { return checkAccount(); };
    h.stopLoginTimer = [this] { loginTimer->stop(); };
    h.downloadFile = [this](const QString &file) { DownloadFile(file); };
    h.requestMissing = [this](const QString &file, const QString &missing) {
        // The repeat joins the collection under way: no reset here.
        if (nodeIndex < 0 || nodeIndex >= nodeDataList.size())
            return;
        const node_data &node = nodeDataList.at(nodeIndex);
        sendCommand(ProjectLoader::missingRequest(node.id, file, localIp, missing), TextEncoding::Latin1,
                    Route::chosenNode());
    };
    h.saveConfig = [this] { SaveConfig(); };
    h.clearPreviewStore = [] { PreviewStore::clear(); };
    h.stopPreviews = [](const QList<MyThread *> &threads) {
        MyThread::stopAll(threads);
        qDeleteAll(threads);
    };
    h.createPreview = [this](const PreviewSetup &setup) {
        PreviewStore::append(setup.signalId);
        auto *thread = new MyThread();
        if (setup.mosaic)
            thread->setMutiMsg(setup.mosaicIds, setup.mosaicType);
        if (setup.configured) {
            thread->localIp = localIp;
            thread->setParam(setup.source, setup.port, setup.signalId, setup.group);
        }
        return thread;
    };
    h.startPreview = [](MyThread *thread) { thread->start(); };
    h.requestCameraTree = [this] { getIPCfromServer(); };

    ProjectLoader *l = &projectLoader;
    connect(l, &ProjectLoader::callQmlLoad, this, &ImServerApi::callQmlLoad);
    connect(l, &ProjectLoader::callQmlCreatePage, this, &ImServerApi::callQmlCreatePage);
    connect(l, &ProjectLoader::callQmlLogin, this, &ImServerApi::callQmlLogin);
    connect(l, &ProjectLoader::callQmlInitPanel, this, &ImServerApi::callQmlInitPanel);
    connect(l, &ProjectLoader::callLoginMsgError, this, &ImServerApi::callLoginMsgError);
    WidgetParser *w = &projectLoader.widgets();
    connect(w, &WidgetParser::callQmlCreatePanel, this, &ImServerApi::callQmlCreatePanel);
    connect(w, &WidgetParser::callQmlCreateButton, this, &ImServerApi::callQmlCreateButton);
    connect(w, &WidgetParser::callQmlCreatePreview, this, &ImServerApi::callQmlCreatePreview);
    connect(w, &WidgetParser::callQmlCreateRect, this, &ImServerApi::callQmlCreateRect);
    connect(w, &WidgetParser::callQmlCreateSlider, this, &ImServerApi::callQmlCreateSlider);
    connect(w, &WidgetParser::callQmlCreateListen, this, &ImServerApi::callQmlCreateListen);
    connect(w, &WidgetParser::callQmlCreateText, this, &ImServerApi::callQmlCreateText);
    connect(w, &WidgetParser::callQmlCreateList, this, &ImServerApi::callQmlCreateList);
    connect(w, &WidgetParser::callQmlCreateMatrix, this, &ImServerApi::callQmlCreateMatrix);
    connect(w, &WidgetParser::callQmlCreateSearchBox, this, &ImServerApi::callQmlCreateSearchBox);
    connect(&jsonUiReader, &JsonUiReader::callQmlCreatePage, this, &ImServerApi::callQmlCreatePage);
    connect(&jsonUiReader, &JsonUiReader::callQmlCreatePanel, this, &ImServerApi::callQmlCreatePanel);
}

void ImServerApi::analyzFile(QByteArray _data, bool error)
{
    const QString requested = downloadRequested;
    if (error)
        downloadRequested.clear(); // the whole file is in; a next request sets it again
    if (projectLoader.handleDownload(_data, error, requested) == ProjectLoader::Outcome::PackLoaded)
        fileStage = 1;
}

bool ImServerApi::loadSampleProject()
{
    const QByteArray sample = ProjectLoader::sampleProject();
    if (sample.isEmpty())
        return false;
    projectLoader.loadProject(sample);
    return true;
}

void ImServerApi::analyzWidgetFromStr(int pageIndex, QString text)
{
    projectLoader.widgets().analyzWidgetFromStr(pageIndex, text);
}

void ImServerApi::analyzJsonUi(QByteArray json)
{
    jsonUiReader.analyzJsonUi(json);
}

void ImServerApi::getIPCfromServer()
{
    const QByteArray request =
        QJsonDocument(QJsonObject{{QStringLiteral("request"), QStringLiteral("GetSignalResourcesTree")}})
            .toJson(QJsonDocument::Compact);
    logLine(1640, "getIPCfromServer") << QString::fromUtf8(request) << serverIp;
    // Without a server address there is nobody to ask.
    if (!serverIp.isEmpty())
        sendBytes(request, Route::given(serverIp, 41234));
}

// ---------------------------------------------------------------- model queries

QVariant ImServerApi::searchSignal(QStringList groups, QString str)
{
    return ModelQueries(model).searchSignal(groups, str);
}

QVariant ImServerApi::getSignalNum(int group)
{
    return ModelQueries(model).getSignalNum(group);
}

QVariant ImServerApi::getMultiSignalNum(int group)
{
    return ModelQueries(model).getMultiSignalNum(group);
}

QVariantMap ImServerApi::getSignalMsg(int index)
{
    return ModelQueries(model).getSignalMsg(index);
}

QVariantMap ImServerApi::getMultiSignalMsg(int index)
{
    return ModelQueries(model).getMultiSignalMsg(index);
}

QStringList ImServerApi::getSignalIp(int group)
{
    return ModelQueries(model).getSignalIp(group);
}

QStringList ImServerApi::getSignalNames(int group)
{
    return ModelQueries(model).getSignalNames(group);
}

QStringList ImServerApi::getSignalUrl(int group)
{
    return ModelQueries(model).getSignalUrl(group);
}

QString ImServerApi::getSignalGroupName(int index)
{
    return ModelQueries(model).getSignalGroupName(index);
}

QStringList ImServerApi::getPanelDocks()
{
    return ModelQueries(model).getPanelDocks(selPanel, [this](const QString &s) { return language(s); });
}

QVariantList ImServerApi::getPanelDock(int index)
{
    return ModelQueries(model).getPanelDock(selPanel, index);
}

QVariantMap ImServerApi::getPanelMsg(int index)
{
    return ModelQueries(model).getPanelMsg(currentPage, index);
}

QString ImServerApi::getSignalName(QString ip)
{
    return ModelQueries(model).getSignalName(ip);
}

QString ImServerApi::getSysMessage(QString value)
{
    if (value == QLatin1String("username"))
        return username;
    if (value == QLatin1String("serverIp"))
        return serverIp;
    if (value == QLatin1String("title"))
        return sysTitle;
    // "password" and anything else: the login password never goes to QML.
    return QString();
}

void ImServerApi::LoadLocalfile()
{
    QFile file(dataDir + QStringLiteral("/config_host.cfg"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        QVariantMap look;
        if (LoginLook::read(ProjectText::decodeProject(bytes), look)) {
            logLine(1650, "LoadLocalfile") << look;
            emit callQmlCreateLogin(look);
        }
    }

    QVariantMap last;
    last.insert(QStringLiteral("localIp"), localIp);
    last.insert(QStringLiteral("serverIp"), serverIp);
    last.insert(QStringLiteral("username"), username);
    last.insert(QStringLiteral("password"), password);
    last.insert(QStringLiteral("flgRemb"), flgRemb);
    emit callQmlLastMsg(last);
}

QString ImServerApi::language(QString str)
{
    const auto it = languageMap.constFind(str);
    if (it == languageMap.constEnd() || it.value().isEmpty())
        return str;
    return it.value();
}

// ---- pages and permissions

namespace
{
// The user's page list as the diagnostic lines show it.
QStringList pageListOf(const user_data *user)
{
    return user ? user->pageIds : QStringList();
}
} // namespace

bool ImServerApi::checkPermission(QString panel_id)
{
    logLine(2023, "checkPermission") << pageListOf(currentUser) << panel_id;
    return PagePermissions::allows(currentUser, panel_id);
}

QStringList ImServerApi::pageNames()
{
    logLine(2029, "pageNames") << pageListOf(currentUser);
    return PagePermissions::pageNames(currentUser, pageDataList);
}

void ImServerApi::setCurrentPageFromPrivate(int index)
{
    const int page = PagePermissions::pageIndexAt(currentUser, pageDataList, index);
    if (page < 0)
        return;
    currentPage = page;
    logLine(1965, "setCurrentPageFromPrivate")
        << pageListOf(currentUser) << pageDataList.at(page).id << currentPage;
}

// ---------------------------------------------------------------- connection and login

void ImServerApi::setDatagramSink(DatagramSink *sink)
{
    wire.setSink(sink);
}

qint64 ImServerApi::sendCommand(const QString &text, TextEncoding encoding, const Route &route,
                                UdpChannel channel)
{
    return sendBytes(NodeWire::encode(text, encoding), route, channel);
}

qint64 ImServerApi::sendBytes(const QByteArray &bytes, const Route &route, UdpChannel channel)
{
    return wire.send(channel, bytes, NodeRoute::resolve(route, serverIp, nodeDataList, nodeIndex));
}

qint64 ImServerApi::sendDatagram(QByteArray data, QHostAddress address, quint16 port)
{
    return wire.write(UdpChannel::Send, data, address, port);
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
    return NodeRoute::panelIdOfAddress(nodeDataList, outIp);
}

bool ImServerApi::ServerLogin(QString name, QString password, QString ip, QString server_ip)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 remaining = LoginGuard::remainingLockSeconds(loginfail, logintime, now);
    if (remaining > 0) {
        qDebug() << "login fail:" << now - logintime << loginfail;
        emit callLoginMsgError(language(QStringLiteral("Failed too often. Please try again later.")) +
                               QStringLiteral(" %1s").arg(remaining));
        loginTimer->stop();
        return false;
    }
    nodeDataList.clear();
    nodeIndex = -1;
    localIp = ip;
    serverIp = server_ip;
    username = name;
    this->password = password;
    loginPending = true;
    InitSocket();
    return true;
}

void ImServerApi::InitSocket()
{
    NodeSockets::bindSendSocket(sendSocket, localIp);
    NodeSockets::bindScanSocket(scanSocket, localIp);
    NodeSockets::bindHostSocket(hostSendSocket, localIp);
    NodeSockets::bindEventSocket(udpSocketFor41237, localIp);
    // Our own video answers to the event group must not come back to us as
    // another client's datagram.
    MulticastSocket::setMulticastLoopback(udpSocketFor41237, false);
    NodeWire::pause(15);
    ServerScanNode();
    ServerScanHost();
}

void ImServerApi::ServerScanNode()
{
    const QString command = QStringLiteral("{GetNodes}");
    logLine(264, "ServerScanNode") << command;
    const qint64 written = sendCommand(command, TextEncoding::Latin1, Route::group(), UdpChannel::Scan);
    logLine(265, "ServerScanNode") << written;
    loginTimer->start(5000);
}

void ImServerApi::RecvformScanSocket()
{
    while (scanSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = scanSocket->receiveDatagram(NodeDiscovery::maxAnswerBytes + 1);
        const QHostAddress sender = datagram.senderAddress();
        if (datagram.data().size() > NodeDiscovery::maxAnswerBytes ||
            sender.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString senderIp = sender.toString();
        const DiscoveryAnswer answer = DiscoveryAnswer::parse(datagram.data());
        logLine(966, "RecvformScanSocket") << senderIp << "=" << answer.text;
        const QString file =
            NodeDiscovery::take(answer, senderIp, {nodeDataList, nodeIndex, fileStage, picMd5}, loginPending);
        if (!file.isEmpty())
            DownloadFile(file);
    }
}

void ImServerApi::DownloadFile(QString fileName)
{
    if (nodeDataList.isEmpty())
        return;
    if (nodeIndex < 0 || nodeIndex >= nodeDataList.size()) {
        udpThread->cancelTransfer();
        downloadRequested.clear();
        return;
    }
    const node_data &node = nodeDataList.at(nodeIndex);
    udpThread->beginTransfer(QHostAddress(node.ip));
    downloadRequested = fileName;
    const QString command =
        QStringLiteral("{DownloadFile;%1;%2;%3,5000,7000,1000}").arg(node.id, fileName, localIp);
    sendCommand(command, TextEncoding::Latin1, Route::chosenNode());
    logLine(4654, "DownloadFile") << "DownloadFile" << fileName << node.ip;
}

bool ImServerApi::checkAccount()
{
    logLine(2414, "checkAccount");
    // The project is in: the login is decided here, and chunks that still
    // come must not arm the login timer again.
    loginPending = false;
    const AccountCheck::Result result =
        AccountCheck::check(userDataList, pageDataList, username, password, encryptFlag, cipherKey);
    if (result.outcome == AccountCheck::Outcome::Accepted) {
        currentUser = &userDataList[result.userIndex];
        return true;
    }
    if (result.outcome == AccountCheck::Outcome::CipherUnusable)
        logLine(2416, "checkAccount")
            << "cipherKey unusable: enciphered project passwords cannot be compared";
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    LoginGuard::countFailure(loginfail, logintime, now);
    SaveConfig();
    qDebug() << "login fail:" << logintime << now << loginfail;
    return false;
}

void ImServerApi::downProgress(float percent)
{
    // Only a login waits for chunks; a chunk at any other time must not arm
    // the timer, or it would later end a session that is already open.
    if (loginPending) {
        loginTimer->stop();
        loginTimer->start(2000);
    }
    emit callDownProgress(percent);
}

void ImServerApi::loginTimeout()
{
    loginTimer->stop();
    if (!loginPending)
        return;
    loginPending = false;
    // The login has ended: chunks that still come in must not load a
    // project behind the operator's back.
    udpThread->cancelTransfer();
    downloadRequested.clear();
    if (!offlineUser.isEmpty() && username == offlineUser && password == offlinePassword) {
        fileStage = 1;
        logLine(2393, "loginTimeout") << "time out";
        // The loader reports the outcome of the sample itself (callQmlLogin
        // or the refused account); only a missing sample is ours to report.
        if (!loadSampleProject())
            emit callQmlLogin(false);
        return;
    }
    emit callQmlLogin(false);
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
    const QString command = QStringLiteral("{GetClientInfo;%1}").arg(key);
    logLine(4188, "GetNodeInfo") << command;
    if (!nodeDataList.isEmpty())
        sendCommand(command, TextEncoding::Latin1, Route::chosenNode());
}

QNetworkInterface ImServerApi::currentInterface()
{
    const QNetworkInterface iface = MulticastSocket::interfaceOf(localIp);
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

    replyDispatcher.setFollowUps([this](const QString &panelId) { ServerGetWindows(panelId); },
                                 [this](const QString &panelId) { ServerGetScenesMsg(panelId); });
    connect(&replyDispatcher, &ReplyDispatcher::signalMsg, this, &ImServerApi::callQmlSignalMsg);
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
    while (sendSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = sendSocket->receiveDatagram();
        // Own replies looped back are skipped; the datagrams after them are
        // still read now rather than waiting for the next notification.
        replyDispatcher.dispatch(datagram.data(), datagram.senderAddress());
    }
}

void ImServerApi::RecvformUdpSocketFor41237()
{
    while (udpSocketFor41237->hasPendingDatagrams()) {
        const QNetworkDatagram datagram =
            udpSocketFor41237->receiveDatagram(EventDispatcher::maxDatagram + 1);
        const quint16 port = quint16(datagram.senderPort());
        if (eventDispatcher.dispatch(datagram.data(), datagram.senderAddress(), port)) {
            lastEventAddress = eventDispatcher.senders().lastRequest().address;
            lastEventPort = eventDispatcher.senders().lastRequest().port;
        }
    }
}

void ImServerApi::RecvformHostSendSocket()
{
    while (hostSendSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = hostSendSocket->receiveDatagram(FileHosts::maxDatagram + 1);
        QHostAddress sender = datagram.senderAddress();
        bool mapped = false;
        const quint32 v4 = sender.toIPv4Address(&mapped);
        if (mapped)
            sender = QHostAddress(v4);
        analyzHostMsg(sender.toString(), datagram.data());
    }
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
    wallCommands.setStatus(uuid, data);
}

void ImServerApi::ServerGetStatus(QString uuid)
{
    wallCommands.getStatus(uuid);
}

// ---------------------------------------------------------------- alarm answers

void ImServerApi::serverAudioEvent(QString eventID, bool select, int time)
{
    QJsonObject data;
    data.insert(QStringLiteral("activate"), select);
    data.insert(QStringLiteral("eventID"), eventID);
    data.insert(QStringLiteral("next_time"), time);
    QJsonObject answer;
    answer.insert(QStringLiteral("code"), QStringLiteral("0"));
    answer.insert(QStringLiteral("data"), data);
    answer.insert(QStringLiteral("msg"), QStringLiteral("ok"));
    answer.insert(QStringLiteral("response"), QStringLiteral("ActiveAudio"));
    // Back to the node that raised this event, not to whoever spoke last on
    // the event port.
    const EventSenders::Sender to = eventDispatcher.senders().senderFor(eventID);
    if (to.isValid())
        wire.write(UdpChannel::Event, NodeWire::compactJson(answer), to.address, to.port);
}

void ImServerApi::serverVideoEvent(QString srcIP, int time, QString ip, int port)
{
    QJsonObject data;
    data.insert(QStringLiteral("next_time"), time);
    data.insert(QStringLiteral("src_ip"), srcIP);
    QJsonObject answer;
    answer.insert(QStringLiteral("code"), QStringLiteral("0"));
    answer.insert(QStringLiteral("data"), data);
    answer.insert(QStringLiteral("msg"), QStringLiteral("ok"));
    answer.insert(QStringLiteral("response"), QStringLiteral("ActiveInput"));
    const QByteArray bytes = NodeWire::compactJson(answer);
    wire.write(UdpChannel::Event, bytes, QHostAddress(QString::fromLatin1(NodeRoute::eventGroup())), 41237);
    logLine(1127, "serverVideoEvent") << ip << port;
    QHostAddress address;
    if (address.setAddress(ip))
        wire.write(UdpChannel::Event, bytes, address, quint16(port));
}

// ---------------------------------------------------------------- KVM, markings, encoder commands, file
// hosts

void ImServerApi::serverKVMKeyEvent(QString ip, int key, int modifiers)
{
    sendBytes(KvmReport::keyboard(key, modifiers), Route::encoder(ip, KvmReport::port));
    // The report bytes are what was typed (passwords of the source computer
    // too): only the kind of event goes to the log.
    logLine(4436, "serverKVMKeyEvent") << "key report" << ip;
}

void ImServerApi::serverKVMKeyReleasedEvent(QString ip)
{
    sendBytes(KvmReport::release(), Route::encoder(ip, KvmReport::port));
}

void ImServerApi::serverKVMMouseEvent(QString ip, int button, int x, int y, int wheel)
{
    Q_UNUSED(wheel);
    sendBytes(KvmReport::mouse(button, x, y), Route::encoder(ip, KvmReport::port));
}

void ImServerApi::serverInLabelStartEvent(QString ip)
{
    sendCommand(MarkingCommand::start(), TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelEndEvent(QString ip)
{
    sendCommand(MarkingCommand::end(), TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelClearEvent(QString ip)
{
    sendCommand(MarkingCommand::clear(), TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelToPtEvent(QString ip, int x, int y)
{
    sendCommand(MarkingCommand::toPoint(x, y), TextEncoding::Latin1,
                Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelRectEvent(QString ip, int x, int y, int w, int h)
{
    const QString command = MarkingCommand::frame(x, y, w, h);
    logLine(4221, "serverInLabelRectEvent") << command;
    sendCommand(command, TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverInLabelStartPtEvent(QString ip, int x, int y, int w, QString clr)
{
    const QString command = MarkingCommand::startPoint(x, y, w, clr);
    logLine(4208, "serverInLabelStartPtEvent") << command;
    sendCommand(command, TextEncoding::Latin1, Route::encoder(ip, MarkingCommand::port));
}

void ImServerApi::serverCropSignal(QString sId, int _x, int _y, int _w, int _h)
{
    const QByteArray command = EncoderCommand::crop(_x, _y, _w, _h);
    const QString encoder = NodeRoute::encoderAddress(sId);
    logLine(4505, "serverCropSignal") << encoder << QString::fromUtf8(command);
    sendBytes(command, Route::encoder(sId, EncoderCommand::port));
    NodeWire::pause(20);
    serverGetSignalMsg(encoder);
}

void ImServerApi::ServerSetInNodeOSD(QVariantMap osdMap)
{
    const QByteArray command = EncoderCommand::osd(osdMap);
    const QString ip = osdMap.value(QStringLiteral("ip")).toString();
    sendBytes(command, Route::encoder(ip, EncoderCommand::port));
    logLine(4989, "ServerSetInNodeOSD") << ip << QString::fromUtf8(command);
}

void ImServerApi::serverGetSignalMsg(QString sId)
{
    sendBytes(EncoderCommand::getSystemMsg(), Route::encoder(sId, EncoderCommand::port));
}

void ImServerApi::serverSetSignalSnapDip(QString sId, int type)
{
    const QByteArray command = EncoderCommand::snap(type, minSnap, maxSnap);
    sendBytes(command, Route::encoder(sId, EncoderCommand::port));
    logLine(4468, "serverSetSignalSnapDip") << QString::fromUtf8(command);
}

void ImServerApi::ServerScanHost()
{
    sendBytes(FileHosts::discoveryRequest(), Route::given(QStringLiteral("255.255.255.255"), FileHosts::port),
              UdpChannel::HostSend);
}

void ImServerApi::serverGetHostFileInfo(QString venc_ip)
{
    logLine(4517, "serverGetHostFileInfo") << venc_ip;
    const QString encoder = NodeRoute::encoderAddress(venc_ip);
    for (const host_data &host : fileHosts.hosts()) {
        logLine(4526, "serverGetHostFileInfo") << host.dev_venc;
        if (host.dev_venc != encoder)
            continue;
        const QByteArray request = FileHosts::treeRequest();
        logLine(4529, "serverGetHostFileInfo") << QString::fromUtf8(request);
        sendBytes(request, Route::given(host.ip, FileHosts::port), UdpChannel::HostSend);
        return;
    }
}

QJsonArray ImServerApi::serverQueryHostFileInfo(QString venc_ip, QString pid)
{
    return fileHosts.folder(venc_ip, pid);
}

void ImServerApi::serverControlHostFile(int type, QString id, QString cmd, QString ip)
{
    const QByteArray command = FileHosts::controlCommand(type, id, cmd);
    sendBytes(command, Route::given(ip, FileHosts::port), UdpChannel::HostSend);
    logLine(4639, "serverControlHostFile") << ip << QString::fromUtf8(command);
}

QString ImServerApi::serverQueryHostIpFromVenc(QString venc_ip)
{
    return fileHosts.hostIpOf(venc_ip);
}
