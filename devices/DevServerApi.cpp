/*
 * Talks to the device control server over UDP. Requests are compact JSON objects sent from one
 * socket, and replies arrive on a second socket bound to the reply port. Each reply must pass the
 * sender check, is classified by DeviceReplyParser and is written into lists_, which the accessors
 * then read row by row. A connect sends the getAll request and the monitor request. The server's
 * Connect reply rebuilds the lists and starts the switch and audio queries, and the audio reply
 * emits callQmlRefeshDev. Row-based commands turn a row into the device number held in lists_ at
 * that moment, defaults included.
 */
#include "DevServerApi.h"

#include "DatagramBudget.h"
#include "DeviceReplyParser.h"
#include "DeviceTreeBuilder.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace
{

// QJsonObject keeps its keys sorted, so the compact text lists them alphabetically whatever order
// they were inserted in.
QByteArray compact(const QJsonObject &obj)
{
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

QJsonObject request(const char *function, const char *type)
{
    QJsonObject o;
    o.insert(QStringLiteral("Function"), QLatin1String(function));
    o.insert(QStringLiteral("Type"), QLatin1String(type));
    return o;
}

} // namespace

DevServerApi::DevServerApi(QObject *parent) : QObject(parent)
{
    // The defaults go in before the sockets exist, so the accessors can answer before any server
    // replies.
    InitDefault();
    lists_.currentAudioPreNum = -1;
    makeSockets();
}

DevServerApi::~DevServerApi()
{
    delete sendSocket;
    delete recvSocket;
}

void DevServerApi::makeSockets()
{
    sendSocket = new QUdpSocket(this);
    recvSocket = new QUdpSocket(this);
    // ShareAddress lets other sockets bind the same port. A failed bind is only logged, and
    // sending still works.
    if (!recvSocket->bind(QHostAddress::Any, replyPort, QUdpSocket::ShareAddress))
        qDebug().noquote() << QStringLiteral("device reply port %1 not bound:").arg(replyPort)
                           << recvSocket->errorString();
    connect(recvSocket, &QUdpSocket::readyRead, this, &DevServerApi::processPendingDatagram);
}

// ---------------------------------------------------------------- sending

void DevServerApi::sendTo(const QByteArray &cmd, quint16 port)
{
    // An empty or unparsable address gives a null QHostAddress, so nothing goes out before
    // ServerConnect sets one.
    const QHostAddress server(serverIp_);
    if (server.isNull()) {
        qDebug().noquote() << QStringLiteral("no device server address, request not sent");
        return;
    }
    sendSocket->writeDatagram(cmd, server, port);
}

void DevServerApi::UDPsend(QByteArray cmd)
{
    qDebug().noquote() << QStringLiteral("发送>>>>") + QString::fromUtf8(cmd);
    // Device server requests go to commandPort. The platform requests use sendTo directly and skip
    // this log.
    sendTo(cmd, commandPort);
}

void DevServerApi::sendRequest(const QJsonObject &request)
{
    UDPsend(compact(request));
}

void DevServerApi::sendDevice(const char *type, qint32 num, const QString &cmd)
{
    QJsonObject o;
    o.insert(QStringLiteral("ControlNum"), num);
    o.insert(QStringLiteral("Function"), cmd);
    o.insert(QStringLiteral("Type"), QLatin1String(type));
    sendRequest(o);
}

void DevServerApi::sendConnect()
{
    QJsonObject o;
    o.insert(QStringLiteral("Type"), QStringLiteral("Connect"));
    o.insert(QStringLiteral("Value"), QStringLiteral("getAll"));
    sendRequest(o);
    // The monitor request goes with every connect and refresh, and it clears the monitor list
    // first.
    ServerPlatfGetRes();
}

// ---------------------------------------------------------------- commands

bool DevServerApi::ServerConnect(QString ip)
{
    // This address neither sends anything nor changes serverIp_; it only asks the interface to
    // redraw, for example with the default lists.
    if (ip == QLatin1String("0.0.0.0")) {
        emit callQmlRefeshDev();
        return true;
    }
    serverIp_ = ip;
    sendConnect();
    return true;
}

bool DevServerApi::ServerRefresh()
{
    // Aborting ends any batch still reading the old socket. Both old sockets are deleted later,
    // the new receive socket binds the reply port again, and the connect is sent again to the same
    // serverIp_.
    recvSocket->abort();
    recvSocket->deleteLater();
    sendSocket->deleteLater();
    makeSockets();
    sendConnect();
    return true;
}

void DevServerApi::ServerContrlAudio(int dev_num, QString cmd, double value)
{
    QJsonObject o;
    o.insert(QStringLiteral("ControlNum"), dev_num);
    o.insert(QStringLiteral("Function"), cmd);
    o.insert(QStringLiteral("Type"), QStringLiteral("Audio"));
    // Only a Volume command carries a value. Unlike the other commands, dev_num here is the
    // channel number itself, not a row.
    if (cmd == QLatin1String("Volume"))
        o.insert(QStringLiteral("Value"), value);
    sendRequest(o);
}

void DevServerApi::ServerContrlCamera(int dev_row, QString cmd)
{
    // Rows out of range are dropped without notice. The server gets the device's number, so row 0
    // of the default cameras sends ControlNum 1.
    if (dev_row >= 0 && dev_row < lists_.cameras.size())
        sendDevice("Camera", lists_.cameras.at(dev_row).num, cmd);
}

void DevServerApi::ServerContrlPreset(int dev_row, QString cmd)
{
    if (dev_row >= 0 && dev_row < lists_.presets.size())
        sendDevice("Preset", lists_.presets.at(dev_row).num, cmd);
}

void DevServerApi::ServerContrlAudioPre(int dev_row, QString cmd)
{
    if (dev_row >= 0 && dev_row < lists_.audioPres.size())
        sendDevice("AudioPre", lists_.audioPres.at(dev_row).num, cmd);
}

void DevServerApi::ServerContrlDVD(int dev_row, QString cmd)
{
    if (dev_row >= 0 && dev_row < lists_.dvds.size())
        sendDevice("DVD", lists_.dvds.at(dev_row).num, cmd);
}

void DevServerApi::ServerContrlTVbox(int dev_row, QString cmd)
{
    if (dev_row >= 0 && dev_row < lists_.tvboxes.size())
        sendDevice("TVbox", lists_.tvboxes.at(dev_row).num, cmd);
}

void DevServerApi::ServerContrlTerminal(int dev_row, QString cmd)
{
    if (dev_row < 0 || dev_row >= lists_.terminals.size())
        return;
    if (cmd == QLatin1String("Active")) {
        // Activating a terminal first empties the address book and asks for this terminal's
        // addresses, then sends Active itself.
        currentTerminalRow_ = dev_row;
        lists_.addresses.clear();
        ServerGetAddressList(lists_.terminals.at(currentTerminalRow_).num);
    }
    sendDevice("Terminal", lists_.terminals.at(dev_row).num, cmd);
}

void DevServerApi::ServerContrlCallTerminal(int dev_row, QString cmd)
{
    if (dev_row < 0 || dev_row >= lists_.terminals.size())
        return;
    const qint32 num = lists_.terminals.at(dev_row).num;
    // callAddress sends every address gathered by setCallAddressList since the last getAddressRes.
    // Commands other than these two send nothing.
    if (cmd == QLatin1String("callAddress")) {
        QJsonObject o;
        o.insert(QStringLiteral("Address"), QJsonArray::fromStringList(callAddressList));
        o.insert(QStringLiteral("ControlNum"), num);
        o.insert(QStringLiteral("Function"), QStringLiteral("callAddress"));
        o.insert(QStringLiteral("Type"), QStringLiteral("Terminal"));
        sendRequest(o);
    } else if (cmd == QLatin1String("stopCallAddress")) {
        sendDevice("Terminal", num, cmd);
    }
}

void DevServerApi::ServerContrlSwitch(QString dev_name, QString cmd)
{
    // Switches are found by name, not row. With duplicate names the last switch is used, and an
    // unknown name sends nothing.
    const qint32 num = lists_.switchNumber(dev_name);
    if (num == -1)
        return;
    sendDevice("Switch", num, cmd);
}

void DevServerApi::ServerPlatfGetRes()
{
    // The list is cleared before asking because monitor replies are appended to it rather than
    // replacing it.
    lists_.monitors.clear();
    sendTo(compact(request("getMonitors", "hi_platform")), platformPort);
}

void DevServerApi::ServerPlatfChangeMonitor(QString index_code, QString ip)
{
    if (index_code.isEmpty())
        return;
    QJsonObject o = request("putMonitor", "hi_platform");
    o.insert(QStringLiteral("IndexCode"), index_code);
    o.insert(QStringLiteral("NodeIp"), ip);
    const QByteArray cmd = compact(o);
    qDebug().noquote() << QString::fromUtf8(cmd);
    sendTo(cmd, platformPort);
}

void DevServerApi::setCallAddressList(QString ip)
{
    // Duplicates are kept; the list is emptied only in getAddressRes.
    callAddressList.append(ip);
}

void DevServerApi::ServerQueryAudio()
{
    sendRequest(request("QueryAll", "Audio"));
}

void DevServerApi::ServerQuerySwitch()
{
    sendRequest(request("QueryAll", "Switch"));
}

void DevServerApi::ServerGetAddressList(int terminal_num)
{
    QJsonObject o = request("getAddressList", "Terminal");
    o.insert(QStringLiteral("ControlNum"), terminal_num);
    sendRequest(o);
}

// ---------------------------------------------------------------- accessors

int DevServerApi::getAudiosCount() const
{
    return lists_.audiosCount();
}

QVector<int> DevServerApi::getDevListCount() const
{
    return lists_.devListCount();
}

QStringList DevServerApi::getCameraName() const
{
    return DeviceLists::names(lists_.cameras);
}

QStringList DevServerApi::getPresetName() const
{
    return DeviceLists::names(lists_.presets);
}

QStringList DevServerApi::getTerminalName() const
{
    return DeviceLists::names(lists_.terminals);
}

QStringList DevServerApi::getDVDName() const
{
    return DeviceLists::names(lists_.dvds);
}

QStringList DevServerApi::getTVboxName() const
{
    return DeviceLists::names(lists_.tvboxes);
}

QStringList DevServerApi::getSwitchName() const
{
    return lists_.switchNames();
}

QStringList DevServerApi::getWebPageName() const
{
    return lists_.webPageNames();
}

QStringList DevServerApi::getAudioPreName() const
{
    return DeviceLists::names(lists_.audioPres);
}

QStringList DevServerApi::getWebPageUrl() const
{
    return lists_.webPageUrls();
}

int DevServerApi::getAudioNum(int a) const
{
    return lists_.audioNum(a);
}

double DevServerApi::getAudioValue(int a) const
{
    return lists_.audioValue(a);
}

bool DevServerApi::getAudioMute(int a) const
{
    return lists_.audioMute(a);
}

QString DevServerApi::getAudioStr(int a, QString pStr) const
{
    return lists_.audioStr(a, pStr);
}

bool DevServerApi::getSwitchState(int a) const
{
    return lists_.switchState(a);
}

QJsonArray DevServerApi::getPlatRes() const
{
    return DeviceTreeBuilder::monitorTree(lists_.monitors);
}

QJsonArray DevServerApi::getAddressRes()
{
    // Emptying the list here makes the call list start again with each new address tree.
    callAddressList.clear();
    return DeviceTreeBuilder::addressTree(lists_.addresses);
}

// ---------------------------------------------------------------- replies

bool DevServerApi::fromServer(const QHostAddress &sender) const
{
    // Until a server address is set, every datagram is dropped.
    if (serverIp_.isEmpty()) {
        qDebug().noquote() << QStringLiteral("device reply from %1 dropped: no device server address")
                                  .arg(sender.toString());
        return false;
    }
    const QHostAddress server(serverIp_);
    // TolerantConversion lets an IPv4-mapped IPv6 sender match an IPv4 server address.
    if (server.isNull() || !server.isEqual(sender, QHostAddress::TolerantConversion)) {
        qDebug().noquote() << QStringLiteral("device reply from %1 dropped: the device server is %2")
                                  .arg(sender.toString(), serverIp_);
        return false;
    }
    return true;
}

void DevServerApi::processPendingDatagram()
{
    // A bounded batch per wake-up: the rest of a flood is read at the next
    // pass of the event loop. A handler that replaces the sockets aborts
    // the one being read, which ends the batch.
    DatagramBudget::read(recvSocket, -1, [this](const QNetworkDatagram &datagram) {
        // Invalid datagrams and datagrams from any other sender are skipped. The reply text is
        // kept in data_ before it is dispatched.
        if (!datagram.isValid() || !fromServer(datagram.senderAddress()))
            return;
        data_ = datagram.data();
        getJson(data_);
        qDebug().noquote() << QString::fromUtf8(data_);
    });
}

void DevServerApi::getJson(QByteArray data_)
{
    // Ignored replies, such as Success or Fail answers, change nothing.
    const DeviceReplyParser::Reply reply = DeviceReplyParser::parse(data_);
    switch (reply.kind) {
    case DeviceReplyParser::Kind::Connect:
        analyzeDevJson(reply.object);
        break;
    case DeviceReplyParser::Kind::AudioState:
        analyzeAudioQuaryJson(reply.object);
        break;
    case DeviceReplyParser::Kind::SwitchState:
        analyzeSwitchQuaryJson(reply.object);
        break;
    case DeviceReplyParser::Kind::Monitors:
        analyzeGetMonitorsJson(reply.object);
        break;
    case DeviceReplyParser::Kind::AddressList:
        analyzeGetAddressListJson(reply.object);
        break;
    case DeviceReplyParser::Kind::Ignored:
        break;
    }
}

void DevServerApi::analyzeDevJson(QJsonObject obj)
{
    DeviceReplyParser::applyConnect(obj, lists_);
    // After a rebuild, switch states stay off until this query is answered; the audio reply then
    // emits the refresh signal.
    ServerQuerySwitch();
    ServerQueryAudio();
}

void DevServerApi::analyzeAudioQuaryJson(QJsonObject obj)
{
    DeviceReplyParser::applyAudioState(obj, lists_);
    emit callQmlRefeshDev();
}

void DevServerApi::analyzeSwitchQuaryJson(QJsonObject obj)
{
    // No signal follows, so the interface sees new switch states only when it reads them again.
    DeviceReplyParser::applySwitchState(obj, lists_);
}

void DevServerApi::analyzeGetMonitorsJson(QJsonObject obj)
{
    // Groups are appended; ServerPlatfGetRes clears the list before each request.
    DeviceReplyParser::appendMonitors(obj, lists_);
}

void DevServerApi::analyzeGetAddressListJson(QJsonObject obj)
{
    // Groups are appended; activating a terminal clears the address book first.
    DeviceReplyParser::appendAddresses(obj, lists_);
}

void DevServerApi::InitDefault()
{
    lists_.initDefault();
}
