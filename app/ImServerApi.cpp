#include "ImServerApi.h"

#include "Log.h"
#include "ModelQueries.h"
#include "PlatformLayer.h"
#include "ProjectText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>
#include <QUdpSocket>

ImServerApi::ImServerApi(QObject *parent) : QObject(parent)
{
    logLine(13, "ImServerApi") << "main thread id:" << PlatformLayer::currentThreadId();

    sendSocket = new QUdpSocket();
    scanSocket = new QUdpSocket();
    // Announce ourselves; the socket is bound to an ephemeral port for this
    // one send and bound properly at login.
    scanSocket->writeDatagram(QByteArrayLiteral("start"), QHostAddress(QStringLiteral("255.255.255.255")), 41234);
    udpSocketFor41237 = new QUdpSocket();
    hostSendSocket = new QUdpSocket();

    tcpSocket = new QTcpSocket();
    loginTimer = new QTimer(this);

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
}

ImServerApi::~ImServerApi() = default;

void ImServerApi::stopWorkers() {}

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
    // Hand-offs still to wire as their pieces land: checkAccount (connection;
    // until then only a project without users opens), downloadFile
    // (connection's DownloadFile), saveConfig (settings), createPreview /
    // startPreview / stopPreview / clearPreviewStore (preview store and
    // preview threads), stopMeters / deleteMeters (level-meter threads),
    // clearHosts (file hosts).
    h.stopLoginTimer = [this] { loginTimer->stop(); };
    h.requestMissing = [this](const QString &file, const QString &missing) {
        if (nodeIndex < 0 || nodeIndex >= nodeDataList.size())
            return;
        const node_data &node = nodeDataList.at(nodeIndex);
        const QString cmd = ProjectLoader::missingRequest(node.id, file, localIp, missing);
        sendSocket->writeDatagram(cmd.toLatin1(), QHostAddress(node.ip), 41234);
    };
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
        sendSocket->writeDatagram(request, QHostAddress(serverIp), 41234);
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

QString ImServerApi::language(QString str)
{
    const auto it = languageMap.constFind(str);
    if (it == languageMap.constEnd() || it.value().isEmpty())
        return str;
    return it.value();
}
