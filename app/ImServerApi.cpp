#include "ImServerApi.h"

#include "Log.h"
#include "PagePermissions.h"
#include "PlatformLayer.h"
#include "ProjectText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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
    scanSocket->writeDatagram(QByteArrayLiteral("start"), QHostAddress(QStringLiteral("255.255.255.255")),
                              41234);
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
    return 0;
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
